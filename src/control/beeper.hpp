// The speaker, driven from the beep queues: short beeps sound one tick, long
// ones ten.
#pragma once

#include <cstdint>

// Ticks are at least this far apart; a beep's length is counted in them.
inline constexpr int32_t tick_ms = 50;

// Once per tick: ends a tone whose ticks have passed, waits out beep_hold,
// or starts the next queued beep.
void beeper_step();

// A tone sounds, waits out beep_hold or is queued.
bool beeper_busy();

// Milliseconds from now_ms to the tick the beeper needs next: the end of
// the tone that sounds, 0 for the next tick while a beep waits out
// beep_hold or is queued, -1 for none. A tone's ticks are counted by the
// clock, so the loop may sleep through those in between.
int32_t beeper_ms_until_due();
