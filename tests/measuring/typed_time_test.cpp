// Typing a finish time instead of stepping to it: in the time edit and in
// the insertion question, what the message line says while typing, the
// time the finish takes on Enter, the refusals, and a restart in between.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/journal.hpp"
#include "measuring/measuring_race.hpp"
#include "platform/key_codes.hpp"

namespace {

using namespace measuring_race;

const char* const time_edit_keys =
    " Tab dojezd  Esc zpet  Sipky nahoru/dolu po 0.1s  PgUp/PgDn po 1s  Enter potvd";

std::string key_line() {
    std::string text = harness::line(race.screen_rows);
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::vector<int> times(int rows) {
    std::vector<int> out;
    for (int i = 0; i < rows; ++i) out.push_back(race.finish_log[i].time);
    return out;
}

// Five finishes, 10.0 .. 18.0 s, numbered; the cursor on the third.
void five_finishes() {
    start();
    const int numbers[] = {7, 12, 23, 35, 42};
    for (int k = 0; k < 5; ++k) harness::add_finish(numbers[k], 100 + 20 * k);
    race.finish_cursor = 2;
    draw_finish_page();
}

struct Typed {
    const char* text;
    const char* shown;  // after "zadano <text> -> "
    int32_t time;       // the finish's time after Enter; -1: refused
    const char* refusal;
};

const char* const malformed =
    "Chybne zadany cas, nic nezmeneno ! Zadejte m:ss.d, h:mm:ss.d, +s.d, -s.d";
const char* const past_59 = "Chybne zadany cas, nic nezmeneno ! Minuty a sekundy jsou 00..59.";
const char* const out_of_range =
    "Chybne zadany cas, nic nezmeneno ! Cas dojezdu je 0:00.0 az 99:59:59.9.";

// The third finish stands at 14.0 s.
const Typed typed_times[] = {
    {"17", "0:17.0 (+3.0s)", 170, nullptr},
    {"0:16.5", "0:16.5 (+2.5s)", 165, nullptr},
    {"12,3", "0:12.3 (-1.7s)", 123, nullptr},
    {".5", "0:00.5 (-13.5s)", 5, nullptr},
    {"1:02:03.4", "1:02:03.4 (+3709.4s)", 37234, nullptr},
    {"14", "0:14.0 ( 0.0s)", 140, nullptr},
    {"+58.9", "1:12.9 (+58.9s)", 729, nullptr},
    {"-1.2", "0:12.8 (-1.2s)", 128, nullptr},
    {"-14", "0:00.0 (-14.0s)", 0, nullptr},
    {"99:59:59.9", "99:59:59.9 (+359985.9s)", 3599999, nullptr},
    {"1:7", "chybny tvar", -1, malformed},
    {"1:2:03", "chybny tvar", -1, malformed},
    {"1:02:03:04", "chybny tvar", -1, malformed},
    {"12.", "chybny tvar", -1, malformed},
    {"1.25", "chybny tvar", -1, malformed},
    {"+", "chybny tvar", -1, malformed},
    {"5-", "chybny tvar", -1, malformed},
    {"1:75", "minuty a sekundy jen 00..59", -1, past_59},
    {"1:60:00", "minuty a sekundy jen 00..59", -1, past_59},
    {"-14.1", "mimo 0:00.0 az 99:59:59.9", -1, out_of_range},
    {"100:00:00", "mimo 0:00.0 az 99:59:59.9", -1, out_of_range},
    {"99999999999", "mimo 0:00.0 az 99:59:59.9", -1, out_of_range},
};

TEST(TypedTime, TimeEditTakesATypedTime) {
    for (const Typed& c : typed_times) {
        SCOPED_TRACE(c.text);
        five_finishes();
        harness::press({key::ctrl_page_up, 'A'});
        harness::type(c.text);
        EXPECT_EQ(message(), std::string("Editace 3. casu dojezdu: zadano ") + c.text + " -> " +
                                 c.shown);
        // Typing changes nothing before Enter.
        EXPECT_EQ(race.finish_log[2].time, 140);
        EXPECT_EQ(harness::text(6, line_of(2), 10), "    0:14.0");
        harness::press(key::enter);
        if (c.refusal != nullptr) {
            EXPECT_EQ(message(), c.refusal);
            EXPECT_EQ(race.confirm_mode, CONFIRM_EDITING);
            EXPECT_EQ(times(5), (std::vector<int>{100, 120, 140, 160, 180}));
            EXPECT_EQ(key_line(), time_edit_keys);
            harness::press(key::esc);
            EXPECT_EQ(message(), "Editace nepotvrzena.");
            EXPECT_EQ(times(5), (std::vector<int>{100, 120, 140, 160, 180}));
            continue;
        }
        EXPECT_EQ(message(), "Editace provedena.");
        EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
        EXPECT_EQ(race.typed_time[0], 0);
        // Number 23 went to its place in time order, the cursor with it.
        EXPECT_EQ(race.finish_log[race.finish_cursor].number, 23);
        EXPECT_EQ(race.finish_log[race.finish_cursor].time, c.time);
        for (int i = 1; i < 5; ++i) EXPECT_LE(race.finish_log[i - 1].time, race.finish_log[i].time);
    }
}

TEST(TypedTime, TypingIsCorrectedAndStepsGoOnFromIt) {
    five_finishes();
    harness::press({key::ctrl_page_up, 'A', key::up});
    harness::type("1:0");
    EXPECT_EQ(message(), "Editace 3. casu dojezdu: zadano 1:0 -> chybny tvar");
    harness::type("5");
    EXPECT_EQ(message(), "Editace 3. casu dojezdu: zadano 1:05 -> 1:05.0 (+51.0s)");
    // Backspace takes characters back; with none left the prompt is the
    // edit's own again, and one more changes nothing.
    harness::press({key::backspace, key::backspace, key::backspace, key::backspace});
    EXPECT_EQ(message(), "Editace 3. zaznamenaneho casu dojezdu: +0.1s");
    harness::press(key::backspace);
    EXPECT_EQ(message(), "Editace 3. zaznamenaneho casu dojezdu: +0.1s");
    EXPECT_EQ(race.finish_log[2].time, 141);

    // A step takes the typed time and goes on from it.
    harness::type("15");
    harness::press(key::page_up);
    EXPECT_EQ(race.finish_log[2].time, 160);
    EXPECT_EQ(message(), "Editace 3. zaznamenaneho casu dojezdu: +2.0s");
    EXPECT_EQ(harness::text(6, line_of(2), 10), "    0:16.0");
    // A step over a time that cannot be is refused and changes nothing.
    harness::type("1:99");
    harness::press(key::down);
    EXPECT_EQ(message(), past_59);
    EXPECT_EQ(race.finish_log[2].time, 160);
    // The text has room for eleven characters; more are not taken.
    five_finishes();
    harness::press({key::ctrl_page_up, 'A'});
    harness::type("0000000000015");
    EXPECT_EQ(std::string(race.typed_time), "00000000000");
    // Esc gives the whole edit up.
    harness::press(key::esc);
    EXPECT_EQ(message(), "Editace nepotvrzena.");
    EXPECT_EQ(race.typed_time[0], 0);
    EXPECT_EQ(race.finish_log[2].time, 140);
}

TEST(TypedTime, WithoutTypingTheEditIsAsBefore) {
    // The Parts' keys alone: Enter, the steps and Esc see no typed text.
    five_finishes();
    harness::press({key::ctrl_page_up, 'A', key::page_up, key::up, key::enter});
    EXPECT_EQ(times(5), (std::vector<int>{100, 120, 151, 160, 180}));
    EXPECT_EQ(message(), "Editace provedena.");
}

TEST(TypedTime, InsertedFinishTakesATypedTime) {
    five_finishes();
    race.finish_cursor = 1;
    draw_finish_page();
    harness::press(key::ctrl_ins);
    harness::type("15.5");
    EXPECT_EQ(message(), "Novy dojezd za 2. casem: zadano 15.5 -> 0:15.5 (+3.5s)");
    EXPECT_EQ(race.finish_count, 5);
    harness::press(key::enter);
    EXPECT_EQ(message(), "Vlozen novy dojezd !");
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
    EXPECT_EQ(times(6), (std::vector<int>{100, 120, 140, 155, 160, 180}));
    EXPECT_EQ(race.finish_cursor, 3);
    EXPECT_EQ(race.finish_log[3].number, -1);
    EXPECT_EQ(harness::text(1, line_of(3), 21), "  4.     0:15.5      ");

    // A shift counts from the time of the entry the finish goes after; 'A'
    // takes it as Enter does.
    harness::press(key::ctrl_ins);
    harness::type("-6");
    EXPECT_EQ(message(), "Novy dojezd za 4. casem: zadano -6 -> 0:09.5 (-6.0s)");
    harness::press('A');
    EXPECT_EQ(times(7), (std::vector<int>{95, 100, 120, 140, 155, 160, 180}));
    EXPECT_EQ(race.finish_cursor, 0);

    // A time that cannot be inserts nothing, and the question stays; Esc
    // and a Backspace to nothing give the question's own words back.
    harness::press(key::ctrl_ins);
    harness::type("1:7");
    harness::press('a');
    EXPECT_EQ(message(), malformed);
    EXPECT_EQ(race.confirm_mode, CONFIRM_INSERT);
    EXPECT_EQ(race.finish_count, 7);
    harness::press({key::backspace, key::backspace, key::backspace});
    EXPECT_EQ(message(), "Opravdu chcete vlozit novy dojezd za 1. zaznamenany cas ?");
    harness::press(key::enter);  // with nothing typed, Enter is no answer
    EXPECT_EQ(race.confirm_mode, CONFIRM_INSERT);
    harness::type("9");
    harness::press(key::esc);
    EXPECT_EQ(message(), "Vlozeni neprovedeno.");
    EXPECT_EQ(race.finish_count, 7);
    EXPECT_EQ(race.typed_time[0], 0);
}

// A race timed through the keys alone, so that its journal holds it all:
// finishes at 20.0, 25.0 and 30.0 s, the cursor of the finish view, which
// the start of the lap opened, on the second.
void journaled_race() {
    harness::reset();
    memory_platform::put_file("lapo.sls",
                              "<Snih 2026>\n"
                              "1 +0 \"Alfa Adam\" 'Muzi'\n"
                              "2 +0 \"Beta Bohdan\" 'Muzi'\n"
                              "3 +0 \"Gama Gita\" 'Zeny'\n");
    harness::start();
    harness::press(key::f9);
    for (int k = 0; k < 3; ++k) {
        harness::advance(k == 0 ? 20000 : 5000);
        harness::press(key::tab);
    }
    harness::press({key::home, key::down});
}

TEST(TypedTime, RestartInTheMiddleOfTypingAndAfterEnter) {
    journaled_race();
    ASSERT_EQ(times(3), (std::vector<int>{200, 250, 300}));
    harness::press({key::ctrl_page_up, 'A'});
    harness::type("+1:0");
    const std::string prompt = "Editace 2. casu dojezdu: zadano +1:0 -> chybny tvar";
    ASSERT_EQ(message(), prompt);

    // The keys are replayed; then the race block of the new journal holds
    // the text, which a second restart with no key since finds there.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        memory_platform::lose_power();
        harness::restart();
        EXPECT_EQ(race.confirm_mode, CONFIRM_EDITING);
        EXPECT_EQ(std::string(race.typed_time), "+1:0");
        EXPECT_EQ(std::string(race.sticky_message), prompt);
        EXPECT_EQ(key_line(), time_edit_keys);
    }
    harness::type("5");
    EXPECT_EQ(message(), "Editace 2. casu dojezdu: zadano +1:05 -> 1:30.0 (+65.0s)");
    harness::press(key::enter);
    EXPECT_EQ(times(3), (std::vector<int>{200, 300, 900}));
    EXPECT_EQ(race.finish_cursor, 2);
    const std::string page = harness::text(1, 3, 80) + harness::text(1, 4, 80) +
                             harness::text(1, 5, 80);

    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(times(3), (std::vector<int>{200, 300, 900}));
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
    EXPECT_EQ(race.typed_time[0], 0);
    EXPECT_EQ(harness::text(1, 3, 80) + harness::text(1, 4, 80) + harness::text(1, 5, 80), page);
}

}  // namespace
