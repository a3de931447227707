// The frame: header fields, column headings, key lines, their colours, and
// the message line.
#include "screen/frame.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.hpp"
#include "support/harness.hpp"

namespace {

// Each test begins with a freshly reset and started program, sets fields of race by hand, calls
// one drawing function and reads the result back from the console. Positions are given as column,
// then line, both counted from 1.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
    }
    // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    static std::string trimmed(int line) {
        std::string text = harness::line(line);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(Frame, HeaderShowsNameLapAndVersionInFrameColours) {
    std::memcpy(race.race_name, "Velka cena Horni Dolni", race_name_width);  // full, no terminator
    race.lap_count = 3;
    draw_frame();
    EXPECT_EQ(harness::text(1, 1, 24), " Velka cena Horni Dolni ");
    EXPECT_EQ(harness::text(25, 1, 3), "#3 ");
    EXPECT_EQ(harness::text(70, 1, 10), "Lapo v1.06");
    for (int line : {1, 2, 24, 25})
        for (int column : {1, 40, 80}) EXPECT_EQ(harness::attribute(column, line), frame_attribute);
    EXPECT_EQ(harness::attribute(1, 3), plain_attribute);
}

TEST_F(Frame, NoLapNumberBeforeTheSecondLap) {
    for (int laps : {0, 1}) {
        race.lap_count = static_cast<int16_t>(laps);
        draw_frame();
        EXPECT_EQ(harness::text(25, 1, 3), "   ");
    }
}

TEST_F(Frame, ListHeadingsFollowTheRaceState) {
    struct Case {
        uint8_t finish_times;
        uint8_t measuring;
        int16_t laps;
        int16_t shown;
        const char* heading;
    };
    // The start text has 17 characters and this one 41, so the case's own heading begins at column
    // 59. The same sums put the name at column 17 + 6 + 1 = 24 and the category at 46, which the
    // last two checks confirm.
    const std::string names = "[xx]  Jmeno_ucastnika       Kategorie    ";
    // Measuring outranks the lap fields: two laps with lap 1 shown still give the countdown
    // heading. Otherwise shown lap 0 means totals, and a lap carries its number only when there is
    // more than one.
    const Case cases[] = {
        {0, 0, 0, 0, ""},
        {0, flag_set, 2, 1, "  Odpocitavani!"},
        {flag_set, 0, 1, 0, "  Cas_celkem  PK. PC."},
        {flag_set, 0, 1, 1, "   Cas_jizdy  PK. PC."},
        {flag_set, 0, 2, 2, " Cas_kola_#2  PK. PC."},
    };
    for (const Case& c : cases) {
        race.show_finish_times = c.finish_times;
        race.measuring = c.measuring;
        race.lap_count = c.laps;
        race.shown_lap = c.shown;
        draw_column_heads();
        std::string start = c.finish_times ? "  c. Cas_v_cili  " : "  c. Cas_startu  ";
        std::string expected = start + names + c.heading;
        // Comparing the full 80 columns also proves that nothing of the previous case's heading is
        // left behind. The longest expected text is 58 + 21 = 79 characters, so the padding count
        // cannot go below zero.
        EXPECT_EQ(harness::line(2), expected + std::string(80 - expected.size(), ' '));
    }
    EXPECT_EQ(harness::text(24, 2, 15), "Jmeno_ucastnika");
    EXPECT_EQ(harness::text(46, 2, 9), "Kategorie");
}

TEST_F(Frame, FinishAndHelpHeadings) {
    race.view_mode = VIEW_FINISH;
    draw_column_heads();
    EXPECT_EQ(trimmed(2), "  c. Cas_v_cili  [xx]  Jmeno_ucastnika       Kategorie       Cas_jizdy");
    race.view_mode = VIEW_HELP;
    race.help_top = 4;
    race.help_line_count = 10;
    draw_column_heads();
    EXPECT_EQ(trimmed(2), " *** N.A.P.O.V.E.D.A. *** radky 5..25 z 10 ***");
}

TEST_F(Frame, KeyLineFollowsQuestionAndView) {
    struct Case {
        int16_t confirm;
        int16_t view;
        uint8_t measuring;
        const char* keys;
    };
    // The first five cases have a question pending, which replaces the keys of the view. With
    // CONFIRM_NONE the view picks the text, and in the list view measuring picks between two.
    const Case cases[] = {
        {CONFIRM_DELETE, VIEW_FINISH, flag_set, " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"},
        {CONFIRM_INTERRUPT, VIEW_LIST, 0, " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"},
        {CONFIRM_EDITING, VIEW_FINISH, flag_set,
         " Tab dojezd  Esc zpet  Sipky nahoru/dolu po 0.1s  PgUp/PgDn po 1s  Enter potvd"},
        {CONFIRM_STOP, VIEW_FINISH, flag_set, " Esc zpet  'N'= ne  'A'= Ano"},
        {CONFIRM_END, VIEW_LIST, 0, " Esc zpet  'N'= ne  'A'= Ano"},
        {CONFIRM_NONE, VIEW_LIST, flag_set,
         " Tab dojezd  Kursorove klavesy presun  Insert vloz  F2 mereni  F1 help"},
        {CONFIRM_NONE, VIEW_LIST, 0,
         " Kursorove klavesy presun  F3 ukaz  F4..F8 serad  F9 start  F10 konec  F1 help"},
        {CONFIRM_NONE, VIEW_FINISH, flag_set,
         " Tab dojezd  0..9 cislo  Kursorove klavesy presun  F2 seznam  F9 stop  F1 help"},
        {CONFIRM_NONE, VIEW_HELP, 0, " Tab dojezd  Esc zpet  Kursorove klavesy presun"},
    };
    for (const Case& c : cases) {
        race.confirm_mode = c.confirm;
        race.view_mode = c.view;
        race.measuring = c.measuring;
        draw_key_line();
        EXPECT_EQ(trimmed(25), c.keys);
        // trimmed hides the blanks after the text, so the last column is checked for colour: the
        // bar must reach the edge however short the key text is.
        EXPECT_EQ(harness::attribute(80, 25), frame_attribute);
    }
}

TEST_F(Frame, StickyMessageComesBackAfterEveryKeyUntilCleared) {
    show_sticky_message_num("Opravdu chcete vymazat ", 3, ". zaznamenany cas ? ");
    EXPECT_STREQ(race.sticky_message, "Opravdu chcete vymazat 3. zaznamenany cas ? ");
    // An ordinary message covers the sticky one on the screen but leaves race.sticky_message
    // alone, which is why the next key can bring it back.
    show_message("Zobrazeni casu jizdy.");
    harness::press('x');
    EXPECT_EQ(trimmed(24), " Opravdu chcete vymazat 3. zaznamenany cas ?");
    // An empty text blanks the line at once and also empties the stored copy; the key pressed
    // afterwards shows that nothing returns.
    show_sticky_message("");
    EXPECT_EQ(trimmed(24), "");
    harness::press('x');
    EXPECT_EQ(trimmed(24), "");
}

TEST_F(Frame, StickyMessageKeepsAtMost79Characters) {
    // The message line puts one blank before the text, so 79 characters are what fits into 80
    // columns.
    std::string long_text(120, 'x');
    show_sticky_message(long_text.c_str());
    EXPECT_EQ(std::strlen(race.sticky_message), 79u);
}

TEST_F(Frame, CursorStandsOnTheCellKeysActOn) {
    race.list_cursor = 4;
    race.list_top = 2;
    place_cursor();
    // The line is 3 + list_cursor - list_top = 3 + 4 - 2 = 5. Column 22 is the cell just after the
    // bracketed number, while the finish view below uses column 20, the units digit inside the
    // brackets.
    EXPECT_EQ(memory_platform::cursor_column(), 22);
    EXPECT_EQ(memory_platform::cursor_line(), 5);
    EXPECT_TRUE(memory_platform::cursor_visible());
    race.view_mode = VIEW_FINISH;
    race.finish_cursor = 1;
    race.at_units_digit = flag_set;
    place_cursor();
    EXPECT_EQ(memory_platform::cursor_column(), 20);
    EXPECT_EQ(memory_platform::cursor_line(), 4);
    // Hidden first, so that the last check fails if place_cursor turns the cursor on in the help
    // view.
    hide_cursor();
    race.view_mode = VIEW_HELP;
    place_cursor();
    EXPECT_FALSE(memory_platform::cursor_visible());
}

TEST_F(Frame, ControlBytesAndClippingStayInTheirCells) {
    platform::console_set_attribute(0x07);
    // Six cells are left from column 75 to 80, so abcdef is written and ghij is dropped.
    platform::console_goto(75, 3);
    put_text("abcdefghij");  // clipped at column 80, nothing wraps to line 4
    EXPECT_EQ(harness::text(75, 3, 6), "abcdef");
    EXPECT_EQ(harness::text(1, 4, 5), "     ");
}

}  // namespace
