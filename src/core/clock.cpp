// The race clock.
#include "core/clock.hpp"

#include "core/wrap.hpp"
#include "platform/platform.hpp"

// Turns platform readings into milliseconds since time_base; lap_tenths works from the now_ms that
// read_clock stored, so it stands still between readings.
TimeStamp take_time_stamp() { return time_stamp_of(platform::clock_read()); }

TimeStamp time_stamp_of(const platform::ClockReading& reading) {
    TimeStamp stamp;
    stamp.seconds = reading.seconds;
    stamp.millis = reading.millis;
    stamp.zone = reading.zone;
    stamp.dst = reading.dst;
    return stamp;
}

int32_t ms_between(const TimeStamp& base, const TimeStamp& stamp) {
    int32_t seconds = wrap_sub(stamp.seconds, base.seconds);
    // This may be negative without a borrow: 10 s 900 ms to 12 s 100 ms gives 2000 - 800 = 1200.
    int32_t millis = wrap_sub(stamp.millis, base.millis);
    return wrap_add(wrap_mul(seconds, 1000), millis);
}

void read_clock() {
    race.now_stamp = take_time_stamp();
    race.now_ms = ms_between(race.time_base, race.now_stamp);
}

int32_t lap_tenths() { return wrap_sub(race.now_ms, race.race_start_ms) / 100; }
