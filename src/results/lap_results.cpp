// Lap results: ride times and finish times from the finish log, the running
// totals, and competition placings (1, 2, 2, 4) with the tie mark, overall and
// within each category, for the lap just stopped and for the totals.
#include "results/lap_results.hpp"

#include "core/race_state.hpp"
#include "core/wrap.hpp"

static bool valid_number(int number) { return number >= 0 && number < participant_slots; }

// Categories are told apart exactly as typed: "Muzi" and "MUZI" are two
// categories here, although the list sorts them together.
bool same_category(const Participant& a, const Participant& b) {
    for (int i = 0; i < category_width; ++i) {
        if (a.category[i] != b.category[i]) return false;
        if (a.category[i] == 0) return true;
    }
    return true;
}

// Counts of entries and rows, held inside the tables whatever a restored
// snapshot or a half-finished edit left in them.
static int finish_entries(const RaceState& state) {
    int n = state.finish_count;
    return n < 0 ? 0 : n > finish_log_capacity ? finish_log_capacity : n;
}

static int listed_rows(const RaceState& state) {
    int n = state.participant_count;
    return n < 0 ? 0 : n > participant_slots ? participant_slots : n;
}

struct Placing {
    int16_t overall = 1;
    int16_t category = 1;
};

// One competitor's time against another's. Counting goes on after the tie
// mark, so the result does not depend on the order of the competitors.
static void count_against(Placing& placing, int32_t own_time, const Participant& own,
                          int32_t other_time, const Participant& other, bool is_self) {
    bool same = same_category(own, other);
    if (other_time < own_time) {
        ++placing.overall;
        if (same) ++placing.category;
    } else if (other_time == own_time && !is_self) {
        if (placing.overall < tied_placing) placing.overall += tied_placing;
        if (same && placing.category < tied_placing) placing.category += tied_placing;
    }
}

void compute_results_of(RaceState& state) {
    const int lap = state.lap_count;
    if (lap < 1 || lap > lap_limit) return;
    const int entries = finish_entries(state);
    const int rows = listed_rows(state);

    for (Participant& p : state.participants) {
        p.lap_time[lap] = no_time;
        p.place[lap] = 0;
        p.category_place[lap] = 0;
        p.finish_time = no_time;
    }

    // An entry without a usable number is left out rather than written
    // somewhere outside the table.
    for (int i = 0; i < entries; ++i) {
        const FinishEntry& entry = state.finish_log[i];
        if (!valid_number(entry.number)) continue;
        Participant& p = state.participants[entry.number];
        p.lap_time[lap] = wrap_sub(entry.time, p.start_time);
        p.finish_time = entry.time;
    }

    for (int i = 0; i < entries; ++i) {
        int own_number = state.finish_log[i].number;
        if (!valid_number(own_number)) continue;
        Participant& own = state.participants[own_number];
        Placing placing;
        for (int j = 0; j < entries; ++j) {
            int other_number = state.finish_log[j].number;
            if (!valid_number(other_number)) continue;
            const Participant& other = state.participants[other_number];
            count_against(placing, own.lap_time[lap], own, other.lap_time[lap], other, j == i);
        }
        own.place[lap] = placing.overall;
        own.category_place[lap] = placing.category;
    }

    // One missed lap takes the entrant out of the totals for the rest of the
    // race. A number that is not on the list this lap misses it too: a rider
    // added or renumbered between laps must not lead on the later laps alone.
    bool listed[participant_slots] = {};
    for (int k = 0; k < rows; ++k) {
        int number = state.view_order[k];
        if (valid_number(number)) listed[number] = true;
    }
    for (int number = 0; number < participant_slots; ++number) {
        Participant& p = state.participants[number];
        if (!listed[number]) {
            p.lap_time[0] = no_time;
            p.place[0] = 0;
            p.category_place[0] = 0;
            continue;
        }
        if (p.lap_time[0] < 0) continue;
        p.lap_time[0] = p.lap_time[lap] >= 0 ? wrap_add(p.lap_time[0], p.lap_time[lap]) : no_time;
    }

    for (int k = 0; k < rows; ++k) {
        int own_number = state.view_order[k];
        if (!valid_number(own_number)) continue;
        Participant& own = state.participants[own_number];
        if (own.lap_time[0] < 0) {
            own.place[0] = 0;
            own.category_place[0] = 0;
            continue;
        }
        Placing placing;
        for (int m = 0; m < rows; ++m) {
            int other_number = state.view_order[m];
            if (!valid_number(other_number)) continue;
            const Participant& other = state.participants[other_number];
            if (other.lap_time[0] < 0) continue;
            count_against(placing, own.lap_time[0], own, other.lap_time[0], other, m == k);
        }
        own.place[0] = placing.overall;
        own.category_place[0] = placing.category;
    }
}

void compute_results() { compute_results_of(race); }

void place_times(const RaceState& state, const int32_t (&times)[participant_slots],
                 int16_t (&overall)[participant_slots], int16_t (&category)[participant_slots]) {
    for (int own = 0; own < participant_slots; ++own) {
        overall[own] = 0;
        category[own] = 0;
        if (times[own] < 0) continue;
        Placing placing;
        for (int other = 0; other < participant_slots; ++other) {
            if (times[other] < 0) continue;
            count_against(placing, times[own], state.participants[own], times[other],
                          state.participants[other], other == own);
        }
        overall[own] = placing.overall;
        category[own] = placing.category;
    }
}

void compute_provisional_results(const RaceState& now, RaceState& out,
                                 bool (&finished)[participant_slots]) {
    out = now;
    for (bool& f : finished) f = false;
    int kept = 0;
    const int entries = finish_entries(now);
    for (int i = 0; i < entries; ++i) {
        const FinishEntry& entry = now.finish_log[i];
        if (entry.time == no_time || !valid_number(entry.number)) continue;
        if (now.participants[entry.number].start_time == no_time || finished[entry.number])
            continue;
        finished[entry.number] = true;
        out.finish_log[kept++] = entry;
    }
    for (int i = kept; i < finish_log_capacity; ++i) out.finish_log[i] = FinishEntry{};
    out.finish_count = static_cast<int16_t>(kept);
    compute_results_of(out);
}
