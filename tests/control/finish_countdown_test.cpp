// The countdown beside the finishes (finish_countdown = on in lapo.cfg):
// the finish view's header says who starts next and in how long, the
// countdown beeps sound there as in the start list view, and the start
// list's cursor follows the starts. Without the setting nothing changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/race_state.hpp"
#include "files/journal_codec.hpp"
#include "platform/key_codes.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"
#include "support/harness.hpp"

namespace {

// Rows 0..29 hold numbers 1..30: 1, 2 and 3 go off together at 0:30, 4 at
// 1:45, then 5 to 30 every 15 s from 2:00 to 8:15.
constexpr const char* start_list =
    "<Stafeta u lesa>\n1 +30 'Muzi'\n2..3 +0 'Muzi'\n4 +75 'Muzi'\n5..30 +15 'Muzi'\n";

constexpr const char* setting_on = "finish_countdown = on\n";

int64_t lap_start_ms = 0;

// A new race with the given lapo.cfg (nullptr for none), its lap started
// with F9, which opens the finish view.
void start_race(const char* settings) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    if (settings != nullptr) memory_platform::put_file("lapo.cfg", settings);
    harness::start();
    harness::advance(1000, 50);
    harness::press(key::f9);
    lap_start_ms = memory_platform::clock_ms();
}

// Passes every 50 ms until the lap clock reads `ms`.
void lap_clock_to(int64_t ms) {
    harness::advance(static_cast<int>(lap_start_ms + ms - memory_platform::clock_ms()), 50);
}

std::string title() { return harness::text(1, 1, 23); }

std::vector<std::string> screen_above_message_line() {
    std::vector<std::string> lines;
    for (int line = 1; line <= race.screen_rows - 2; ++line) lines.push_back(harness::line(line));
    return lines;
}

std::vector<int64_t> tone_starts(int frequency) {
    std::vector<int64_t> starts;
    for (const memory_platform::ToneEvent& tone : memory_platform::tone_log())
        if (tone.on && tone.frequency_hz == frequency) starts.push_back(tone.at_ms - lap_start_ms);
    return starts;
}

TEST(FinishCountdown, TheFinishViewsHeaderSaysWhoStartsNextAndInHowLong) {
    start_race(setting_on);
    ASSERT_EQ(race.view_mode, VIEW_FINISH);
    struct Moment {
        int64_t lap_ms;
        const char* title;
        uint8_t colour;
    };
    const Moment moments[] = {
        {0, " Start [1]+2 za 30 s   ", frame_attribute},
        {19900, " Start [1]+2 za 11 s   ", frame_attribute},
        // The last ten seconds, as the start list's strip and beeps count them.
        {20000, " Start [1]+2 za 10 s   ", countdown_attribute},
        {29950, " Start [1]+2 za 1 s    ", countdown_attribute},
        {30000, " Start [4] za 1:15     ", frame_attribute},
        {104900, " Start [4] za 1 s      ", countdown_attribute},
        {105000, " Start [5] za 15 s     ", frame_attribute},
        {480000, " Start [30] za 15 s    ", frame_attribute},
        // Nobody left to start: the race name again.
        {495000, " Stafeta u lesa        ", frame_attribute},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.lap_ms);
        lap_clock_to(m.lap_ms);
        EXPECT_EQ(title(), m.title);
        EXPECT_EQ(harness::attribute(2, 1), m.colour);
        EXPECT_EQ(harness::attribute(23, 1), m.colour);
        // The rest of the header is as ever.
        EXPECT_EQ(harness::attribute(24, 1), frame_attribute);
        EXPECT_EQ(harness::text(24, 1, 5), "     ");
    }
}

// The start list view keeps the race name; the finish view counts again at
// once when it comes back, and a stopped lap shows the name.
TEST(FinishCountdown, OnlyTheFinishViewCountsWhileMeasuring) {
    start_race(setting_on);
    lap_clock_to(25000);
    EXPECT_EQ(title(), " Start [1]+2 za 5 s    ");
    harness::press(key::f2);
    EXPECT_EQ(title(), " Stafeta u lesa        ");
    EXPECT_EQ(harness::attribute(2, 1), frame_attribute);
    harness::press(key::f2);
    EXPECT_EQ(title(), " Start [1]+2 za 5 s    ");
    EXPECT_EQ(harness::attribute(2, 1), countdown_attribute);
    harness::press({key::f9, 'A'});
    ASSERT_FALSE(race.measuring);
    EXPECT_EQ(title(), " Stafeta u lesa        ");
    EXPECT_EQ(harness::attribute(2, 1), frame_attribute);
}

// The countdown beeps of the first start (short low at 10, 5, 2 and 1 s
// before it, a long low one at it) in the finish view at the very moments
// the start list view sounds them; without the setting the finish view
// stays silent, as before.
TEST(FinishCountdown, TheCountdownBeepsSoundInTheFinishViewAsInTheList) {
    const std::vector<int64_t> countdown{20000, 25000, 28000, 29000, 30000};
    struct Case {
        const char* what;
        const char* settings;
        bool list_view;
        std::vector<int64_t> low_tones;
    };
    const Case cases[] = {
        {"start list view", nullptr, true, countdown},
        {"finish view with the setting", setting_on, false, countdown},
        {"finish view, no lapo.cfg", nullptr, false, {}},
        {"finish view, the setting off", "finish_countdown = off\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_race(c.settings);
        if (c.list_view) harness::press(key::f2);
        memory_platform::clear_tone_log();
        lap_clock_to(31000);
        EXPECT_EQ(tone_starts(300), c.low_tones);
    }
    // The same at the beep level that leaves out the marks before a start.
    start_race(setting_on);
    harness::press('P');
    ASSERT_EQ(race.beep_level, 0);
    harness::press({'P', 'P'});
    ASSERT_EQ(race.beep_level, 2);
    memory_platform::clear_tone_log();
    lap_clock_to(31000);
    EXPECT_EQ(tone_starts(300), std::vector<int64_t>{30000});
}

// The cursor goes on from each rider who starts to the next starter, in
// either view; a cursor the operator moved to a rider already gone stays;
// F2 brings the list back at the next starter, and a page that does not
// show the next starter moves so that he is on it.
TEST(FinishCountdown, TheStartListFollowsTheNextStarter) {
    start_race(setting_on);
    lap_clock_to(29000);
    harness::press(key::f2);
    EXPECT_EQ(race.list_cursor, 0);  // 1 goes off at 0:30
    lap_clock_to(30000);
    EXPECT_EQ(race.list_cursor, 3);  // 4, with 1, 2 and 3 gone together
    EXPECT_EQ(memory_platform::cursor_line(), 6);
    EXPECT_EQ(memory_platform::cursor_column(), 22);
    lap_clock_to(105000);
    EXPECT_EQ(race.list_cursor, 4);

    // Taken to a rider who has gone, it stays there.
    harness::press({key::up, key::up});
    lap_clock_to(135000);
    EXPECT_EQ(race.list_cursor, 2);
    // The finish view and back: at the next starter, 7 at 2:30.
    harness::press({key::f2, key::f2});
    EXPECT_EQ(race.list_cursor, 6);
    EXPECT_EQ(harness::message(), "Zobrazeni seznamu startujicich ucastniku.");

    // Followed in the finish view too, and down past the page's last row:
    // the row of the rider just gone heads the page, the last row of the
    // list stays on the last line.
    harness::press(key::f2);
    lap_clock_to(360000);  // 21 goes off, 22 on row 21 is next
    EXPECT_EQ(race.list_cursor, 21);
    EXPECT_EQ(race.list_top, 9);
    harness::press(key::f2);
    EXPECT_EQ(harness::text(1, 3, 5), " 10. ");
    EXPECT_EQ(harness::text(1, 23, 5), " 30. ");
    EXPECT_EQ(memory_platform::cursor_line(), 21 - 9 + 3);
    // Ins takes the rider under the followed cursor.
    harness::press(key::ins);
    EXPECT_EQ(race.finish_log[0].number, 22);
}

// The page the start list view shows turns without a key when the next
// starter leaves it.
TEST(FinishCountdown, ThePageTurnsForTheNextStarterInTheListView) {
    start_race(setting_on);
    harness::press(key::f2);
    lap_clock_to(344000);
    EXPECT_EQ(race.list_cursor, 19);
    lap_clock_to(345000);  // 20 goes off; 21 on the last row of the page is next
    EXPECT_EQ(race.list_cursor, 20);
    EXPECT_EQ(race.list_top, 0);
    EXPECT_EQ(harness::text(1, 3, 5), "  1. ");
    lap_clock_to(360000);
    EXPECT_EQ(race.list_top, 9);
    EXPECT_EQ(harness::text(1, 3, 5), " 10. ");
    EXPECT_EQ(memory_platform::cursor_line(), 15);
}

// With no lapo.cfg, or the setting off, the finish view and the list are
// as they always were: the race name in the header, the list's cursor
// where the keys left it, and the journal's race block as before.
TEST(FinishCountdown, WithoutTheSettingNothingChanges) {
    std::vector<std::string> screens[2];
    std::string journals[2];
    const char* settings[] = {nullptr, "finish_countdown = off\n"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        start_race(settings[i]);
        lap_clock_to(25000);
        EXPECT_EQ(title(), " Stafeta u lesa        ");
        for (const std::string& line : screen_above_message_line()) screens[i].push_back(line);
        lap_clock_to(200000);
        harness::press(key::f2);
        EXPECT_EQ(race.list_cursor, 0);
        EXPECT_EQ(race.list_top, 0);
        for (const std::string& line : screen_above_message_line()) screens[i].push_back(line);
        harness::press('u');
        journals[i] = memory_platform::file_bytes("lapo.jrn");
        const size_t extras = journal_header_size + snapshot_size;
        ASSERT_GT(journals[i].size(), extras + 128);
        EXPECT_EQ(journals[i][extras + 103], 0);
        EXPECT_EQ(journals[i].substr(extras + 124, 4), std::string(4, '\0'));
    }
    EXPECT_EQ(screens[0], screens[1]);
    EXPECT_EQ(journals[0], journals[1]);
}

// A power cut: the restart replays lapo.dat and lapo.jrn and shows the
// screen the cut left, the list's cursor where the starts had taken it,
// also when lapo.cfg changed meanwhile, and when the starts passed
// between the last key and a change of the terminal's height.
TEST(FinishCountdown, ARestartAfterAPowerCutShowsTheSameScreen) {
    struct Case {
        const char* what;
        bool saved;  // U midway: the journal begins from that save
        bool tall_then_lowered;
        const char* settings_after;
    };
    const Case cases[] = {
        {"journal from the race's start", false, false, setting_on},
        {"journal from a save", true, false, setting_on},
        {"a window lowered after the starts", false, true, setting_on},
        {"the setting off since", false, false, "finish_countdown = off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::reset();
        if (c.tall_then_lowered) memory_platform::set_terminal_size(80, 50);
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo.cfg", setting_on);
        harness::start();
        harness::advance(1000, 50);
        harness::press(key::f9);
        lap_start_ms = memory_platform::clock_ms();
        lap_clock_to(31000);
        harness::press(key::tab);
        harness::type("2");
        lap_clock_to(100000);
        harness::press(key::f2);
        if (c.saved) harness::press('u');
        harness::press({key::up, key::up});
        lap_clock_to(200000);
        harness::press({key::f2, key::tab, '5'});
        harness::press(key::f2);
        // No key from here: the starts move the cursor on their own.
        lap_clock_to(361000);
        if (c.tall_then_lowered) {
            // 21 went off at 6:00 on the 50-line page, the cursor onto row
            // 21 with it; then the window is lowered and the page scrolls.
            ASSERT_EQ(race.list_top, 0);
            memory_platform::set_terminal_size(80, 30);
            harness::pass();
            ASSERT_EQ(race.screen_rows, 25);
        }
        lap_clock_to(362000);
        int16_t cursor = race.list_cursor;
        int16_t top = race.list_top;
        EXPECT_EQ(cursor, 21);
        EXPECT_EQ(top, c.tall_then_lowered ? 1 : 9);
        std::vector<std::string> before = screen_above_message_line();
        memory_platform::lose_power();
        memory_platform::put_file("lapo.cfg", c.settings_after);
        harness::restart();
        ASSERT_TRUE(race.measuring);
        EXPECT_EQ(race.list_cursor, cursor);
        EXPECT_EQ(race.list_top, top);
        harness::pass();
        EXPECT_EQ(screen_above_message_line(), before);
        // The finish view: counting with the setting, the race name without.
        harness::press(key::f2);
        EXPECT_EQ(title(), c.settings_after == setting_on ? " Start [22] za 13 s    "
                                                          : " Stafeta u lesa        ");
    }
}

}  // namespace
