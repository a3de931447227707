// Countdown strips and beeps, and the start list's cursor following the starts.
#include "control/countdown.hpp"

#include "core/beep_queue.hpp"
#include "core/countdown_stage.hpp"
#include "core/race_state.hpp"
#include "core/wrap.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"

// Redraws the strips and queues the beeps of the coming starts, and moves the list cursor on as
// starts pass. The strips and beeps are worked out afresh from each row's stage, while
// follow_starts() remembers in race.starts_followed, in tenths since the race start, how far it
// has come. It works in any view, but draws only in the start list.
bool countdowns_followed() {
    if (!race.measuring) return false;
    return race.view_mode == VIEW_LIST || (race.view_mode == VIEW_FINISH && race.finish_countdown);
}

void refresh_countdowns() {
    bool strips_shown = race.view_mode == VIEW_LIST;
    int best = 0;
    for (int row = 0; row < race.participant_count && row < participant_slots; ++row) {
        int v = countdown_stage(row, false);
        if (strips_shown && v % 2 == 0)
            draw_list_row(static_cast<int16_t>(row), static_cast<int16_t>(v / 2));
        // The highest stage up to 22 alone picks the beep: rows at 12 and 20 give one beep, for
        // 20.
        if (v <= 22 && v > best) best = v;
    }
    if (best == 22) {
        queue_beep(Beep::long_low, 2);
    } else if (best == 2 || best == 12 || best == 18 || best == 20) {
        queue_beep(Beep::short_low, 3);
    }
}

void follow_starts(int32_t now_ms) {
    if (!race.finish_countdown || !race.measuring) return;
    int32_t tenths = wrap_sub(now_ms, race.race_start_ms) / 100;
    if (race.starts_followed == follow_from_now) {
        race.starts_followed = tenths;
        return;
    }
    bool moved = false;
    bool page_moved = false;
    NextStart start;
    while (wrap_sub(tenths, race.starts_followed) > 0 &&
           next_start_after(race.starts_followed, start) &&
           wrap_sub(start.start_time, tenths) <= 0) {
        // Moved on before either continue, so the loop advances past starts that leave the cursor
        // alone. From 100 to 250, starts at 150 and 200 are followed and one at 300 waits.
        race.starts_followed = start.start_time;
        if (row_start_time(race.list_cursor) != start.start_time) continue;
        NextStart after;
        if (!next_start_after(start.start_time, after)) continue;
        moved = true;
        if (list_cursor_follow(after.row)) page_moved = true;
    }
    // A clock set back follows no start twice.
    if (wrap_sub(tenths, race.starts_followed) > 0) race.starts_followed = tenths;
    if (!moved || race.view_mode != VIEW_LIST) return;
    hide_cursor();
    if (page_moved) draw_list_page();
    place_cursor();
}
