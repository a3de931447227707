// The speaker, driven from the beep queues: short beeps sound one tick, long
// ones ten.
#pragma once

// Once per tick: ends a sounding tone, waits out beep_hold, or starts the next
// queued beep.
void beeper_step();

// A tone sounds, waits out beep_hold or is queued: the beeper needs every
// tick, 50 ms apart, to keep the beep lengths.
bool beeper_busy();
