// The speaker.
#include "control/beeper.hpp"

#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "platform/platform.hpp"

// Each call does one thing, chosen by state kept in race: it counts down a sounding tone, else
// counts down beep_hold, else starts a queued beep.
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
    Beep kind;
    if (!take_queued_beep(kind)) return;
    bool high = kind == Beep::short_high || kind == Beep::long_high;
    bool longer = kind == Beep::long_high || kind == Beep::long_low;
    platform::speaker_tone_on(high ? 1000 : 300);
    // Set to 1, the next call counts it to 0 and ends the tone.
    race.tone_ticks = longer ? 10 : 1;
    race.tone_on = flag_set;
}

bool beeper_busy() {
    return race.tone_on != 0 || race.beep_hold > 0 || race.beeps_short_high > 0 ||
           race.beeps_long_high > 0 || race.beeps_short_low > 0 || race.beeps_long_low > 0;
}
