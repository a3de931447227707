// Countdown stages and beeps.
#include "control/countdown.hpp"

#include "control/beeper.hpp"
#include "core/race_state.hpp"
#include "core/wrap.hpp"
#include "screen/list_view.hpp"

int countdown_stage_at(int row, int32_t ms) {
    if (row < 0 || row >= participant_slots) return 0;
    int number = race.view_order[row];
    if (number < 0 || number >= participant_slots) return 0;
    int32_t start = race.participants[number].start_time;
    int32_t tenths = wrap_sub(ms, race.race_start_ms) / 100;
    int32_t x = wrap_add(wrap_sub(tenths, start), 110) / 10;
    if (x < 0) return 0;
    if (x > 11) return 12;
    return x;
}

int countdown_stage(int row, bool current_only) {
    int current = countdown_stage_at(row, race.now_ms);
    if (current_only) return 2 * current;
    int previous = countdown_stage_at(row, race.last_tick_ms);
    return 2 * current + (current == previous ? 1 : 0);
}

void refresh_countdowns() {
    int best = 0;
    for (int row = 0; row < race.participant_count && row < participant_slots; ++row) {
        int v = countdown_stage(row, false);
        if (v % 2 == 0) draw_list_row(static_cast<int16_t>(row), static_cast<int16_t>(v / 2));
        if (v <= 22 && v > best) best = v;
    }
    if (best == 22) {
        queue_beep(Beep::long_low, 2);
    } else if (best == 2 || best == 12 || best == 18 || best == 20) {
        queue_beep(Beep::short_low, 3);
    }
}
