// The help view: loading lapo.txt, paging through it, its warnings, and the
// way back to the view it was opened from, through the real main loop.
#include "screen/help_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/key_codes.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"
#include "support/harness.hpp"

namespace {

// "Radek 1" .. "Radek count", each ended by a line feed when `last_lf`.
std::string numbered_lines(int count, bool last_lf = false) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "Radek " + std::to_string(i);
        // With last_lf the loader counts one line more than count, since the text after the final
        // line feed is an empty line: 100 lines become 101 in LoadingAsDosText.
        if (i < count || last_lf) text += "\n";
    }
    return text;
}

// On a blank row find_last_not_of gives npos, and npos + 1 wraps round to 0, so the result is an
// empty string. Leading blanks stay, which is why the expected messages and headings begin with a
// space.
std::string trimmed(int line) {
    std::string text = harness::line(line);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string message() { return trimmed(race.screen_rows - 1); }

// The last number is the first plus the page height less one, and it is not cut to the line count:
// a text of 10 lines is still headed 1..21.
std::string heading(int first, int last, int count) {
    return " *** N.A.P.O.V.E.D.A. *** radky " + std::to_string(first) + ".." +
           std::to_string(last) + " z " + std::to_string(count) + " ***";
}

// SetUp only resets and does not start the program, because each test has to put its own files in
// place first.
class HelpView : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }
    // The file must be there before the start: the text is loaded by the time start returns, as
    // LoadingAsDosText reads the line count without pressing a key.
    static void start_with_help(const std::string& text) {
        memory_platform::put_file("lapo.txt", text);
        harness::start();
    }
    // Entrants 1..count, 30 s apart, drawn in the start list view.
    static void entrants(int count) {
        // Times are in tenths of a second, so 300 * number gives entrant 1 the start time 0:30.0
        // and entrant 2 the time 1:00.0.
        for (int number = 1; number <= count; ++number) {
            char name[name_width + 1];
            std::snprintf(name, sizeof name, "Jezdec %02i", number);
            harness::add_entrant(number, 300 * number, name, "Muzi");
        }
        draw_list_page();
    }
};

// Checks the loaded state alone, without opening the view. In truncated, 1 stands for cut lines, 2
// for the line limit and 3 for both together; top and line count from 0, so the marker on the
// second line of a text gives top 1.
TEST_F(HelpView, LoadingAsDosText) {
    struct Case {
        const char* what;
        std::string file;
        int count;
        int truncated;
        int top;
        int line;              // a line to look at
        std::string expected;  // its stored text
    };
    const std::string eighty(80, 'x');
    // Some literals are split after a hex escape because the next letter, such as the c after
    // \x1a, is itself a hex digit and would be read as part of the escape. The CR of a CR LF pair
    // does not count towards the 80 characters, and a TAB becomes a single blank.
    const Case cases[] = {
        {"last line feed gives an empty line", numbered_lines(100, true), 101, 0, 0, 100, ""},
        {"no last line feed", numbered_lines(100), 100, 0, 0, 99, "Radek 100"},
        {"empty file", "", 1, 0, 0, 0, ""},
        {"CR LF lines of 80 are not cut", "ab\r\n" + eighty + "\r\nc\r\n", 4, 0, 0, 1, eighty},
        {"81 characters keep 80", eighty + "yz\nb", 2, 1, 0, 0, eighty},
        {"500 lines keep 400", numbered_lines(500), 400, 2, 0, 399, "Radek 400"},
        {"exactly 400 lines warn too", numbered_lines(400), 400, 2, 0, 399, "Radek 400"},
        {"both limits", eighty + "!\n" + numbered_lines(450), 400, 3, 0, 0, eighty},
        {"Ctrl-Z ends the text",
         "a\nb\x1a"
         "c\nd\n",
         2, 0, 0, 1, "b"},
        {"marker opens the view and goes", "x\n###Uvod\ny", 3, 0, 1, 1, "Uvod"},
        {"the last marker wins", "###\nx\n###Dalsi\ny", 4, 0, 2, 0, ""},
        {"TAB and control bytes are blanks",
         "a\tb\x01"
         "c\x7f"
         "d",
         1, 0, 0, 0, "a b c d"},
        {"a marker later in the line stays", "a ### b", 1, 0, 0, 0, "a ### b"},
    };
    // SetUp runs once for the whole test, so each case has to reset for itself, or the state of
    // the case before it would leak in.
    for (const Case& c : cases) {
        harness::reset();
        start_with_help(c.file);
        EXPECT_EQ(race.help_line_count, c.count) << c.what;
        EXPECT_EQ(race.help_truncated, c.truncated) << c.what;
        EXPECT_EQ(race.help_top, c.top) << c.what;
        EXPECT_EQ(std::string(help_line(c.line)), c.expected) << c.what;
    }
}

TEST_F(HelpView, PagingThroughAHundredLines) {
    start_with_help(numbered_lines(100));
    struct Step {
        int key;
        int first;  // first line on the page, counted from 1
    };
    const Step steps[] = {
        {key::f1, 1},         {key::page_down, 21}, {key::page_down, 41}, {key::down, 42},
        {key::up, 41},        {key::end, 80},       {key::down, 80},      {key::page_down, 80},
        {key::up, 79},        {key::up, 78},        {key::up, 77},        {key::up, 76},
        {key::page_down, 80}, {key::page_up, 60},   {key::home, 1},       {key::up, 1},
        {key::page_up, 1},
    };
    for (const Step& s : steps) {
        harness::press(s.key);
        EXPECT_EQ(race.help_top + 1, s.first) << s.key;
        EXPECT_EQ(trimmed(2), heading(s.first, s.first + 20, 100)) << s.key;
        EXPECT_EQ(trimmed(3), "Radek " + std::to_string(s.first)) << s.key;
        EXPECT_EQ(trimmed(23), "Radek " + std::to_string(s.first + 20)) << s.key;
    }
    EXPECT_EQ(harness::attribute(1, 3), plain_attribute);
    EXPECT_EQ(trimmed(25), " Tab dojezd  Esc zpet  Kursorove klavesy presun");
    EXPECT_FALSE(memory_platform::cursor_visible());
}

TEST_F(HelpView, ShortTextLeavesBlankRowsAndDoesNotMove) {
    start_with_help(numbered_lines(10));
    harness::press(key::f1);
    for (int key : {0, key::down, key::page_down, key::end}) {
        if (key) harness::press(key);
        EXPECT_EQ(trimmed(2), heading(1, 21, 10));
        EXPECT_EQ(trimmed(12), "Radek 10");
        for (int line = 13; line <= 23; ++line) EXPECT_EQ(trimmed(line), "") << line;
    }
}

TEST_F(HelpView, OpensAtTheMarkerAndKeepsThePlaceBetweenVisits) {
    // The text has 30 + 1 + 3 = 34 lines with the marker on the 31st, so the page opens at 31
    // although the last full page would begin at 34 - 21 + 1 = 14.
    start_with_help(numbered_lines(30) + "\n###Uvod\n" + numbered_lines(3));
    harness::press(key::f1);
    EXPECT_EQ(trimmed(3), "Uvod");
    EXPECT_EQ(trimmed(6), "Radek 3");  // the text ends here, blank rows below until moved
    EXPECT_EQ(trimmed(7), "");
    EXPECT_EQ(trimmed(2), heading(31, 51, 34));
    harness::press({key::up, key::esc, key::f1});
    EXPECT_EQ(trimmed(3), "Radek 30");
}

TEST_F(HelpView, FullLinesNeitherWrapNorClearTheNextAndShorterOnesClearTheRest) {
    // The last character differs from the rest, so a line that loses its 80th column or spills
    // onto the next row is noticed. The text mixes LF and CR LF line ends on purpose, and full
    // lines stand directly above shorter ones.
    const std::string eighty = std::string(79, '=') + "|";
    start_with_help("Prvni\n" + eighty +
                    "\nTreti\ta\x02"
                    "b\r\n" +
                    eighty + "\r\n" + numbered_lines(30));
    harness::press(key::f1);
    EXPECT_EQ(message(), "");  // no cut-line warning for a CR LF file
    EXPECT_EQ(harness::line(4), eighty);
    EXPECT_EQ(trimmed(5), "Treti a b");
    EXPECT_EQ(harness::line(6), eighty);
    EXPECT_EQ(trimmed(7), "Radek 1");
    // One line down: the rows that held a full line now hold shorter ones.
    harness::press(key::down);
    // Each row now shows the line that was one row lower. Row 4 goes from 80 characters to "Treti
    // a b", so any characters left over from the full line would show up in the comparison.
    EXPECT_EQ(harness::line(3), eighty);
    EXPECT_EQ(trimmed(4), "Treti a b");
    EXPECT_EQ(harness::line(5), eighty);
    EXPECT_EQ(trimmed(6), "Radek 1");
}

TEST_F(HelpView, CutTextIsWarnedOnEveryVisit) {
    const std::string long_line(81, 'y');
    struct Case {
        std::string file;
        const char* warning;
    };
    // The cases set the truncation values 1, 2 and 3 in turn. The second has exactly 400 lines,
    // which is enough for the warning; the third has 401, the first of them too long.
    const Case cases[] = {
        {long_line, "Pozor, zobrazeno pouze prvnich 80 znaku na radku !"},
        {numbered_lines(400), "Pozor, zobrazeno pouze prvnich 400 radku !"},
        {long_line + "\n" + numbered_lines(400),
         "Pozor, zobrazeno pouze prvnich 400 radku a prvnich 80 znaku na radku !"},
    };
    for (const Case& c : cases) {
        harness::reset();
        start_with_help(c.file);
        harness::press(key::f1);
        EXPECT_EQ(message(), std::string(" ") + c.warning);
        // A key that moves the text clears the warning, so its return after Esc and F1 shows that
        // opening the view writes it, not that it was left on the screen.
        harness::press(key::down);
        EXPECT_EQ(message(), "");
        harness::press({key::esc, key::f1});
        EXPECT_EQ(message(), std::string(" ") + c.warning);
    }
}

// The race folder's own lapo.txt, else the one installed with the program.
TEST_F(HelpView, TheFolderOwnTextComesBeforeTheInstalledOne) {
    const std::string installed = "/opt/lapo/share/lapo";
    struct Case {
        const char* what;
        bool own;
        bool installed;
        const char* first_row;
    };
    const Case cases[] = {
        {"only the installed text", false, true, "Instalovana napoveda"},
        {"both", true, true, "Napoveda zavodu"},
        {"only the folder's own", true, false, "Napoveda zavodu"},
    };
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::set_installed_data_folder(installed);
        if (c.own) memory_platform::put_file("lapo.txt", "Napoveda zavodu\n");
        // The installed text carries a marker on its second line, so its case also shows that the
        // marker is followed in a file from that folder: the first row is the marked line, not
        // Uvod.
        if (c.installed)
            memory_platform::put_file(installed + "/lapo.txt", "Uvod\n###Instalovana napoveda\n");
        harness::start();
        harness::press(key::f1);
        EXPECT_EQ(race.view_mode, VIEW_HELP) << c.what;
        EXPECT_EQ(trimmed(3), c.first_row) << c.what;
        EXPECT_EQ(message(), "") << c.what;
    }
}

// F1 without any help text says where one comes from, and stays in the view.
TEST_F(HelpView, WithoutHelpFileF1SaysWhereOneComesFrom) {
    struct Case {
        std::string folder;
        std::string message;
    };
    // The message with the folder in it takes 44 characters before the path. This path has 63, too
    // many for an 80-column row, so the wording without the path is expected;
    // /usr/local/share/lapo gives 67 in all and fits.
    const std::string long_folder =
        "/home/zavodnik/programy/casomira/lapo-1.06/instalace/share/lapo";
    const Case cases[] = {
        {"", " Soubor lapo.txt s napovedou nebyl nalezen ! Vzor: examples/demo/lapo.txt"},
        {"/usr/local/share/lapo",
         " Soubor lapo.txt s napovedou neni zde ani v /usr/local/share/lapo !"},
        {long_folder, " Soubor lapo.txt s napovedou chybi zde i v instalaci (share/lapo) !"},
    };
    for (const Case& c : cases) {
        harness::reset();
        memory_platform::set_installed_data_folder(c.folder);
        harness::start();
        harness::press(key::f1);
        EXPECT_EQ(race.view_mode, VIEW_LIST) << c.folder;
        EXPECT_EQ(message(), c.message) << c.folder;
        EXPECT_EQ(trimmed(25).substr(0, 26), " Kursorove klavesy presun ") << c.folder;
    }
}

TEST_F(HelpView, EscReturnsToTheListViewAsItWas) {
    start_with_help(numbered_lines(100));
    entrants(30);
    harness::press({key::down, key::down, key::f1});
    EXPECT_EQ(race.view_mode, VIEW_HELP);
    harness::press(key::esc);
    EXPECT_EQ(race.view_mode, VIEW_LIST);
    EXPECT_EQ(trimmed(2), "  c. Cas_startu  [xx]  Jmeno_ucastnika       Kategorie");
    EXPECT_EQ(harness::text(1, 3, 32), "  1.     0:30.0  [ 1]  Jezdec 01");
    EXPECT_EQ(memory_platform::cursor_column(), 22);
    EXPECT_EQ(memory_platform::cursor_line(), 5);
    EXPECT_TRUE(memory_platform::cursor_visible());
    EXPECT_EQ(trimmed(25).substr(0, 26), " Kursorove klavesy presun ");
}

TEST_F(HelpView, CommandsOfTheOtherViewsWaitUntilEsc) {
    start_with_help(numbered_lines(100));
    entrants(3);
    harness::press(key::f1);
    // The braced list must have a single element type, hence int{'P'} beside the int key codes.
    // The checks below look at what these keys would change elsewhere, such as the lap started by
    // F9 or the times switched by F2.
    for (int key : {key::f9, int{'P'}, key::f1, key::f10, key::f2, key::ins}) harness::press(key);
    EXPECT_EQ(race.view_mode, VIEW_HELP);
    EXPECT_EQ(race.lap_count, 0);
    EXPECT_EQ(race.beep_level, 3);
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
    EXPECT_EQ(race.show_finish_times, 0);
    harness::press(key::esc);
    EXPECT_EQ(race.view_mode, VIEW_LIST);
}

TEST_F(HelpView, TabRecordsFinishesAndEscReturnsToTheFinishView) {
    start_with_help(numbered_lines(100));
    entrants(3);
    harness::press(key::f9);
    ASSERT_EQ(race.view_mode, VIEW_FINISH);
    harness::type("1");  // a number half typed when the operator looks at the help
    harness::press(key::f1);
    // The lap began with F9 and no time has passed on the test clock since, so the finish recorded
    // by Tab in the help view is 12.3 s, shown as 0:12.3 once the finish view is back.
    memory_platform::advance_ms(12300);
    harness::press(key::tab);
    EXPECT_EQ(race.finish_count, 1);
    EXPECT_EQ(trimmed(3), "Radek 1");  // the help stays on the screen
    harness::press(key::esc);
    EXPECT_EQ(race.view_mode, VIEW_FINISH);
    EXPECT_EQ(trimmed(2), "  c. Cas_v_cili  [xx]  Jmeno_ucastnika       Kategorie       Cas_jizdy");
    EXPECT_EQ(harness::text(1, 3, 15), "  1.     0:12.3");
    EXPECT_EQ(memory_platform::cursor_column(), 20);  // back on the units digit
    EXPECT_EQ(memory_platform::cursor_line(), 3);
    // The 2 joins the 1 typed before the help was opened and makes 12. Neither F1, Tab nor Esc may
    // drop the waiting digit or move the cursor to another row.
    harness::type("2");
    EXPECT_EQ(race.finish_log[0].number, 12);
}

TEST_F(HelpView, ScreenHeightInTheHelpViewKeepsTheEndOfTheText) {
    start_with_help(numbered_lines(100));
    harness::press({key::f1, key::end, 'o'});
    ASSERT_EQ(race.screen_rows, 50);
    EXPECT_EQ(message(), " Obrazovka nastavena na 43/50 radku.");
    EXPECT_EQ(trimmed(2), heading(55, 100, 100));
    EXPECT_EQ(trimmed(3), "Radek 55");
    EXPECT_EQ(trimmed(48), "Radek 100");
    EXPECT_EQ(trimmed(50), " Tab dojezd  Esc zpet  Kursorove klavesy presun");
    // Going back to 25 lines keeps the top at 55, so the page ends at 75 and not at the end of the
    // text.
    harness::press('O');
    EXPECT_EQ(message(), " Obrazovka nastavena na 25 radku.");
    EXPECT_EQ(trimmed(2), heading(55, 75, 100));
}

// From 50 lines with the cursor on row 41, O to 25 lines in the help view and
// Esc: the cursor row must be on the page, or typed digits and Ins would act
// on a row nobody sees.
TEST_F(HelpView, ViewLeftAtFiftyLinesComesBackScrolledForTwentyFive) {
    for (bool finish_view : {false, true}) {
        harness::reset();
        start_with_help(numbered_lines(100));
        entrants(60);
        if (finish_view) harness::press(key::f9);
        harness::press('o');
        ASSERT_EQ(race.screen_rows, 50);
        // Forty steps reach row index 40, the 41st, which still fits on the 46-row page without
        // scrolling. On 25 lines the top has to become 40 - 20 = 20, so the page begins with 21.
        // and the cursor stands on its last line, 23.
        for (int k = 0; k < 40; ++k) harness::press(key::down);
        harness::press({key::f1, 'o', key::esc});
        ASSERT_EQ(race.screen_rows, 25);
        EXPECT_EQ(race.view_mode, finish_view ? VIEW_FINISH : VIEW_LIST);
        EXPECT_EQ(memory_platform::cursor_line(), 23) << finish_view;
        EXPECT_EQ(harness::text(1, 23, 4), " 41.") << finish_view;
        EXPECT_EQ(harness::text(1, 3, 4), " 21.") << finish_view;
        if (finish_view) {
            harness::type("42");  // completes row 41 and steps down, scrolling by one
            EXPECT_EQ(race.finish_log[40].number, 42);
            EXPECT_EQ(harness::text(1, 22, 21), " 41.             [42]");
        }
    }
}

TEST_F(HelpView, ShippedHelpTextLoadsWithoutWarnings) {
    std::ifstream file(LAPO_SOURCE_DIR "/examples/demo/lapo.txt", std::ios::binary);
    ASSERT_TRUE(file) << "examples/demo/lapo.txt";
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    // The loader turns control bytes to blanks and stops at Ctrl-Z, so such bytes would make the
    // line count below wrong. Reading as unsigned char makes a byte above 127 print as its own
    // value rather than a negative one.
    for (unsigned char c : text)
        ASSERT_TRUE(c == '\n' || (c >= 32 && c < 127)) << "byte " << int{c};
    start_with_help(text);
    // Whole: every line, and the empty one after the last line feed.
    EXPECT_EQ(race.help_line_count, std::count(text.begin(), text.end(), '\n') + 1);
    EXPECT_EQ(race.help_truncated, 0);
    EXPECT_GT(race.help_top, 0);  // opens at the overview, after the title
    harness::press(key::f1);
    EXPECT_EQ(message(), "");
    EXPECT_NE(trimmed(3), "");
}

}  // namespace
