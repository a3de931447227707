// The start list view: row layout, results and placings, navigation, row
// styles and the screen-height switch, through the real main loop.
#include "screen/list_view.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/key_codes.hpp"
#include "platform/memory/memory_platform.hpp"
#include "screen/frame.hpp"
#include "support/harness.hpp"

namespace {

// Unlike the help view tests, these need no file before the start, so SetUp also starts the
// program and the tests fill the race state directly afterwards.
class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
    }
    // Entrants 1..count in start order, 30 s apart, in two categories.
    static void entrants(int count) {
        for (int number = 1; number <= count; ++number) {
            char name[name_width + 1];
            std::snprintf(name, sizeof name, "Jezdec %02i", number);
            harness::add_entrant(number, 300 * number, name, number % 2 ? "Muzi" : "Zeny");
        }
        redraw();
    }
    // The entrants are put into the race state without a key press, so the whole screen is painted
    // here, with the cursor placed after the page.
    static void redraw() {
        draw_frame();
        draw_column_heads();
        draw_key_line();
        draw_list_page();
        place_cursor();
    }
    // Drops the leading blank and returns a fixed 60 characters, trailing blanks included. A
    // caller has to shorten the result or pad its expected text: 37 characters and 23 blanks for
    // the last-entrant message.
    static std::string message() { return harness::line(race.screen_rows - 1).substr(1, 60); }
};

TEST_F(ListView, RowShowsStartTimeNumberNameAndCategory) {
    entrants(2);
    std::memcpy(race.participants[2].name, "Dlouhojmenny Bohumil", name_width);  // full field
    std::memcpy(race.participants[2].category, "Veterani nad4", category_width);
    draw_list_page();
    EXPECT_EQ(harness::line(3), "  1.     0:30.0  [ 1]  Jezdec 01             Muzi           " +
                                    std::string(20, ' '));
    EXPECT_EQ(harness::line(4).substr(0, 60),
              "  2.     1:00.0  [ 2]  Dlouhojmenny Bohumil  Veterani nad4  ");
    EXPECT_EQ(harness::attribute(1, 3), row_colour(0));
    EXPECT_EQ(harness::attribute(80, 5), row_colour(2));  // stripes go on below the list
}

TEST_F(ListView, FinishTimesWithBlankForNoFinish) {
    entrants(2);
    // 1234 tenths are 123.4 s, shown as 2:03.4. The second entrant has no finish and must get
    // blanks, not a zero time.
    race.participants[1].finish_time = 1234;
    race.show_finish_times = flag_set;
    draw_list_page();
    EXPECT_EQ(harness::text(1, 3, 16), "  1.     2:03.4 ");
    EXPECT_EQ(harness::text(1, 4, 16), "  2.            ");
}

TEST_F(ListView, LapTimesAndPlacings) {
    entrants(3);
    race.lap_count = 1;
    race.shown_lap = 1;
    Participant& first = race.participants[1];
    // 3754 tenths give 6:15.4 and 36000 give 1:00:00.0. A category place of 1000 or more marks a
    // tie: 1003 is shown as 3 with a dash in place of the dot. A lap time of -1 leaves all 20
    // columns blank.
    first.lap_time[1] = 3754;
    first.category_place[1] = 1003;  // tied third
    first.place[1] = 12;
    race.participants[2].lap_time[1] = -1;
    race.participants[3].lap_time[1] = 36000;
    race.participants[3].category_place[1] = 1;
    race.participants[3].place[1] = 100;  // three digits push the row one column on
    draw_list_page();
    EXPECT_EQ(harness::text(61, 3, 20), "    6:15.4   3- 12. ");
    EXPECT_EQ(harness::text(61, 4, 20), std::string(20, ' '));
    // The place 100 takes one more column than 12, so its dot lands in column 80, the last of the
    // row.
    EXPECT_EQ(harness::text(61, 5, 20), " 1:00:00.0   1. 100.");
}

TEST_F(ListView, NavigationWithoutRows) {
    for (int code : {key::down, key::end, key::page_down, key::up, key::page_up}) {
        harness::press(code);
        EXPECT_EQ(race.list_cursor, 0);
        EXPECT_EQ(memory_platform::cursor_line(), 3);
        EXPECT_EQ(memory_platform::cursor_column(), 22);
    }
    EXPECT_EQ(harness::line(5), std::string(80, ' '));
}

TEST_F(ListView, CursorReachesRowsOfFinishesBeyondTheEntrants) {
    entrants(2);
    // With more finishes than entrants the cursor can go on to the last finish, row index 4,
    // although the start list has nothing to show there and the row stays blank.
    race.finish_count = 5;
    harness::press(key::end);
    EXPECT_EQ(race.list_cursor, 4);
    EXPECT_EQ(memory_platform::cursor_line(), 7);
    EXPECT_EQ(message(), "Na posledniho startujiciho ucastnika." + std::string(23, ' '));
    EXPECT_EQ(harness::line(7), std::string(80, ' '));
    harness::press(key::down);
    EXPECT_EQ(race.list_cursor, 4);
}

TEST_F(ListView, UpAndDownAtTheEndsChangeNothing) {
    entrants(3);
    harness::press(key::up);
    EXPECT_EQ(race.list_cursor, 0);
    EXPECT_EQ(harness::line(24), std::string(80, ' '));
    harness::press({key::down, key::down, key::down});
    EXPECT_EQ(race.list_cursor, 2);
}

TEST_F(ListView, PagesStepOneRowLessThanAPage) {
    entrants(30);
    harness::press(key::page_down);
    // The step is 20 on a page of 21 rows. From 0 it reaches 20, still on the page, so the top
    // stays; the next step would give 40, is held at 29, and the top becomes 29 - 20 = 9.
    EXPECT_EQ(race.list_cursor, 20);
    EXPECT_EQ(race.list_top, 0);
    EXPECT_EQ(message().substr(0, 41), "Posun o stranku v seznamu ucastniku dale.");
    harness::press(key::page_down);
    EXPECT_EQ(race.list_cursor, 29);
    EXPECT_EQ(race.list_top, 9);
    EXPECT_EQ(harness::text(1, 3, 5), " 10. ");
    EXPECT_EQ(memory_platform::cursor_line(), 23);
    harness::press(key::page_up);
    EXPECT_EQ(race.list_cursor, 9);
    EXPECT_EQ(race.list_top, 9);
    harness::press(key::home);
    EXPECT_EQ(race.list_top, 0);
    EXPECT_EQ(message().substr(0, 34), "Na prvniho startujiciho ucastnika.");
    harness::press(key::page_up);
    EXPECT_EQ(message().substr(0, 41), "Posun o stranku v seznamu ucastniku zpet.");
    harness::press(key::end);
    EXPECT_EQ(race.list_top, 9);
    // From 29, twenty steps up reach row 9, the top of the page, and the 21st goes to 8 and
    // scrolls by one.
    for (int i = 0; i < 21; ++i) harness::press(key::up);
    EXPECT_EQ(race.list_cursor, 8);
    EXPECT_EQ(race.list_top, 8);
}

TEST_F(ListView, RowStylesCycleThroughSix) {
    entrants(2);
    const uint8_t odd_colours[] = {0x0F, 0x0F, 0x7F, 0x7F, 0x70};
    for (int style = 1; style <= 5; ++style) {
        harness::press('i');
        EXPECT_EQ(race.row_style, style);
        EXPECT_EQ(harness::attribute(1, 4), odd_colours[style - 1]);
        EXPECT_EQ(message().substr(0, 22), "Zvyrazneni radku typ " + std::to_string(style + 1));
    }
    harness::press('I');
    EXPECT_EQ(race.row_style, 0);
    EXPECT_EQ(message().substr(0, 22), "Zvyrazneni radku typ 1");
    EXPECT_EQ(harness::attribute(1, 4), 0x07);
}

TEST_F(ListView, TallScreenAndBackKeepTheCursorInView) {
    entrants(30);
    harness::press(key::end);
    EXPECT_EQ(race.list_top, 9);
    harness::press('o');
    EXPECT_EQ(race.screen_rows, 50);
    EXPECT_EQ(race.list_top, 0);  // no blank page below a short list
    EXPECT_EQ(message().substr(0, 35), "Obrazovka nastavena na 43/50 radku.");
    EXPECT_EQ(harness::line(49).substr(0, 10), " Obrazovka");
    EXPECT_EQ(harness::text(1, 50, 12), " Kursorove k");
    EXPECT_EQ(harness::text(1, 32, 5), " 30. ");
    EXPECT_EQ(memory_platform::cursor_line(), 32);
    harness::press('O');
    EXPECT_EQ(race.screen_rows, 25);
    EXPECT_EQ(race.list_top, 9);
    EXPECT_EQ(message().substr(0, 32), "Obrazovka nastavena na 25 radku.");
}

TEST_F(ListView, ConsoleWithoutTallModeStaysAt25Lines) {
    memory_platform::refuse_tall_mode(true);
    harness::press('o');
    harness::advance(250);  // the terminal had its time to answer
    EXPECT_EQ(race.screen_rows, 25);
    // The message names the height the screen really has, not the one the key asked for.
    EXPECT_EQ(message().substr(0, 32), "Obrazovka nastavena na 25 radku.");
}

TEST_F(ListView, F2SwitchesStartAndFinishTimes) {
    entrants(1);
    harness::press(key::f2);
    EXPECT_TRUE(race.show_finish_times);
    EXPECT_EQ(harness::text(1, 2, 17), "  c. Cas_v_cili  ");
    EXPECT_EQ(message().substr(0, 23), "Zobrazeni casu dojezdu.");
    harness::press(key::f2);
    EXPECT_FALSE(race.show_finish_times);
    EXPECT_EQ(message().substr(0, 23), "Zobrazeni casu odjezdu.");
}

TEST_F(ListView, F3CyclesTotalsAndLaps) {
    entrants(1);
    // Starting from the last lap makes the first F3 wrap round to 0, the totals; the next shows
    // lap 1. The blank after #1 in the expected text rules out a longer lap number.
    race.lap_count = 2;
    race.shown_lap = 2;
    harness::press(key::f3);
    EXPECT_EQ(race.shown_lap, 0);
    EXPECT_EQ(message().substr(0, 25), "Zobrazeni celkovych casu.");
    harness::press(key::f3);
    EXPECT_EQ(message().substr(0, 23), "Zobrazeni casu kola #1 ");
    EXPECT_EQ(harness::text(59, 2, 21), " Cas_kola_#1  PK. PC.");
    // With a single lap, F3 switches between the totals and lap 1, and the message for that lap
    // speaks of the ride time instead of lap #1.
    race.lap_count = 1;
    harness::press(key::f3);
    EXPECT_EQ(race.shown_lap, 0);
    harness::press(key::f3);
    EXPECT_EQ(message().substr(0, 22), "Zobrazeni casu jizdy. ");
}


// Numbers 40..69 in rows 0..29 and 7 on row 30: a start number is not its
// row. Digits take the cursor to the rider, as a number is typed in the
// finish view: two digits, or one and Enter.
constexpr const char* numbered_list = "<Casovka>\n40..69 +30 'Muzi'\n7 +30 \"Sedma Sara\" 'Zeny'\n";

// The digit tests do not use the ListView fixture, so this resets for itself, and it puts the list
// in place before the start that reads it.
void start_with_numbered_list() {
    harness::reset();
    memory_platform::put_file("lapo.sls", numbered_list);
    harness::start();
}

void expect_cursor_at(int16_t row, int16_t top) {
    EXPECT_EQ(race.list_cursor, row);
    EXPECT_EQ(race.list_top, top);
    EXPECT_EQ(memory_platform::cursor_line(), row - top + 3);
    EXPECT_EQ(memory_platform::cursor_column(), 22);
}

TEST(ListViewDigits, TakeTheCursorToTheRiderWithThatNumber) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int16_t row;
        int16_t top;
        const char* message;
    };
    // A target below the page becomes its last row: 69 is in row 29, so the top is 9, and 7 in row
    // 30 gives top 10. After 4 and Down the next two digits make 52, row 12, which shows that the
    // 4 was dropped. An unknown number leaves the cursor where it was.
    const Case cases[] = {
        {"on the page", {'4', '5'}, 5, 0, "Na ucastnika cislo 45."},
        {"on a later page", {'6', '9'}, 29, 9, "Na ucastnika cislo 69."},
        {"one digit and Enter", {'7', key::enter}, 30, 10, "Na ucastnika cislo 7."},
        {"a leading zero", {'0', '7'}, 30, 10, "Na ucastnika cislo 7."},
        {"not on the list", {'9', '9'}, 0, 0, "Cislo 99 neni na seznamu startujicich !"},
        {"the first digit waits",
         {'4'},
         0,
         0,
         "Hledani ucastnika cislo 4_, jeste druhou cifru nebo Enter."},
        {"another key forgets it", {'4', key::down, '5', '2'}, 12, 0, "Na ucastnika cislo 52."},
        {"Enter alone does nothing", {key::enter}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_with_numbered_list();
        harness::press(c.keys);
        expect_cursor_at(c.row, c.top);
        EXPECT_EQ(harness::message(), c.message);
        const int line = memory_platform::cursor_line();
        if (c.row == 30) {
            EXPECT_EQ(harness::text(1, line, 44), " 31.    15:30.0  [ 7]  Sedma Sara           ");
        }
    }
    // Back up the list: the rider's row becomes the first on the page.
    start_with_numbered_list();
    harness::press(key::end);
    harness::type("41");
    expect_cursor_at(1, 1);
    EXPECT_EQ(harness::text(1, 3, 21), "  2.     1:00.0  [41]");
}

// While a lap is measured Tab records the finish between the two digits,
// and a replay after a kill puts the cursor where the digits took it. A
// digit waiting when the program went down is not on the screen after the
// restart, so it is forgotten: the number is typed again whole.
TEST(ListViewDigits, TabBetweenTheDigitsAndAReplayAfterAKill) {
    start_with_numbered_list();
    harness::press(key::f9);
    // F9 starts the lap and opens the finish view; F2 goes back to the list while the lap runs on,
    // so Tab has a finish to record there.
    harness::press(key::f2);
    ASSERT_EQ(race.view_mode, VIEW_LIST);
    harness::advance(20000);
    harness::type("4");
    harness::press(key::tab);
    harness::type("5");
    expect_cursor_at(5, 0);
    EXPECT_EQ(race.finish_count, 1);
    harness::type("6");
    memory_platform::lose_power();
    harness::restart();
    ASSERT_EQ(race.view_mode, VIEW_LIST);
    expect_cursor_at(5, 0);
    EXPECT_EQ(race.finish_count, 1);
    // The six keys are F9, F2, 4, Tab, 5 and the lone 6. If the replayed 6 still waited, the 6
    // typed next would complete 66 and take the cursor to row 26 instead of beginning 69.
    EXPECT_EQ(harness::message(), "Program uspesne obnoven ! Prehrano klaves: 6");
    harness::type("69");
    expect_cursor_at(29, 9);
}

}  // namespace
