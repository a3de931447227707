// G-method start times. The leader takes the start time of the first rider
// on the start list; everyone else starts later by exactly their deficit on
// the totals, and riders without a total go off with the slowest one. As a
// pursuit per category, each category has its own leader and slowest.
#include "results/gmethod.hpp"

#include <cstdint>

#include "core/race_state.hpp"
#include "core/wrap.hpp"
#include "results/lap_results.hpp"
#include "results/sorting.hpp"

static bool valid_number(int number) { return number >= 0 && number < participant_slots; }

static int listed_rows() {
    int n = race.participant_count;
    return n < 0 ? 0 : n > participant_slots ? participant_slots : n;
}

struct Field {
    int32_t best = INT32_MAX;
    int32_t worst = 0;  // a missing total (-1) never counts as the slowest
};

// The best and the worst total of the listed entrants, or of those in the
// category of `own` only.
static Field field_of(int rows, const Participant* own) {
    Field field;
    for (int k = 0; k < rows; ++k) {
        int number = race.view_order[k];
        if (!valid_number(number)) continue;
        const Participant& p = race.participants[number];
        if (own != nullptr && !same_category(*own, p)) continue;
        int32_t total = p.lap_time[0];
        if (total >= 0 && total < field.best) field.best = total;
        if (total > field.worst) field.worst = total;
    }
    if (field.best == INT32_MAX) field.best = 0;
    return field;
}

void apply_gmethod() {
    const int rows = listed_rows();
    if (rows == 0) return;
    const bool by_category = race.gmethod_by_category != 0;
    const Field whole = field_of(rows, nullptr);

    int first = race.list_order[0];
    int32_t ref = valid_number(first) ? race.participants[first].list_start_time : 0;

    // Restored totals can be anything, so the sums wrap rather than overflow.
    for (int k = 0; k < rows; ++k) {
        int number = race.view_order[k];
        if (!valid_number(number)) continue;
        Participant& p = race.participants[number];
        const Field field = by_category ? field_of(rows, &p) : whole;
        int32_t behind = p.lap_time[0] >= 0 ? p.lap_time[0] : field.worst;
        p.start_time = wrap_sub(wrap_add(ref, behind), field.best);
    }

    // The category leaders all go off at once, and equal gaps are common:
    // riders with one start time go in the start list's order, which a
    // restart reads again, not in whatever order the list view showed.
    if (by_category) order_of_listing();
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
