// Countdown stages.
#include "core/countdown_stage.hpp"

#include "core/race_state.hpp"
#include "core/wrap.hpp"

// Works out from the start times, in tenths on the lap clock, which countdown stage a row is in
// and which start comes next. Rows reach their participant through race.view_order.
int32_t row_start_time(int row) {
    if (row < 0 || row >= participant_slots || row >= race.participant_count) return no_time;
    int number = race.view_order[row];
    if (number < 0 || number >= participant_slots) return no_time;
    return race.participants[number].start_time;
}

int countdown_stage_at(int row, int32_t ms) {
    if (row < 0 || row >= participant_slots) return 0;
    int number = race.view_order[row];
    if (number < 0 || number >= participant_slots) return 0;
    int32_t start = race.participants[number].start_time;
    int32_t tenths = wrap_sub(ms, race.race_start_ms) / 100;
    // Ten seconds before the start gives (-100 + 110) / 10 = 1, the start itself 11, and one
    // second later 12, the cap.
    int32_t x = wrap_add(wrap_sub(tenths, start), 110) / 10;
    if (x < 0) return 0;
    if (x > 11) return 12;
    return x;
}

int countdown_stage(int row, bool current_only) {
    int current = countdown_stage_at(row, race.now_ms);
    if (current_only) return 2 * current;
    int previous = countdown_stage_at(row, race.last_tick_ms);
    // Odd means unchanged since the last tick: stage 5 gives 10 when just entered, then 11.
    return 2 * current + (current == previous ? 1 : 0);
}

bool next_start_after(int32_t tenths, NextStart& next) {
    next = NextStart{};
    int32_t nearest = 0;
    for (int row = 0; row < race.participant_count && row < participant_slots; ++row) {
        int32_t start = row_start_time(row);
        if (start == no_time) continue;
        // By the wrapping difference, as the stages count.
        int32_t ahead = wrap_sub(start, tenths);
        // A start due exactly at tenths no longer counts as ahead.
        if (ahead <= 0) continue;
        // On equal starts the first row in view order stays in next.row.
        if (next.row >= 0 && ahead == nearest) {
            ++next.others;
        } else if (next.row < 0 || ahead < nearest) {
            nearest = ahead;
            next.row = row;
            next.others = 0;
            next.start_time = start;
        }
    }
    return next.row >= 0;
}
