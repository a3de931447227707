// The orders of the start list view as the operator gets them with F4..F8:
// stable sorts, empty fields last, the order of finishing after a lap, and
// the cursor that stays on its entrant.
#include "results/sorting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/key_codes.hpp"
#include "results/lap_results.hpp"
#include "support/harness.hpp"

namespace {

class Sorting : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
    }

    static void enter(int number, int32_t start_time, const char* name, const char* category) {
        harness::add_entrant(number, start_time, name, category);
    }

    static void finish(int number, int32_t time) { harness::add_finish(number, time); }

    // A lap stopped as the program leaves it: results in, finish times shown.
    static void stop_lap() {
        ++race.lap_count;
        race.shown_lap = race.lap_count;
        compute_results();
        race.show_finish_times = flag_set;
    }

    // Start numbers of the rows on the screen, from the "[%2i]" column.
    static std::vector<int> shown_numbers() {
        std::vector<int> numbers;
        for (int row = 0; row < race.participant_count; ++row) {
            std::string cell = harness::text(19, row - race.list_top + 3, 2);
            numbers.push_back(std::stoi(cell));
        }
        return numbers;
    }

    static std::vector<int> view_numbers() {
        return std::vector<int>(race.view_order, race.view_order + race.participant_count);
    }

    static std::string message() { return harness::line(race.screen_rows - 1); }

    // The message line as it looks with this text alone on it.
    static std::string alone(const std::string& text) {
        std::string line = " " + text;
        return line.append(80 - line.size(), ' ');
    }

    static int cursor_number() { return race.view_order[race.list_cursor]; }
};

// Names first, then categories: each category lists its entrants by name.
// Categories differing only in case sort together and keep their order;
// entrants without a category come last.
TEST_F(Sorting, NameThenCategoryIsStableWithEmptyCategoryLast) {
    enter(1, 0, "Novak", "muzi");
    enter(2, 10, "", "Zeny");
    enter(3, 20, "Adam", "");
    enter(4, 30, "Cerny", "MUZI");
    enter(5, 40, "beran", "Zeny");
    enter(6, 50, "Bily", "muzi");
    enter(7, 60, "Dvorak", "");

    harness::press(key::f7);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 5, 6, 4, 7, 1, 2}));
    EXPECT_EQ(message(), alone("Serazeno podle jmen ucastniku."));

    harness::press(key::f6);
    EXPECT_EQ(shown_numbers(), (std::vector<int>{6, 4, 1, 5, 2, 3, 7}));
    EXPECT_EQ(message(), alone("Serazeno podle kategorie."));

    harness::press(key::f8);
    EXPECT_EQ(shown_numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(message(), alone("Serazeno podle startovnich cisel ucastniku."));
}

TEST_F(Sorting, CompareRowsResults) {
    enter(1, 30, "abc", "");
    enter(2, 20, "ABD", "K");
    enter(3, 20, "ab", "k");
    race.participants[1].lap_time[0] = -1;
    race.participants[2].lap_time[0] = 7;
    struct Case {
        int16_t kind, a, b, result;
    };
    const Case table[] = {
        {SORT_NAME, 0, 1, 'C' - 'D'},  // folded difference of the first unequal bytes
        {SORT_NAME, 0, 2, 'C'},        // the longer text after its beginning
        {SORT_CATEGORY, 0, 1, 1},      // empty after filled
        {SORT_CATEGORY, 1, 2, 0},      // case does not count
        {SORT_START_TIME, 0, 1, 1},
        {SORT_START_TIME, 1, 2, 0},
        {SORT_START_NUMBER, 2, 0, 1},
        {SORT_LAP_TIME, 0, 1, 1},     // no total after a total
        {SORT_FINISH_TIME, 0, 1, 0},  // neither has one
        {9, 0, 1, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " rows " << c.a << "," << c.b);
        EXPECT_EQ(compare_rows(c.kind, c.a, c.b), c.result);
    }
}

TEST_F(Sorting, LapTimeBeforeAnyLapIsRefused) {
    enter(5, 0, "E", "");
    enter(3, 10, "C", "");
    harness::press(key::f5);
    EXPECT_EQ(message(),
              alone("Jeste nejsou zmereny zadne casy, podle kterych by se dalo seradit !"));
    EXPECT_EQ(view_numbers(), (std::vector<int>{5, 3}));
}

TEST_F(Sorting, LapTimeWhileMeasuringDoesNothing) {
    enter(5, 0, "E", "");
    enter(3, 10, "C", "");
    race.lap_count = 1;
    race.participants[3].lap_time[1] = 10;
    race.participants[5].lap_time[1] = 20;
    race.measuring = flag_set;
    harness::press(key::f8);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 5}));  // F8 works while measuring
    harness::press(key::f5);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 5}));
    EXPECT_EQ(message(), std::string(80, ' '));
}

// F5 sorts by the lap F3 shows; the message names it.
TEST_F(Sorting, LapTimeSortsByShownLapWithMissingTimesLast) {
    enter(1, 0, "A", "");
    enter(2, 0, "B", "");
    enter(3, 0, "C", "");
    enter(4, 0, "D", "");
    finish(3, 100);
    finish(1, 120);
    finish(4, 110);
    stop_lap();  // B missed lap 1
    race.finish_count = 0;
    finish(1, 90);
    finish(2, 80);
    finish(3, 95);
    finish(4, 200);
    stop_lap();
    // totals: A 210, B none, C 195, D 310

    struct Case {
        int16_t shown_lap;
        std::vector<int> order;
        std::string text;
    };
    const Case table[] = {
        {1, {3, 4, 1, 2}, "Serazeno podle casu kola #1"},
        {2, {2, 1, 3, 4}, "Serazeno podle casu kola #2"},
        {0, {3, 1, 4, 2}, "Serazeno podle celkovych casu."},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.shown_lap);
        race.shown_lap = c.shown_lap;
        harness::press(key::f5);
        EXPECT_EQ(shown_numbers(), c.order);
        EXPECT_EQ(message(), alone(c.text));
    }

    race.lap_count = 1;
    race.shown_lap = 1;
    harness::press(key::f5);
    EXPECT_EQ(message(), alone("Serazeno podle casu jizdy."));
}

// After a lap, F4 lists the finishers in the order of the finish log (equal
// finish times as they stand there), and the others behind them in their
// previous order; without finish times shown it gives the start order back.
TEST_F(Sorting, OrderOfFinishingAndOrderOfStarting) {
    enter(1, 0, "A", "");
    enter(2, 10, "B", "");
    enter(3, 20, "C", "");
    enter(4, 30, "D", "");
    enter(5, 40, "E", "");
    enter(6, 50, "F", "");
    finish(4, 300);
    finish(2, 310);
    finish(6, 310);
    finish(1, 320);
    finish(5, 330);
    stop_lap();
    harness::press(key::f7);
    // F ahead of B: equal finish times must come out in log order, not list order
    race.view_order[0] = 6;
    race.view_order[5] = 1;
    // view_order now: 6 2 3 4 5 1

    harness::press(key::f4);
    EXPECT_EQ(shown_numbers(), (std::vector<int>{4, 2, 6, 1, 5, 3}));
    EXPECT_EQ(harness::text(20, 7, 1), "5");  // row index 4 holds finish_log[4]
    EXPECT_EQ(message(), alone("Serazeno podle poradi v cili (dojezd)."));

    harness::press(key::f2);  // back to start times
    harness::press(key::f4);
    EXPECT_EQ(shown_numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(message(), alone("Serazeno podle poradi na startu (odjezd)."));
}

// The start list was changed between two runs: the log holds a number that
// is no longer listed, one twice, and a listed entrant is not in it. Every
// listed entrant must stay in the list exactly once.
TEST_F(Sorting, OrderOfFinishingKeepsEveryListedEntrantOnce) {
    enter(1, 0, "A", "");
    enter(2, 0, "B", "");
    enter(3, 0, "C", "");
    enter(4, 0, "D", "");
    finish(3, 100);
    finish(1, 110);
    finish(2, 120);
    stop_lap();
    race.finish_log[1].number = 42;  // no longer on the list
    race.finish_log[2].number = 3;   // twice
    finish(-1, 130);
    finish(150, 140);
    race.list_cursor = 3;  // on D, who has no finish

    harness::press(key::f4);
    std::vector<int> order = view_numbers();
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 4}));
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(cursor_number(), 4);
}

// The cursor stays on its entrant through every kind of sort, and the page
// follows it when the entrant moves below the last visible row.
TEST_F(Sorting, CursorFollowsItsEntrant) {
    for (int i = 0; i < 30; ++i) {
        std::string name(1, static_cast<char>('Z' - i % 26));
        name += std::to_string(i);
        enter(i, i * 10, name.c_str(), i % 2 ? "Muzi" : "Zeny");
        finish(i, 1000 - i * 5);
    }
    stop_lap();
    race.list_cursor = 2;  // entrant 2, "X2"

    const int keys[] = {key::f7, key::f6, key::f5, key::f4, key::f8, key::f2, key::f4};
    for (int k : keys) {
        SCOPED_TRACE(k);
        harness::press(k);
        EXPECT_EQ(cursor_number(), 2);
        EXPECT_GE(race.list_cursor, race.list_top);
        EXPECT_LE(race.list_cursor, race.list_top + race.screen_rows - 5);
        EXPECT_EQ(memory_platform::cursor_line(), race.list_cursor - race.list_top + 3);
        EXPECT_EQ(harness::text(19, memory_platform::cursor_line(), 2), " 2");
    }

    race.list_cursor = 0;  // entrant 0 has the slowest lap: the last row
    race.list_top = 0;
    harness::press(key::f5);
    EXPECT_EQ(race.list_cursor, 29);
    EXPECT_EQ(race.list_top, 9);
    EXPECT_EQ(harness::text(19, 23, 2), " 0");
}

TEST_F(Sorting, OneOrNoEntrantChangesNothing) {
    harness::press(key::f7);
    EXPECT_EQ(race.list_cursor, 0);
    enter(7, 0, "G", "");
    harness::press(key::f5);
    harness::press(key::f4);
    harness::press(key::f6);
    EXPECT_EQ(view_numbers(), (std::vector<int>{7}));
    EXPECT_EQ(race.list_cursor, 0);
}

}  // namespace
