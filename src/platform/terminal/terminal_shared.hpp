// What the pieces of the terminal backend share: whether the full screen
// is up, termination requests, and the monotonic clock that schedules
// waits. The race clock is not on it: that runs on the boot-time clock,
// which also counts time the machine slept. The code page of the cells is
// the contract's (platform/cp852_table.hpp).
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace terminal {

// tigetstr() gives nullptr for a name it does not know and (char*)-1 for
// a capability that is no string: neither may be sent.
inline bool terminfo_has(const char* text) {
    return text != nullptr && text != reinterpret_cast<char*>(-1);
}

// Brings the full screen up on first use. False when it was already left
// (the program is ending and writes to the plain console) or cannot be had.
bool ensure_full_screen();
bool full_screen_up();

// Set by SIGINT, SIGTERM or SIGHUP; the keyboard then reports itself closed
// so that the main loop ends the program through its normal ending.
bool termination_requested();

// SIGWINCH came and the next pass has not followed the size yet: a wait
// for keys ends for it.
bool resize_pending();

// The keyboard has told the main loop it is gone, which saves the race and
// says farewell next: further termination signals are only noted.
void ending_begins();

// Milliseconds and nanoseconds on CLOCK_MONOTONIC: for poll() timeouts and
// the latency log only, as it stands still while the machine is suspended.
int64_t monotonic_ms();
int64_t monotonic_ns();

// The race clock's reading, from any thread (clock_read() also feeds the
// latency log, which is the main thread's).
platform::ClockReading clock_reading_now();

// The finish trigger's pipe, readable when trigger_take() has something;
// -1 without a trigger.
int trigger_wake_fd();

// Key reading side, set up once the full screen is up.
void keyboard_start();

// Benchmark instrumentation: when LAPO_LATENCY_LOG names a file, the time
// from a key's arrival to the next clock reading is logged there.
void note_key_arrival(int64_t at_ns);
void note_clock_reading();

}  // namespace terminal
