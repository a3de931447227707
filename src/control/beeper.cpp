// The speaker.
#include "control/beeper.hpp"

#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "core/wrap.hpp"
#include "platform/platform.hpp"

// Milliseconds the tone has still to sound; a clock set back ends it.
static int32_t tone_left_ms() {
    int32_t sounded = wrap_sub(race.now_ms, race.tone_started_ms);
    if (sounded < 0) return 0;
    // A long beep takes 10 ticks of 50 ms, 500 ms in all; 120 ms after its start 380 ms are left.
    int32_t left = wrap_sub(wrap_mul(race.tone_ticks, tick_ms), sounded);
    return left > 0 ? left : 0;
}

void beeper_step() {
    if (race.tone_on) {
        if (tone_left_ms() == 0) {
            platform::speaker_tone_off();
            race.tone_on = 0;
        }
        // Returning even when the tone has just ended puts the next beep off to a later call, so
        // two queued beeps don't run together.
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
    race.tone_ticks = longer ? 10 : 1;
    race.tone_started_ms = race.now_ms;
    race.tone_on = flag_set;
}

bool beeper_busy() {
    // A hold counts as busy even with empty queues, because only further calls of beeper_step()
    // count it down.
    return race.tone_on != 0 || race.beep_hold > 0 || race.beeps_short_high > 0 ||
           race.beeps_long_high > 0 || race.beeps_short_low > 0 || race.beeps_long_low > 0;
}

int32_t beeper_ms_until_due() {
    if (race.tone_on) return tone_left_ms();
    return beeper_busy() ? 0 : -1;
}
