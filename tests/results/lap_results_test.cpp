// Lap results of a stopped lap: ride times, totals over the laps, and the
// overall and category placings with their tie marks, on the record and on
// the start list view.
#include "results/lap_results.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

class LapResults : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
    }

    static void enter(int number, int32_t start_time, const char* name, const char* category) {
        harness::add_entrant(number, start_time, name, category);
    }

    // A new lap: the finish log starts empty and the lap becomes lap_count.
    static void begin_lap() {
        clear_finish_log();
        ++race.lap_count;
        race.shown_lap = race.lap_count;
    }

    static void finish(int number, int32_t time) { harness::add_finish(number, time); }

    static const Participant& of(int number) { return race.participants[number]; }
};

// A 100, B 90, C 100, D 120 tenths; A and B in one category, C and D in
// another. C ties A overall but not within A's category.
TEST_F(LapResults, TiesAcrossAndWithinCategories) {
    enter(1, 0, "A", "Muzi");
    enter(2, 100, "B", "Muzi");
    enter(3, 200, "C", "Zeny");
    enter(4, 300, "D", "Zeny");
    begin_lap();
    finish(1, 100);
    finish(2, 190);
    finish(3, 300);
    finish(4, 420);
    compute_results();

    struct Expected {
        int number;
        int32_t lap_time, finish_time;
        int16_t place, category_place;
    };
    const Expected table[] = {
        {1, 100, 100, 1002, 2},
        {2, 90, 190, 1, 1},
        {3, 100, 300, 1002, 1},
        {4, 120, 420, 4, 2},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.number);
        EXPECT_EQ(of(e.number).lap_time[1], e.lap_time);
        EXPECT_EQ(of(e.number).finish_time, e.finish_time);
        EXPECT_EQ(of(e.number).place[1], e.place);
        EXPECT_EQ(of(e.number).category_place[1], e.category_place);
        // The first lap's total is its ride time, ranked the same way.
        EXPECT_EQ(of(e.number).lap_time[0], e.lap_time);
        EXPECT_EQ(of(e.number).place[0], e.place);
        EXPECT_EQ(of(e.number).category_place[0], e.category_place);
    }
}

// Three riders on the same time: each carries the mark once, whatever the
// order in the log, and the next placing is skipped.
TEST_F(LapResults, SameTimeInSameCategoryMarksBothPlacings) {
    enter(10, 0, "P", "Dorost");
    enter(11, 0, "Q", "Dorost");
    enter(12, 0, "R", "Dorost");
    enter(13, 0, "S", "Dorost");
    enter(14, 0, "T", "Dorost");
    begin_lap();
    finish(10, 70);
    finish(12, 50);
    finish(14, 90);
    finish(11, 70);
    finish(13, 70);
    compute_results();
    EXPECT_EQ(of(12).place[1], 1);
    EXPECT_EQ(of(14).place[1], 5);
    EXPECT_EQ(of(14).category_place[1], 5);
    for (int number : {10, 11, 13}) {
        EXPECT_EQ(of(number).place[1], 1002);
        EXPECT_EQ(of(number).category_place[1], 1002);
    }
}

// "Muzi" and "MUZI" are two categories for placings; entrants without a
// category form one category of their own.
TEST_F(LapResults, CategoriesCompareExactlyAsTyped) {
    enter(1, 0, "A", "Muzi");
    enter(2, 0, "B", "MUZI");
    enter(3, 0, "C", "");
    enter(4, 0, "D", "");
    enter(5, 0, "E", "Muzi A");  // longer text with the same beginning
    begin_lap();
    finish(1, 100);
    finish(2, 90);
    finish(3, 80);
    finish(4, 95);
    finish(5, 85);
    compute_results();
    EXPECT_EQ(of(1).category_place[1], 1);
    EXPECT_EQ(of(2).category_place[1], 1);
    EXPECT_EQ(of(3).category_place[1], 1);
    EXPECT_EQ(of(4).category_place[1], 2);
    EXPECT_EQ(of(5).category_place[1], 1);
    EXPECT_EQ(of(1).place[1], 5);
}

TEST_F(LapResults, LaterLapsAddToTotalsAndLeaveEarlierLapsAlone) {
    enter(1, 0, "A", "X");
    enter(2, 10, "B", "X");
    enter(3, 20, "C", "Y");
    begin_lap();
    finish(1, 100);  // A 100
    finish(2, 130);  // B 120
    finish(3, 160);  // C 140
    compute_results();

    begin_lap();
    finish(3, 100);  // C 80 -> total 220
    finish(1, 130);  // A 130 -> total 230
    finish(2, 110);  // B 100 -> total 220
    compute_results();

    EXPECT_EQ(of(1).lap_time[1], 100);
    EXPECT_EQ(of(1).place[1], 1);
    EXPECT_EQ(of(2).place[1], 2);
    EXPECT_EQ(of(3).place[1], 3);

    EXPECT_EQ(of(3).place[2], 1);
    EXPECT_EQ(of(2).place[2], 2);
    EXPECT_EQ(of(1).place[2], 3);
    EXPECT_EQ(of(1).finish_time, 130);

    EXPECT_EQ(of(1).lap_time[0], 230);
    EXPECT_EQ(of(2).lap_time[0], 220);
    EXPECT_EQ(of(3).lap_time[0], 220);
    EXPECT_EQ(of(2).place[0], 1001);
    EXPECT_EQ(of(3).place[0], 1001);
    EXPECT_EQ(of(1).place[0], 3);
    EXPECT_EQ(of(2).category_place[0], 1);  // B and C tie, but in two categories
    EXPECT_EQ(of(3).category_place[0], 1);
    EXPECT_EQ(of(1).category_place[0], 2);
}

TEST_F(LapResults, MissedLapEndsTheTotalForGood) {
    enter(1, 0, "A", "X");
    enter(2, 0, "B", "X");
    enter(3, 0, "C", "X");
    begin_lap();
    finish(1, 100);
    finish(3, 120);  // B missing
    compute_results();
    EXPECT_EQ(of(2).lap_time[1], -1);
    EXPECT_EQ(of(2).finish_time, -1);
    EXPECT_EQ(of(2).place[1], 0);
    EXPECT_EQ(of(2).category_place[1], 0);
    EXPECT_EQ(of(2).lap_time[0], -1);
    EXPECT_EQ(of(2).place[0], 0);
    EXPECT_EQ(of(3).place[0], 2);

    // B rides the later laps, fastest of all: lap placings, but no total.
    for (int lap = 2; lap <= 3; ++lap) {
        begin_lap();
        finish(2, 50);
        finish(1, 100);
        finish(3, 110);
        compute_results();
        EXPECT_EQ(of(2).lap_time[lap], 50);
        EXPECT_EQ(of(2).place[lap], 1);
        EXPECT_EQ(of(2).category_place[lap], 1);
        EXPECT_EQ(of(2).lap_time[0], -1);
        EXPECT_EQ(of(2).place[0], 0);
        EXPECT_EQ(of(2).category_place[0], 0);
        EXPECT_EQ(of(1).place[0], 1);
        EXPECT_EQ(of(3).place[0], 2);  // B is no competitor on the totals
    }
    EXPECT_EQ(of(1).lap_time[0], 300);
}

// Only riders on the list this lap keep a total: one put on the list after
// lap 1 (or a number dropped from it) has none, even when fastest later.
TEST_F(LapResults, RiderNotListedInALapHasNoTotal) {
    enter(1, 0, "A", "X");
    enter(2, 0, "B", "X");
    race.participants[50].place[0] = 2;  // left over from an earlier list
    begin_lap();
    finish(1, 100);
    finish(2, 120);
    compute_results();
    EXPECT_EQ(of(50).lap_time[0], -1);
    EXPECT_EQ(of(50).place[0], 0);
    EXPECT_EQ(of(3).lap_time[0], -1);

    enter(3, 0, "C", "X");
    begin_lap();
    finish(3, 50);
    finish(1, 100);
    finish(2, 120);
    compute_results();
    EXPECT_EQ(of(3).place[2], 1);
    EXPECT_EQ(of(3).lap_time[0], -1);
    EXPECT_EQ(of(3).place[0], 0);
    EXPECT_EQ(of(3).category_place[0], 0);
    EXPECT_EQ(of(1).lap_time[0], 200);
    EXPECT_EQ(of(1).place[0], 1);
    EXPECT_EQ(of(2).place[0], 2);
}

TEST_F(LapResults, NoFinishesResetsEveryRecordAndEndsEveryTotal) {
    enter(1, 0, "A", "X");
    enter(2, 0, "B", "X");
    // Left-overs in the lap slot, also in a record that is not on the list.
    for (int number : {1, 2, 77}) {
        race.participants[number].lap_time[1] = 555;
        race.participants[number].place[1] = 3;
        race.participants[number].category_place[1] = 1003;
        race.participants[number].finish_time = 999;
    }
    begin_lap();
    compute_results();
    for (int number : {1, 2, 77}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(of(number).lap_time[1], -1);
        EXPECT_EQ(of(number).place[1], 0);
        EXPECT_EQ(of(number).category_place[1], 0);
        EXPECT_EQ(of(number).finish_time, -1);
    }
    EXPECT_EQ(of(1).lap_time[0], -1);
    EXPECT_EQ(of(2).lap_time[0], -1);
    EXPECT_EQ(of(1).place[0], 0);
}

// A finish at the very start time is a ride of 0, a valid time. Entries whose
// number is not a complete start number are passed over instead of being
// written outside the table, and times restored from a damaged file wrap.
TEST_F(LapResults, OddEntriesNeverLeaveTheTables) {
    enter(1, 40, "A", "X");
    enter(2, 0, "B", "X");
    race.participants[2].lap_time[0] = INT32_MAX;
    begin_lap();
    finish(1, 40);
    finish(0, 0);     // not listed: ranked, harmless
    finish(-1, 60);   // no number typed
    finish(105, 70);  // only the tens digit
    finish(2, INT32_MIN);
    compute_results();
    EXPECT_EQ(of(1).lap_time[1], 0);
    EXPECT_EQ(of(1).place[1], 2);  // behind only B, whose damaged time is the smallest
    EXPECT_EQ(of(2).lap_time[1], INT32_MIN);
    EXPECT_EQ(of(2).place[1], 1);
    EXPECT_EQ(of(2).lap_time[0], -1);  // INT32_MAX + INT32_MIN wraps to -1
}

// Placings as the operator reads them: a tied third place ends in a minus
// sign, a clear twelfth in a full stop; an entrant without a finish shows
// blanks in time and both placing columns.
TEST_F(LapResults, ListShowsTiedAndClearPlacings) {
    const int32_t times[] = {10, 20, 30, 30, 50, 60, 70, 80, 90, 100, 110, 120};
    for (int i = 0; i < 13; ++i) {
        std::string name = "Jezdec " + std::to_string(i);
        enter(20 + i, 0, name.c_str(), "Open");
    }
    begin_lap();
    for (int i = 0; i < 12; ++i) finish(20 + i, times[i]);
    compute_results();
    race.show_finish_times = flag_set;
    harness::press(key::f5);

    EXPECT_EQ(harness::text(61, 5, 19), "    0:03.0   3-  3-");
    EXPECT_EQ(harness::text(61, 6, 19), "    0:03.0   3-  3-");
    EXPECT_EQ(harness::text(1, 14, 23), " 12.     0:12.0  [31]  ");
    EXPECT_EQ(harness::text(61, 14, 19), "    0:12.0  12. 12.");
    EXPECT_EQ(harness::text(1, 15, 23), " 13. " + std::string(10, ' ') + "  [32]  ");
    EXPECT_EQ(harness::text(61, 15, 19), std::string(19, ' '));
}

}  // namespace
