// The race clock: milliseconds since the time base and the lap clock.
#include "core/clock.hpp"

#include <gtest/gtest.h>

#include "platform/memory/memory_platform.hpp"

namespace {

TEST(Clock, MillisecondDifferenceMayBeNegative) {
    TimeStamp base{10, 950, 0, 0};
    EXPECT_EQ(ms_between(base, TimeStamp{10, 900, 0, 0}), -50);
    EXPECT_EQ(ms_between(base, TimeStamp{11, 0, 0, 0}), 50);
}

TEST(Clock, WrapsInsteadOfOverflowing) {
    // 24.8 days after the base the millisecond clock runs out of 32 bits.
    TimeStamp base{0, 0, 0, 0};
    EXPECT_EQ(ms_between(base, TimeStamp{2147483, 648, 0, 0}), INT32_MIN);
    EXPECT_EQ(ms_between(TimeStamp{INT32_MAX, 999, 0, 0}, TimeStamp{INT32_MIN, 0, 0, 0}), 1);
}

TEST(Clock, LapTenthsTruncateTowardZero) {
    race = RaceState{};
    struct Case {
        int32_t now_ms;
        int32_t start_ms;
        int32_t tenths;
    };
    const Case cases[] = {
        {1999, 0, 19},
        {2000, 0, 20},
        {0, 1999, -19},
        {5050, 50, 50},
        {INT32_MIN, INT32_MAX, 0},  // one millisecond after the wrap
    };
    for (const Case& c : cases) {
        race.now_ms = c.now_ms;
        race.race_start_ms = c.start_ms;
        EXPECT_EQ(lap_tenths(), c.tenths) << c.now_ms << " - " << c.start_ms;
    }
}

TEST(Clock, ReadClockMeasuresFromTimeBase) {
    memory_platform::reset();
    race = RaceState{};
    race.time_base = take_time_stamp();
    memory_platform::advance_ms(1234);
    read_clock();
    EXPECT_EQ(race.now_ms, 1234);
}

}  // namespace
