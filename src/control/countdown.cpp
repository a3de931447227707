// Countdown strips and beeps.
#include "control/countdown.hpp"

#include "core/beep_queue.hpp"
#include "core/countdown_stage.hpp"
#include "core/race_state.hpp"
#include "screen/list_view.hpp"

// Asks for the stage of each row, redraws a row when its stage is even, and turns the highest
// stage up to 22 into one beep request.
void refresh_countdowns() {
    int best = 0;
    for (int row = 0; row < race.participant_count && row < participant_slots; ++row) {
        int v = countdown_stage(row, false);
        if (v % 2 == 0) draw_list_row(static_cast<int16_t>(row), static_cast<int16_t>(v / 2));
        // Rows at stages 12 and 22 in one tick give only the long beep.
        if (v <= 22 && v > best) best = v;
    }
    if (best == 22) {
        queue_beep(Beep::long_low, 2);
    } else if (best == 2 || best == 12 || best == 18 || best == 20) {
        queue_beep(Beep::short_low, 3);
    }
}
