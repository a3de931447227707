// Long random key streams through the whole program, checked after every key
// against what must always hold (the shared invariants), a cursor on its
// page, and a screen that matches a fresh redraw.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "measuring/finish_view.hpp"
#include "platform/key_codes.hpp"
#include "screen/list_view.hpp"
#include "support/harness.hpp"
#include "support/invariants.hpp"
#include "support/race_operator.hpp"

namespace {

const char* const start_list =
    "<Okruh kolem rybniku>\n"
    "1..12 +30 'Muzi'\n"
    "20, 22, 24 +20 'Zeny'\n"
    "30..35 +30\n"
    "1 \"Novak Jan\" 2 \"Svoboda Petr\" 3 \"Dvorak Tomas\" 20 \"Kralova Eva\"\n"
    "30..35 'Juniori'\n";

// Keys with weights: the operator's everyday keys often, the rest now and then.
const WeightedKey key_mix[] = {
    {key::tab, 12},
    {'0', 4},
    {'1', 6},
    {'2', 4},
    {'3', 3},
    {'5', 2},
    {'9', 2},
    {':', 1},
    {'.', 1},
    {'-', 1},
    {'+', 1},
    {key::enter, 4},
    {key::space, 2},
    {key::backspace, 3},
    {key::del, 2},
    {key::ctrl_v, 2},
    {key::up, 4},
    {key::down, 5},
    {key::left, 2},
    {key::right, 2},
    {key::page_up, 2},
    {key::page_down, 2},
    {key::home, 1},
    {key::end, 1},
    {key::ins, 3},
    {key::f2, 4},
    {key::f3, 1},
    {key::f4, 1},
    {key::f5, 1},
    {key::f6, 1},
    {key::f7, 1},
    {key::f8, 1},
    {key::f9, 3},
    {'A', 3},
    {'N', 1},
    {key::esc, 1},
    {'P', 1},
    {'I', 1},
    {'O', 1},
    {'U', 1},
    {key::f1, 1},
    {key::ctrl_f10, 1},
    {key::f10, 1},
    {key::ctrl_del, 1},
    {key::ctrl_ins, 1},
    {key::ctrl_page_up, 1},
    {key::ctrl_page_down, 1},
    {key::ctrl_g, 1},
    {key::ctrl_n, 1},
    {key::unknown, 1},
};

// The cursor row of the view on screen lies on the page shown.
std::string cursor_off_page() {
    if (race.view_mode == VIEW_LIST && (race.list_cursor < race.list_top ||
                                        race.list_cursor > race.list_top + race.screen_rows - 5))
        return "list cursor off the page";
    if (race.view_mode == VIEW_FINISH &&
        (race.finish_cursor < race.finish_top ||
         race.finish_cursor > race.finish_top + race.screen_rows - 5))
        return "finish cursor off the page";
    return "";
}

// The body as shown, against the same body drawn afresh; the countdown
// strips are left out since they follow the tick, not the key.
std::string stale_body() {
    if (race.view_mode != VIEW_LIST && race.view_mode != VIEW_FINISH) return "";
    int width = race.view_mode == VIEW_LIST ? 60 : 80;
    std::vector<std::string> shown;
    for (int line = 3; line <= race.screen_rows - 2; ++line) {
        std::string cells = harness::text(1, line, width);
        for (int column = 1; column <= width; ++column)
            cells += char(harness::attribute(column, line));
        shown.push_back(cells);
    }
    if (race.view_mode == VIEW_LIST) {
        draw_list_page();
    } else {
        draw_finish_page();
    }
    for (int line = 3; line <= race.screen_rows - 2; ++line) {
        std::string cells = harness::text(1, line, width);
        for (int column = 1; column <= width; ++column)
            cells += char(harness::attribute(column, line));
        if (cells != shown[line - 3]) return "line " + std::to_string(line);
    }
    return "";
}

std::string help_text() {
    std::string text = "Napoveda\r\n###\r\n";
    for (int i = 1; i <= 70; ++i) text += "Radek napovedy " + std::to_string(i) + "\r\n";
    return text;
}

TEST(KeyStream, RandomOperatorKeepsTheRaceConsistent) {
    int stops = 0;
    int restarts = 0;
    int time_edits = 0;    // keys pressed in a time edit
    int typed_times = 0;   // passes with a finish time partly typed
    int gmethod_laps = 0;  // passes measuring a lap started by the G-method
    int help_pages = 0;    // keys pressed in the help view
    for (unsigned seed = 1; seed <= 16; ++seed) {
        std::mt19937 random(seed);
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo.txt", help_text());
        harness::start();
        std::string keys;
        for (int step = 1; step <= 600 && !race.program_ended; ++step) {
            harness::advance(static_cast<int>(random() % 1500), 100);
            int code = pick_key(key_mix, random);
            if (code == key::esc && !race.measured_once) continue;  // would leave at once
            if (code == key::f10 && step < 500) continue;           // the end comes late
            // A finish is recorded when a rider crosses the line, so never
            // more finishes than riders out on the course.
            if (code == key::tab && race.measuring && riders_started() <= race.finish_count)
                continue;
            keys += std::to_string(code) + " ";
            harness::press(code);
            time_edits += race.confirm_mode == CONFIRM_EDITING ? 1 : 0;
            typed_times += race.typed_time[0] != 0 ? 1 : 0;
            gmethod_laps += race.gmethod_on && race.measuring ? 1 : 0;
            help_pages += race.view_mode == VIEW_HELP ? 1 : 0;
            if (step % 150 == 0) {
                keys += "[tidy] ";
                std::vector<int> riders;
                if (tidy_up_and_stop(riders)) {
                    ++stops;
                    EXPECT_FALSE(race.measuring) << race.sticky_message;
                    for (int n : riders) EXPECT_GT(race.participants[n].place[race.lap_count], 0);
                }
            }
            if (race.program_ended && race.exit_status == 0 &&
                memory_platform::plain_output().find("pustte znovu") != std::string::npos) {
                // Interrupted with the race saved: the operator starts it again.
                keys += "[restart] ";
                harness::restart();
                ++restarts;
                EXPECT_EQ(harness::line(24).substr(0, 26), " Program uspesne obnoven !") << keys;
            }
            if (race.program_ended) break;
            std::string broken = broken_invariant();
            ASSERT_EQ(broken, "") << "seed " << seed << ", keys: " << keys;
            std::string off_page = cursor_off_page();
            ASSERT_EQ(off_page, "") << "seed " << seed << ", keys: " << keys;
            std::string stale = stale_body();
            ASSERT_EQ(stale, "") << "stale screen, seed " << seed << ", keys: " << keys;
        }
    }
    EXPECT_GT(stops, 16);  // the streams do reach results and later laps
    EXPECT_GT(restarts, 0);
    EXPECT_GT(time_edits, 0);
    EXPECT_GT(typed_times, 0);
    EXPECT_GT(gmethod_laps, 0);
    EXPECT_GT(help_pages, 0);
}

}  // namespace
