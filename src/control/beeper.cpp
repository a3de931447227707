// Beep queues and the speaker.
#include "control/beeper.hpp"

#include "core/race_state.hpp"
#include "platform/platform.hpp"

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
    if (race.beep_level >= min_level && queue < INT16_MAX) ++queue;
}

void beeper_step() {
    if (race.tone_on) {
        if (--race.tone_ticks <= 0) {
            platform::speaker_tone_off();
            race.tone_on = 0;
        }
        return;
    }
    if (race.beep_hold > 0) {
        --race.beep_hold;
        return;
    }
    static const Beep order[] = {Beep::short_high, Beep::long_high, Beep::short_low,
                                 Beep::long_low};
    for (Beep kind : order) {
        int16_t& queue = queue_of(kind);
        if (queue <= 0) continue;
        --queue;
        bool high = kind == Beep::short_high || kind == Beep::long_high;
        bool longer = kind == Beep::long_high || kind == Beep::long_low;
        platform::speaker_tone_on(high ? 1000 : 300);
        race.tone_ticks = longer ? 10 : 1;
        race.tone_on = flag_set;
        return;
    }
}

void beeper_reset() {
    race.beeps_short_high = race.beeps_long_high = 0;
    race.beeps_short_low = race.beeps_long_low = 0;
    race.tone_on = 0;
    race.tone_ticks = 0;
    race.beep_hold = 0;
}
