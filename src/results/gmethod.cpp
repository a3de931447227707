// G-method start times. The leader takes the start time of the first rider
// on the start list; everyone else starts later by exactly their deficit on
// the totals, and riders without a total go off with the slowest one.
#include "results/gmethod.hpp"

#include <cstdint>

#include "core/race_state.hpp"
#include "core/wrap.hpp"
#include "results/sorting.hpp"

static bool valid_number(int number) { return number >= 0 && number < participant_slots; }

static int listed_rows() {
    int n = race.participant_count;
    return n < 0 ? 0 : n > participant_slots ? participant_slots : n;
}

void apply_gmethod() {
    const int rows = listed_rows();
    if (rows == 0) return;

    int32_t best = INT32_MAX;
    int32_t worst = 0;  // a missing total (-1) never counts as the slowest
    for (int k = 0; k < rows; ++k) {
        int number = race.view_order[k];
        if (!valid_number(number)) continue;
        int32_t total = race.participants[number].lap_time[0];
        if (total >= 0 && total < best) best = total;
        if (total > worst) worst = total;
    }
    if (best == INT32_MAX) best = 0;

    int first = race.list_order[0];
    int32_t ref = valid_number(first) ? race.participants[first].list_start_time : 0;

    // Restored totals can be anything, so the sums wrap rather than overflow.
    for (int k = 0; k < rows; ++k) {
        int number = race.view_order[k];
        if (!valid_number(number)) continue;
        Participant& p = race.participants[number];
        int32_t behind = p.lap_time[0] >= 0 ? p.lap_time[0] : worst;
        p.start_time = wrap_sub(wrap_add(ref, behind), best);
    }

    sort_view(SORT_START_TIME);
    for (int k = 0; k < rows; ++k) race.start_order[k] = race.view_order[k];
}

void restore_list_starts() {
    const int rows = listed_rows();
    for (int k = 0; k < rows; ++k) {
        int number = race.view_order[k];
        if (valid_number(number))
            race.participants[number].start_time = race.participants[number].list_start_time;
    }
    for (int k = 0; k < rows; ++k) {
        race.start_order[k] = race.list_order[k];
        race.view_order[k] = race.list_order[k];
    }
}
