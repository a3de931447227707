// The screen follows the terminal: a resized window is drawn anew at the
// height that fits, a window too small for the screen says so while the race
// goes on, and O waits a few passes for a terminal asked to grow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/screen_redraw.hpp"
#include "measuring/measuring_race.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

const std::string list_key_line = " Kursorove klavesy presun  F3 ukaz";
const std::string finish_key_line = " Tab dojezd  0..9 cislo";
const std::string notice = "Okno terminalu je male, potrebuji aspon 80 x 25 znaku.";

std::string trimmed(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::vector<std::string> screen_lines() {
    std::vector<std::string> lines;
    for (int line = 1; line <= memory_platform::grid_lines; ++line)
        lines.push_back(harness::line(line));
    return lines;
}

// Frame lines whole from column 1 to 80 at the given height, nothing below.
void expect_whole_screen(int rows, const std::string& key_line) {
    ASSERT_EQ(race.screen_rows, rows);
    ASSERT_FALSE(memory_platform::notice_shown());
    EXPECT_EQ(harness::text(70, 1, 10), "Lapo v1.06");
    for (int line : {1, 2, rows - 1, rows})
        for (int column : {1, 80})
            EXPECT_EQ(harness::attribute(column, line), 0x30) << column << ", " << line;
    EXPECT_EQ(harness::text(1, rows, static_cast<int>(key_line.size())), key_line);
    for (int line = rows + 1; line <= memory_platform::grid_lines; ++line)
        EXPECT_EQ(trimmed(harness::line(line)), "") << "line " << line;
}

void list_of(int count) {
    for (int n = 1; n <= count; ++n) harness::add_entrant(n, 10 * n, "Jezdec", "Muzi");
    redraw_screen();
}

TEST(Resize, RedrawsTheWholeScreenAtTheNewHeight) {
    harness::reset();
    harness::start();
    list_of(60);
    harness::press(key::down);
    expect_whole_screen(25, list_key_line);

    memory_platform::set_terminal_size(80, 50);
    harness::pass();
    expect_whole_screen(50, list_key_line);
    EXPECT_EQ(harness::text(1, 48, 5), " 46. ");  // the last body line of 50
    EXPECT_EQ(harness::text(1, 4, 5), "  2. ");
    EXPECT_EQ(memory_platform::cursor_line(), 4);

    // Drawing it again changes nothing.
    std::vector<std::string> once = screen_lines();
    redraw_screen();
    harness::advance(50);  // the clock fields come with the next tick
    EXPECT_EQ(screen_lines(), once);

    // Narrower and lower, then back: the lines and columns that were cut
    // off are drawn again without waiting for a key.
    memory_platform::set_terminal_size(60, 20);
    harness::pass();
    memory_platform::set_terminal_size(80, 25);
    harness::pass();
    expect_whole_screen(25, list_key_line);
    EXPECT_EQ(harness::text(1, 23, 5), " 21. ");
    EXPECT_EQ(harness::text(58, 1, 10), "          ");
    EXPECT_EQ(harness::attribute(75, 20), row_colour(17));
}

TEST(Resize, OperatorsChoiceStandsWhileItFits) {
    harness::reset();
    memory_platform::set_terminal_size(80, 50);
    harness::start();
    struct Step {
        const char* what;
        int lines;  // the terminal's new height, 0 for O
        int rows;
    };
    const Step steps[] = {
        {"a 50-line terminal at start-up", -1, 50},
        {"O to 25", 0, 25},
        {"grown to 60 lines, 25 chosen", 60, 25},
        {"lowered to 45 lines", 45, 25},
        {"O with 45 lines", 0, 43},
        {"lowered below 43", 30, 25},
        {"grown back", 50, 50},
        {"grown further", 55, 50},
    };
    for (const Step& step : steps) {
        if (step.lines == 0) {
            harness::press('O');
        } else if (step.lines > 0) {
            memory_platform::set_terminal_size(80, step.lines);
            harness::pass();
        }
        SCOPED_TRACE(step.what);
        expect_whole_screen(step.rows, list_key_line);
    }
    EXPECT_EQ(memory_platform::growth_requests(), 0);  // there were lines enough
}

TEST(Resize, TooSmallTerminalSaysHowLargeItMustBeWhileTabRecords) {
    struct Case {
        int columns;
        int lines;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {79, 25, {notice}},
        {80, 24, {notice}},
        {28, 10, {"Okno terminalu je male,", "potrebuji aspon 80 x 25", "znaku."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
        measuring_race::start();
        harness::advance(3000);
        memory_platform::set_terminal_size(c.columns, c.lines);
        harness::pass();
        harness::press(key::tab);
        harness::advance(1000);  // the clock ticks on behind the notice
        harness::press(key::tab);
        EXPECT_EQ(race.finish_count, 2);
        EXPECT_TRUE(memory_platform::notice_shown());
        for (int line = 1; line <= memory_platform::grid_lines; ++line) {
            std::string expected =
                line <= static_cast<int>(c.shown.size()) ? c.shown[line - 1] : "";
            EXPECT_EQ(trimmed(harness::line(line)), expected) << "line " << line;
        }

        memory_platform::set_terminal_size(80, 25);
        harness::pass();
        expect_whole_screen(25, finish_key_line);
        EXPECT_EQ(harness::text(1, 3, 15), "  1.     0:03.0");
        EXPECT_EQ(harness::text(1, 4, 15), "  2.     0:04.0");
        EXPECT_EQ(harness::text(58, 1, 10), "    0:04.0");
        EXPECT_EQ(memory_platform::cursor_column(), 19);
        EXPECT_TRUE(memory_platform::cursor_visible());
    }
}

TEST(Resize, StartUpInATooSmallTerminalShowsOnlyTheNotice) {
    harness::reset();
    memory_platform::set_terminal_size(80, 20);
    harness::start();
    EXPECT_EQ(trimmed(harness::line(1)), notice);
    EXPECT_EQ(trimmed(harness::line(19)), "");
    EXPECT_EQ(race.screen_rows, 25);
    memory_platform::set_terminal_size(80, 43);
    harness::pass();
    expect_whole_screen(43, list_key_line);
}

// The terminal is asked to grow and answers late, or never; the loop goes on
// meanwhile and the switch ends at the height the terminal has.
TEST(Resize, TallSwitchWaitsForTheTerminalWithoutStoppingTheRace) {
    struct Case {
        const char* what;
        int64_t answer_ms;  // negative: never
        int rows;
        int64_t settled_ms;
        const char* message;
        const char* race_clock;  // drawn with the switch
    };
    const Case cases[] = {
        {"answers after 120 ms", 120, 50, 120, "Obrazovka nastavena na 43/50 radku.", "    0:01.1"},
        {"never answers", -1, 25, 200, "Obrazovka nastavena na 25 radku.", "    0:01.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        measuring_race::start();
        memory_platform::answer_growth_after(c.answer_ms);
        harness::advance(1000);
        harness::press('o');
        EXPECT_EQ(memory_platform::growth_requests(), 1);
        int64_t asked_at = memory_platform::clock_ms();
        int tabs = 0;
        while (memory_platform::clock_ms() - asked_at < c.settled_ms) {
            EXPECT_EQ(race.screen_rows, 25);
            EXPECT_EQ(measuring_race::message(), "");
            harness::advance(10);
            if (memory_platform::clock_ms() - asked_at == 50) {
                harness::press(key::tab);
                ++tabs;
            }
        }
        EXPECT_EQ(tabs, 1);
        EXPECT_EQ(race.finish_count, 1);
        EXPECT_EQ(race.finish_log[0].time, 10);  // 1.05 s
        expect_whole_screen(c.rows, finish_key_line);
        EXPECT_EQ(measuring_race::message(), c.message);
        EXPECT_EQ(harness::text(1, 3, 15), "  1.     0:01.0");
        EXPECT_EQ(harness::text(58, 1, 10), c.race_clock);
        harness::advance(500);
        EXPECT_EQ(race.screen_rows, c.rows);
        EXPECT_EQ(memory_platform::growth_requests(), 1);
    }
}

// The message line keeps what it says over a redraw of the whole screen,
// and a resize that changes the page's height says the height it gives.
TEST(Resize, MessageSurvivesARedrawAndALateAnswerSaysItsHeight) {
    measuring_race::start();
    harness::advance(1000);
    harness::press('u');
    const std::string saved = measuring_race::message();
    ASSERT_NE(saved, "");
    // Wider, the same height: the page and its message as they were.
    memory_platform::set_terminal_size(100, 25);
    harness::pass();
    expect_whole_screen(25, finish_key_line);
    EXPECT_EQ(measuring_race::message(), saved);

    // Asked to grow, the terminal answers after the wait is over.
    memory_platform::set_terminal_size(80, 25);
    harness::pass();
    memory_platform::refuse_tall_mode(true);
    harness::press('o');
    harness::advance(300);
    EXPECT_EQ(race.screen_rows, 25);
    EXPECT_EQ(measuring_race::message(), "Obrazovka nastavena na 25 radku.");
    memory_platform::set_terminal_size(80, 50);
    harness::pass();
    expect_whole_screen(50, finish_key_line);
    EXPECT_EQ(measuring_race::message(), "Obrazovka nastavena na 43/50 radku.");
}

}  // namespace
