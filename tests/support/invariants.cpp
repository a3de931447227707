// The rules a race in memory keeps after every pass.
#include "support/invariants.hpp"

#include "core/race_state.hpp"

namespace {

bool in_tables(int16_t at) { return at >= 0 && at < participant_slots; }

// On the start list is any start time but "none": a start time read from the
// file wraps like every 32-bit time and may come out negative.
bool listed(int16_t n) { return race.participants[n].start_time != no_time; }

// Each entrant on the list exactly once among the first participant_count slots.
bool holds_every_entrant_once(const int16_t* order) {
    bool seen[participant_slots] = {};
    for (int k = 0; k < race.participant_count; ++k) {
        int16_t n = order[k];
        if (!in_tables(n) || seen[n] || !listed(n)) return false;
        seen[n] = true;
    }
    return true;
}

}  // namespace

std::string broken_invariant() {
    if (race.finish_count < 0 || race.finish_count > finish_log_capacity) return "finish count";
    if (race.participant_count < 0 || race.participant_count > participant_slots)
        return "entrant count";
    for (int16_t at : {race.list_cursor, race.list_top, race.finish_cursor, race.finish_top})
        if (!in_tables(at)) return "a cursor or top outside the tables";
    if (race.editing_entry != -1 && race.editing_entry != race.finish_cursor)
        return "the open edit is not on the cursor entry";
    if (race.typed_time[0] != 0 && race.confirm_mode != CONFIRM_EDITING &&
        race.confirm_mode != CONFIRM_INSERT)
        return "a typed time outlives its edit or question";

    // A number is committed once both digits are in and its edit is closed;
    // committed numbers alone make duplicates, in all 100 entries.
    int committed_with[participant_slots] = {};
    bool committed[finish_log_capacity] = {};
    for (int16_t i = 0; i < finish_log_capacity; ++i) {
        int16_t number = race.finish_log[i].number;
        committed[i] = i != race.editing_entry && in_tables(number);
        if (committed[i]) ++committed_with[number];
    }
    for (int16_t i = 0; i < finish_log_capacity; ++i) {
        const FinishEntry& entry = race.finish_log[i];
        bool twice = committed[i] && committed_with[entry.number] > 1;
        if ((entry.duplicate == flag_set) != twice || (entry.duplicate != 0 && !twice))
            return "duplicate flag of entry " + std::to_string(i);
        if (i < race.finish_count ? entry.time < 0 : entry.time != no_time)
            return i < race.finish_count ? "a recorded finish without a time"
                                         : "a time beyond the recorded finishes";
    }

    int on_list = 0;
    for (int16_t n = 0; n < participant_slots; ++n) on_list += listed(n) ? 1 : 0;
    if (on_list != race.participant_count) return "entrant count against the start times";
    for (const int16_t* order : {race.view_order, race.list_order, race.start_order})
        if (!holds_every_entrant_once(order))
            return "an order list does not hold every entrant once";

    if (race.view_mode != VIEW_LIST && race.view_mode != VIEW_HELP &&
        !(race.measuring && race.view_mode == VIEW_FINISH))
        return "view " + std::to_string(race.view_mode) + (race.measuring ? "" : " at rest");
    return "";
}
