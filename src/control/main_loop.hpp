// The main loop: every pass reads the clock, refreshes the header, the
// countdown and the speaker at most every 50 ms, then reads at most one key
// and dispatches it. Between passes it sleeps until a key arrives or
// something on the screen or in the speaker is due to change.
#pragma once

#include <cstdint>

#include "core/race_state.hpp"

// Test aid for the real terminal: each key's code is shown on the message
// line after its command ran (LAPO_KEY_REPORT=1).
extern bool report_keys;

// True when a tick is due at now_ms: the first pass after start-up, 50 ms
// or more since the last tick, or a clock that reads earlier than it.
bool tick_due();

// Milliseconds from now_ms until a pass must run though no key comes: the
// next second of the wall clock, the next tenth of the race clock while
// measuring, or the next tick while the beeper sounds or waits; never
// sooner than ticks 50 ms apart allow, 0 when a tick is due already.
int32_t ms_until_due();

// One display refresh: wall clock, race clock, countdowns, speaker.
void tick();

// One pass from its two inputs, the clock reading and the key (0 for none):
// everything the program does follows from the pairs it is given.
void run_pass(const TimeStamp& clock, int key);

// The time of day a timer's line carried, on lapo's clock: the next pass's
// impulse is the finish at that moment (its lap time), not at its own
// reading. Any pass takes it up; the journal's replay gives it as the live
// pass had it.
void give_line_time(const TimeStamp& line);

// While on, passes neither sound the speaker nor push the screen to the
// terminal: the journal's keys are replayed at start-up.
void set_replaying(bool on);

// Forgets the runs before, as a new process would.
void main_loop_reset();

// One pass of the loop: follows the terminal's size and the finish trigger,
// runs each impulse of the trigger as a pass of its own at its own clock
// reading (key::trigger, recorded as Tab), then reads the clock and at most
// one key, journals the key, then runs them. A key or an impulse that could
// not be journaled is followed by a working save.
void main_loop_pass();

// Start-up: a warning that stands (the journal is off or not begun yet, the
// folder is not locked) waits on the message line for the first key, after
// the start-up message; at_once draws it over that message now.
void prepare_standing_warning(bool at_once);

// Passes until an ending or until the keyboard is gone; returns the exit status.
int run_main_loop();
