// The four beep queues: what the race asks the speaker to sound, queued by
// whoever notices the event and played out by the beeper one tick at a time.
#pragma once

enum class Beep { short_high, long_high, short_low, long_low };

// Queues one beep when beep_level is at least min_level.
void queue_beep(Beep kind, int min_level);

// Takes the next queued beep, in the order short high, long high, short
// low, long low. False when all four queues are empty.
bool take_queued_beep(Beep& kind);

// Empties the queues and forgets any sounding tone.
void beeper_reset();
