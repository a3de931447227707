// The race clock: milliseconds since the race's time base, and the lap clock
// in tenths of a second since the current lap started.
#pragma once

#include <cstdint>

#include "core/race_state.hpp"
#include "platform/platform.hpp"

// A clock reading as the race stores it.
TimeStamp take_time_stamp();
TimeStamp time_stamp_of(const platform::ClockReading& reading);

// Reads the clock into now_stamp and sets now_ms. Once per main-loop pass;
// every command of that pass uses this reading.
void read_clock();

// Milliseconds from base to stamp, wrapping in signed 32 bits.
int32_t ms_between(const TimeStamp& base, const TimeStamp& stamp);

// (now_ms - race_start_ms) / 100, truncated toward zero.
int32_t lap_tenths();
