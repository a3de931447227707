// The real clock and the local time zone of the machine, for the programs
// beside lapo that run on the in-memory machine (the export). lapo itself
// reads the clock through the platform contract.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace host {

// Calendar milliseconds since 1970-01-01 UTC.
int64_t now_ms();

struct LocalStamp {
    platform::LocalTime time;
    int utc_offset_minutes;  // east of UTC, daylight saving included
};

// Local time of calendar seconds in the machine's zone, as on that date.
LocalStamp local_time(int64_t calendar_seconds);

}  // namespace host
