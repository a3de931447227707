// Key dispatch.
#include "control/dispatch.hpp"

#include "control/key_table.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "platform/key_codes.hpp"
#include "screen/frame.hpp"

// A first digit of the start list view waits for the second or Enter;
// Tab, also the trigger's, records a finish meanwhile.
static bool keeps_list_digit(int code) {
    return code == key::tab || code == key::enter || (code >= '0' && code <= '9');
}

void dispatch(int code) {
    if (code == key::none) return;
    hide_cursor();
    if (!keeps_list_digit(code)) race.list_digit = -1;
    if (const KeyRow* row = find_key_row(present_key_state(), code)) row->run(code);
    // One entry's number or time can raise or lift the doubt of another's ride.
    redraw_changed_doubts();
    if (!race.program_ended) place_cursor();
}
