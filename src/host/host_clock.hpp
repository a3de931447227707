// The real clock and the local time zone of the machine, for lapo-export,
// which runs lapo on the in-memory machine. lapo itself reads the clock
// through the platform contract, shifted as this one is.
#pragma once

#include <cstdint>

namespace host {

// Calendar milliseconds since 1970-01-01 UTC.
int64_t now_ms();
// Milliseconds of a clock that only goes forward, for waits and deadlines.
int64_t steady_ms();

// For tests only: LAPO_TEST_CLOCK names a file holding how many milliseconds
// the programs' clock runs ahead of the machine's, read at every reading,
// so that the shell tests move a race on instead of waiting for it. No
// file, or no number in it, is no shift.
int64_t test_clock_shift_ms();

// A moment as the machine's zone shows it.
struct LocalStamp {
    int year, month, day;      // 2026, 1..12, 1..31
    int hour, minute, second;  // 0..23, 0..59, 0..60
    int weekday;               // 0 = Sunday
    int utc_offset_minutes;    // east of UTC, daylight saving included
};

// Local time of calendar seconds in the machine's zone, as on that date.
LocalStamp local_time(int64_t calendar_seconds);

}  // namespace host
