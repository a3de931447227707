// The operator's tidy-up before a stop, through the real main loop.
#include "support/race_operator.hpp"

#include <set>

#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

// Replays an operator's clean-up by reading the race state and pressing keys through the harness.
// The whole matching of finishes to entrants is worked out before the first digit is typed, so a
// failed match enters no numbers. The race state is read afresh between key presses, since they
// move the cursor.
int riders_started() {
    int started = 0;
    for (int k = 0; k < race.participant_count; ++k)
        started += race.participants[race.start_order[k]].start_time <= lap_tenths() ? 1 : 0;
    return started;
}

bool tidy_up_and_stop(std::vector<int>& riders) {
    riders.clear();
    if (!race.measuring) return false;
    if (race.confirm_mode != CONFIRM_NONE) harness::press(key::esc);
    if (race.view_mode == VIEW_HELP) harness::press(key::esc);
    if (race.view_mode == VIEW_LIST) harness::press(key::f2);
    harness::press(key::home);  // closes an open edit
    std::set<int> used;
    for (int i = 0; i < race.finish_count; ++i) {
        int chosen = -1;
        // Takes the first unused entrant in start order who had started by this finish; a start
        // equal to the finish time counts.
        for (int k = 0; k < race.participant_count && chosen < 0; ++k) {
            int n = race.start_order[k];
            if (!used.count(n) && race.participants[n].start_time <= race.finish_log[i].time)
                chosen = n;
        }
        if (chosen < 0) return false;
        used.insert(chosen);
        riders.push_back(chosen);
    }
    // Two digits each, so 7 goes in as 0 and 7.
    for (int n : riders) harness::type({char('0' + n / 10), char('0' + n % 10)});
    for (;;) {
        // Entries from finish_count on have no finish yet.
        if (race.finish_cursor >= race.finish_count &&
            race.finish_log[race.finish_cursor].number != no_number)
            harness::press(key::del);
        if (race.finish_cursor >= row_count() - 1) break;
        harness::press(key::down);
    }
    harness::press(key::up);  // closes the last edit
    harness::press(key::f9);
    harness::press('A');
    return true;
}
