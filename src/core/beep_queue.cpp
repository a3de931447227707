// Beep queues.
#include "core/beep_queue.hpp"

#include <cstdint>

#include "core/race_state.hpp"

// Pending beeps are four counters in race, so a queued beep is only a count, with no record of
// when it was asked for. Queuing and taking both go through queue_of, whose reference lets them
// change the counter in place.
static int16_t& queue_of(Beep kind) {
    switch (kind) {
    case Beep::short_high: return race.beeps_short_high;
    case Beep::long_high: return race.beeps_long_high;
    case Beep::short_low: return race.beeps_short_low;
    case Beep::long_low: break;
    }
    return race.beeps_long_low;
}

void queue_beep(Beep kind, int min_level) {
    int16_t& queue = queue_of(kind);
    // At INT16_MAX a further beep is dropped, so the counter cannot overflow.
    if (race.beep_level >= min_level && queue < INT16_MAX) ++queue;
}

bool take_queued_beep(Beep& kind) {
    static const Beep order[] = {Beep::short_high, Beep::long_high, Beep::short_low,
                                 Beep::long_low};
    for (Beep candidate : order) {
        int16_t& queue = queue_of(candidate);
        if (queue <= 0) continue;
        --queue;
        kind = candidate;
        return true;
    }
    return false;
}

void beeper_reset() {
    race.beeps_short_high = race.beeps_long_high = 0;
    race.beeps_short_low = race.beeps_long_low = 0;
    race.tone_on = 0;
    race.tone_ticks = 0;
    race.tone_started_ms = 0;
    race.beep_hold = 0;
}
