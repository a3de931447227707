// The four beep queues and the speaker: short beeps sound one tick, long ones
// ten, and every beep is followed by at least one silent tick.
#pragma once

enum class Beep { short_high, long_high, short_low, long_low };

// Queues one beep when beep_level is at least min_level.
void queue_beep(Beep kind, int min_level);

// Once per tick: ends a sounding tone, waits out beep_hold, or starts the next
// queued beep.
void beeper_step();

void beeper_reset();
