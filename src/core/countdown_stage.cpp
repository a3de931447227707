// Countdown stages.
#include "core/countdown_stage.hpp"

#include "core/race_state.hpp"
#include "core/wrap.hpp"

// Finds the entrant behind a list row through view_order and places the lap clock relative to its
// start, with stage 0 for rows or numbers outside the tables.
int countdown_stage_at(int row, int32_t ms) {
    if (row < 0 || row >= participant_slots) return 0;
    int number = race.view_order[row];
    if (number < 0 || number >= participant_slots) return 0;
    int32_t start = race.participants[number].start_time;
    int32_t tenths = wrap_sub(ms, race.race_start_ms) / 100;
    // With start 600, tenths 550 gives 60 / 10 = stage 6; the start itself gives 11.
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
