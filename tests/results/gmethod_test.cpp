// G-method starts as the operator uses them: Ctrl-G sets the start times from
// the totals, Ctrl-N goes back to the start list, every later lap start and a
// restart apply the method again with the newest totals.
#include "results/gmethod.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_codes.hpp"
#include "platform/platform.hpp"
#include "support/harness.hpp"

namespace {

std::vector<int> view_numbers() {
    return std::vector<int>(race.view_order, race.view_order + race.participant_count);
}

std::vector<int> start_numbers() {
    return std::vector<int>(race.start_order, race.start_order + race.participant_count);
}

std::vector<int32_t> start_times(const std::vector<int>& numbers) {
    std::vector<int32_t> times;
    for (int number : numbers) times.push_back(race.participants[number].start_time);
    return times;
}

std::string message() {
    std::string text = harness::line(race.screen_rows - 1);
    size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? "" : text.substr(1, last);
}

// Row number, start time and start number of a list row as drawn.
std::string list_row(int row) { return harness::text(1, row - race.list_top + 3, 23); }

std::string expected_row(int row, const char* time, int number) {
    char text[32];
    std::snprintf(text, sizeof text, "%3i. %s  [%2i]  ", row + 1, time, number);
    return text;
}

const char* const ctrl_g_message =
    "Casy startu upraveny G-metodou ! Pro navrat ke startlistu stisknete Ctrl-N";
const char* const ctrl_n_message = "Obnoveny casy startu podle startlistu !";

// Entrants set up in memory after one stopped lap; the keys go through the
// real main loop.
class GMethod : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
    }

    static void enter(int number, int32_t list_start, int32_t total) {
        std::string name = "Jezdec " + std::to_string(number);
        harness::add_entrant(number, list_start, name.c_str(), "Open");
        race.participants[number].lap_time[0] = total;
    }

    // The first rider of the start list is not the leader; rider 2 has no total.
    static void one_lap_behind() {
        enter(1, 600, 1200);
        enter(2, 900, -1);
        enter(3, 1200, 1000);
        race.lap_count = 1;
        race.shown_lap = 1;
        race.show_finish_times = flag_set;
        race.list_cursor = 2;
    }
};

// The leader takes the first listed rider's 600; rider 1 is 200 behind, and
// rider 2 without a total goes with the slowest, after it as it stood after it.
TEST_F(GMethod, CtrlGStartsTheLeaderFirstAndOthersByTheirDeficit) {
    one_lap_behind();
    harness::press(key::ctrl_g);

    EXPECT_EQ(race.gmethod_on, flag_set);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(start_numbers(), view_numbers());
    EXPECT_EQ(start_times({3, 1, 2}), (std::vector<int32_t>{600, 800, 800}));
    EXPECT_EQ(race.participants[1].list_start_time, 600);
    EXPECT_EQ(race.list_order[0], 1);
    EXPECT_EQ(message(), ctrl_g_message);
    // Start times are shown again, from the top of the list.
    EXPECT_EQ(race.show_finish_times, 0);
    EXPECT_EQ(harness::text(1, 2, 17), "  c. Cas_startu  ");
    EXPECT_EQ(race.list_cursor, 0);
    EXPECT_EQ(race.list_top, 0);
    EXPECT_EQ(list_row(0), expected_row(0, "    1:00.0", 3));
    EXPECT_EQ(list_row(1), expected_row(1, "    1:20.0", 1));
    EXPECT_EQ(list_row(2), expected_row(2, "    1:20.0", 2));

    // Pressing it again changes nothing: the times come from the totals and
    // the start list, not from the times of the last press.
    harness::press(key::f7);
    harness::press(key::ctrl_g);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(start_times({3, 1, 2}), (std::vector<int32_t>{600, 800, 800}));

    // F4 in start-order mode gives the G-method order after another sort.
    harness::press(key::f8);
    ASSERT_EQ(view_numbers(), (std::vector<int>{1, 2, 3}));
    harness::press(key::f4);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2}));
}

TEST_F(GMethod, CtrlNReturnsToTheStartListTimesAndOrder) {
    one_lap_behind();
    harness::press(key::ctrl_g);
    harness::press(key::down);
    harness::press(key::f2);
    harness::press(key::ctrl_n);

    EXPECT_EQ(race.gmethod_on, 0);
    EXPECT_EQ(view_numbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(start_numbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(start_times({1, 2, 3}), (std::vector<int32_t>{600, 900, 1200}));
    EXPECT_EQ(message(), ctrl_n_message);
    EXPECT_EQ(race.show_finish_times, 0);
    EXPECT_EQ(race.list_cursor, 0);
    EXPECT_EQ(list_row(2), expected_row(2, "    2:00.0", 3));
    // Results already computed stay.
    EXPECT_EQ(race.participants[3].lap_time[0], 1000);

    harness::press(key::f7);
    harness::press(key::f4);
    EXPECT_EQ(view_numbers(), (std::vector<int>{1, 2, 3}));
}

// Before the first lap Ctrl-G has no totals to work from; Ctrl-N always
// resets the order; while a lap is measured both keys are ignored.
TEST_F(GMethod, RefusedBeforeTheFirstLapAndIgnoredWhileMeasuring) {
    enter(5, 0, 0);
    enter(4, 100, 0);
    race.list_cursor = 1;
    harness::press(key::ctrl_g);
    EXPECT_EQ(message(), "Jeste nejsou zmereny zadne casy pro start G-metodou !");
    EXPECT_EQ(race.gmethod_on, 0);
    EXPECT_EQ(race.list_cursor, 1);

    harness::press(key::f8);
    ASSERT_EQ(view_numbers(), (std::vector<int>{4, 5}));
    harness::press(key::ctrl_n);
    EXPECT_EQ(message(), ctrl_n_message);
    EXPECT_EQ(view_numbers(), (std::vector<int>{5, 4}));

    harness::press(key::f9);  // lap 1 measured
    ASSERT_TRUE(race.measuring);
    harness::press(key::f2);  // back to the start list view
    ASSERT_EQ(race.view_mode, VIEW_LIST);
    race.participants[5].lap_time[0] = 300;
    race.participants[4].lap_time[0] = 100;
    for (int code : {key::ctrl_g, key::ctrl_n}) {
        harness::press(code);
        EXPECT_EQ(race.gmethod_on, 0);
        EXPECT_EQ(start_times({5, 4}), (std::vector<int32_t>{0, 100}));
        EXPECT_NE(message(), ctrl_n_message);
    }
}

// Without any valid total everyone starts with the first listed rider; with
// nobody on the list nothing is touched; damaged totals wrap.
TEST_F(GMethod, NoTotalsNoEntrantsAndWrappingTotals) {
    apply_gmethod();  // no entrants: the tables stay as they are
    EXPECT_EQ(race.participants[0].start_time, -1);
    EXPECT_EQ(race.view_order[0], 0);

    enter(7, 250, -1);
    enter(8, 400, -1);
    apply_gmethod();
    EXPECT_EQ(start_times({7, 8}), (std::vector<int32_t>{250, 250}));
    EXPECT_EQ(view_numbers(), (std::vector<int>{7, 8}));

    race.participants[7].lap_time[0] = 10;
    race.participants[8].lap_time[0] = INT32_MAX - 5;
    apply_gmethod();
    EXPECT_EQ(race.participants[7].start_time, 250);
    EXPECT_EQ(race.participants[8].start_time, INT32_MIN + 234);
}

// Whole laps timed at the keyboard from a start list file.
class GMethodRace : public ::testing::Test {
protected:
    static constexpr const char* start_list =
        "<G okruh>\n"
        "1..3 +10 'Open'\n"
        "1 \"Adam Alfa\"\n"
        "2 \"Bedrich Beta\"\n"
        "3 \"Cyril Gama\"\n";

    void SetUp() override {
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        harness::start();
        harness::advance(1000);
    }

    // Finishes recorded with Tab at the given lap times, numbers typed in the
    // finish view, then the lap stopped and confirmed.
    static void ride_lap(const std::vector<std::pair<int, int32_t>>& finishes) {
        ASSERT_TRUE(race.measuring);
        for (const auto& [number, tenths] : finishes) {
            int32_t elapsed = race.now_ms - race.race_start_ms;
            harness::advance(tenths * 100 - elapsed, 50);
            harness::press(key::tab);
        }
        if (race.view_mode == VIEW_LIST) harness::press(key::f2);
        for (const auto& finish : finishes) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02d", finish.first);
            harness::type(digits);
        }
        harness::press(key::f9);
        harness::press('a');
        ASSERT_FALSE(race.measuring) << message();
    }

    // Lap 1 with the start list's times 100, 200, 300: totals 1250, 1300, 1000.
    static void first_lap() {
        harness::press(key::f9);
        ride_lap({{3, 1300}, {1, 1350}, {2, 1500}});
        ASSERT_EQ(race.participants[1].lap_time[0], 1250);
        ASSERT_EQ(race.participants[2].lap_time[0], 1300);
        ASSERT_EQ(race.participants[3].lap_time[0], 1000);
    }
};

TEST_F(GMethodRace, EveryLaterLapStartsFromTheNewestTotals) {
    first_lap();
    harness::press(key::ctrl_g);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2}));

    // Lap 2 keeps the list view so the countdown is seen, in G-method order.
    harness::press(key::f9);
    EXPECT_EQ(message(), "!!! KOLO #2 ODSTARTOVANO !!!");
    EXPECT_EQ(race.view_mode, VIEW_LIST);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(start_times({3, 1, 2}), (std::vector<int32_t>{100, 350, 400}));
    EXPECT_EQ(list_row(1), expected_row(1, "    0:35.0", 1));

    // Rides measured from the G-method starts: rider 1 takes the lead.
    ride_lap({{1, 1150}, {3, 1300}, {2, 1400}});
    EXPECT_EQ(race.participants[1].lap_time[2], 800);
    EXPECT_EQ(race.participants[3].lap_time[2], 1200);
    EXPECT_EQ(race.participants[2].lap_time[2], 1000);
    EXPECT_EQ(race.participants[1].lap_time[0], 2050);

    harness::press(key::f9);
    EXPECT_EQ(message(), "!!! KOLO #3 ODSTARTOVANO !!!");
    EXPECT_EQ(view_numbers(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(start_numbers(), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(start_times({1, 3, 2}), (std::vector<int32_t>{100, 250, 350}));
    EXPECT_EQ(list_row(0), expected_row(0, "    0:10.0", 1));
    EXPECT_EQ(list_row(2), expected_row(2, "    0:35.0", 2));
}

// After a restart the start list is read again in its own order and the
// G-method puts the leader first, with the cursor on the first row.
TEST_F(GMethodRace, RestartAppliesItAgainFromTheTop) {
    first_lap();
    harness::press(key::ctrl_g);
    harness::press('u');
    ASSERT_EQ(message(), "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat.");

    harness::restart();
    EXPECT_EQ(message(), "Program uspesne obnoven !");
    EXPECT_EQ(race.gmethod_on, flag_set);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(start_numbers(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(start_times({3, 1, 2}), (std::vector<int32_t>{100, 350, 400}));
    EXPECT_EQ(race.list_cursor, 0);
    EXPECT_EQ(race.list_top, 0);
    EXPECT_EQ(list_row(0), expected_row(0, "    0:10.0", 3));
}

// A rider put on the start list after lap 1 has no total: on the G-method he
// goes with the slowest, and the rest of the field is not held back.
TEST_F(GMethodRace, RiderAddedBetweenLapsHasNoTotalAndDoesNotLead) {
    first_lap();
    harness::press('u');
    memory_platform::put_file("lapo.sls", std::string(start_list) + "4 +10 \"Dusan Delta\"\n");
    harness::restart();
    ASSERT_EQ(race.participant_count, 4);
    EXPECT_EQ(race.participants[4].lap_time[0], -1);

    harness::press(key::ctrl_g);
    EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(start_times({3, 1, 2, 4}), (std::vector<int32_t>{100, 350, 400, 400}));

    // The new rider is fastest in lap 2, but ranks on no total.
    harness::press(key::f9);
    ride_lap({{4, 900}, {1, 1150}, {3, 1300}, {2, 1400}});
    EXPECT_EQ(race.participants[4].place[2], 1);
    EXPECT_EQ(race.participants[4].lap_time[0], -1);
    EXPECT_EQ(race.participants[4].place[0], 0);
    EXPECT_EQ(race.participants[1].place[0], 1);

    harness::press(key::f9);
    // He rode lap 2 ahead of rider 2 and keeps that place behind the slowest.
    EXPECT_EQ(view_numbers(), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(start_times({1, 3, 4, 2}), (std::vector<int32_t>{100, 250, 350, 350}));
}

// Two categories after lap 1, timed at the keyboard. The men's 1 and 3 tie
// on 1000; the women's leader 12 is 150 behind them, and 13 did not finish.
class PursuitByCategory : public GMethodRace {
protected:
    static constexpr const char* two_categories =
        "<Stihacka>\n"
        "1..3 +10 'Muzi'\n"
        "1 \"Zeman Adam\"\n"
        "2 \"Beta Bedrich\"\n"
        "3 \"Alfa Cyril\"\n"
        "11..13 +10 'Zeny'\n"
        "11 \"Eva Epsilon\"\n"
        "12 \"Hana Eta\"\n"
        "13 \"Ivana Iota\"\n";

    void SetUp() override {}

    static void start_with(const char* settings) {
        harness::reset();
        memory_platform::put_file("lapo.sls", two_categories);
        if (settings != nullptr) memory_platform::put_file("lapo.cfg", settings);
        harness::start();
        harness::advance(1000);
    }

    // Starts 100, 200, ... 600; totals 1000, 1050, 1000, 1200, 1150, none.
    static void lap_one() {
        harness::press(key::f9);
        ride_lap({{1, 1100}, {2, 1250}, {3, 1300}, {11, 1600}, {12, 1650}});
        ASSERT_EQ(race.participants[3].lap_time[0], 1000);
        ASSERT_EQ(race.participants[13].lap_time[0], -1);
        // The list by name, so that its order is not the start list's.
        harness::press(key::f7);
        ASSERT_EQ(view_numbers(), (std::vector<int>{3, 2, 11, 12, 13, 1}));
    }

    static const std::vector<int>& pursuit_order() {
        static const std::vector<int> order{1, 3, 12, 2, 11, 13};
        return order;
    }
    static const std::vector<int32_t>& pursuit_starts() {
        static const std::vector<int32_t> starts{100, 100, 100, 150, 150, 150};
        return starts;
    }
};

// Each category's leader goes off at the first start time; the others by
// their gap in their own category, 13 with his category's slowest. Riders
// of one start time go in the start list's order.
TEST_F(PursuitByCategory, LeadersStartTogetherAndTheOthersByTheirGap) {
    start_with("category_pursuit = on\n");
    lap_one();
    harness::press(key::ctrl_g);
    EXPECT_EQ(message(),
              "Casy startu upraveny G-metodou po kategoriich ! Pro navrat stisknete Ctrl-N");
    EXPECT_EQ(view_numbers(), pursuit_order());
    EXPECT_EQ(start_numbers(), pursuit_order());
    EXPECT_EQ(start_times(pursuit_order()), pursuit_starts());
    EXPECT_EQ(list_row(2), expected_row(2, "    0:10.0", 12));
    EXPECT_EQ(list_row(3), expected_row(3, "    0:15.0", 2));

    // The next lap starts the same way, and Ctrl-N goes back to the list.
    harness::press(key::f9);
    EXPECT_EQ(message(), "!!! KOLO #2 ODSTARTOVANO !!!");
    EXPECT_EQ(view_numbers(), pursuit_order());
    EXPECT_EQ(start_times(pursuit_order()), pursuit_starts());
    ride_lap({{1, 1100}, {3, 1200}, {12, 1250}, {2, 1300}, {11, 1400}, {13, 1450}});
    harness::press(key::ctrl_n);
    EXPECT_EQ(race.gmethod_by_category, 0);
    EXPECT_EQ(start_times({1, 2, 3, 11, 12, 13}),
              (std::vector<int32_t>{100, 200, 300, 400, 500, 600}));
}

// Without the setting the same race is the one overall pursuit: the women
// start behind the men's leader, ties in the order the list showed.
TEST_F(PursuitByCategory, WithoutTheSettingTheFieldIsOne) {
    for (const char* settings : {static_cast<const char*>(nullptr), "category_pursuit = off\n"}) {
        SCOPED_TRACE(settings == nullptr ? "no lapo.cfg" : settings);
        start_with(settings);
        lap_one();
        harness::press(key::ctrl_g);
        EXPECT_EQ(message(), ctrl_g_message);
        EXPECT_EQ(view_numbers(), (std::vector<int>{3, 1, 2, 12, 11, 13}));
        EXPECT_EQ(start_times({3, 1, 2, 12, 11, 13}),
                  (std::vector<int32_t>{100, 100, 150, 250, 300, 300}));
    }
}

// The starts of a lap under way come back after a crash, in the same order,
// though lapo.cfg was changed meanwhile: from the journal, which holds the
// choice the Ctrl-G made and the setting its keys saw, and from lapo.dat
// alone, where ties follow the start list again. The pursuit stays the
// race's kind until the next Ctrl-G.
TEST_F(PursuitByCategory, ARestartGivesTheSameStartsAndOrder) {
    struct Case {
        const char* what;
        int saved_after;  // 0 never, 1 the first Ctrl-G, 2 the lap start
        const char* settings_after;
    };
    const Case cases[] = {
        {"journal replayed after a power cut", 0, "category_pursuit = off\n"},
        {"journal replayed over a save", 1, "category_pursuit = off\n"},
        {"lapo.dat alone", 2, "category_pursuit = on\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_with("category_pursuit = on\n");
        lap_one();
        harness::press(key::ctrl_g);
        if (c.saved_after == 1) harness::press('u');
        // Ties that follow the list's order, not the names' it shows.
        harness::press(key::f7);
        harness::press(key::ctrl_g);
        harness::press(key::f9);
        ASSERT_TRUE(race.measuring);
        if (c.saved_after == 2) {
            harness::press('u');
            platform::file_remove("lapo.jrn");
            platform::folder_sync();
        }
        memory_platform::put_file("lapo.cfg", c.settings_after);
        memory_platform::lose_power();
        harness::restart();
        EXPECT_TRUE(race.measuring);
        EXPECT_EQ(race.gmethod_by_category, flag_set);
        EXPECT_EQ(start_numbers(), pursuit_order());
        EXPECT_EQ(view_numbers(), pursuit_order());
        EXPECT_EQ(start_times(pursuit_order()), pursuit_starts());

        // Lap 3 starts by category too, whatever lapo.cfg now says.
        harness::pass();
        ride_lap({{1, 1100}, {3, 1200}, {12, 1250}, {2, 1300}, {11, 1400}, {13, 1450}});
        harness::press(key::f9);
        EXPECT_EQ(start_times({1, 3, 2, 12, 11}), (std::vector<int32_t>{100, 200, 300, 100, 250}));
    }
}

}  // namespace
