// What the pieces of the terminal backend share: the code page of the
// names, whether the full screen is up, termination requests, and the
// monotonic clock that schedules waits. The race clock is not on it: that
// runs on the boot-time clock, which also counts time the machine slept.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace terminal {

// tigetstr() gives nullptr for a name it does not know and (char*)-1 for
// a capability that is no string: neither may be sent.
inline bool terminfo_has(const char* text) {
    return text != nullptr && text != reinterpret_cast<char*>(-1);
}

// Bytes 128..255 of the Czech DOS code page (852) as Unicode: names in the
// start list are written in it, and typed letters are given its codes.
inline constexpr uint16_t cp852_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};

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
