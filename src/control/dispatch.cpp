// Key dispatch.
#include "control/dispatch.hpp"

#include "control/key_table.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "platform/key_codes.hpp"
#include "screen/frame.hpp"

void dispatch(int code) {
    if (code == key::none) return;
    hide_cursor();
    if (const KeyRow* row = find_key_row(present_key_state(), code)) row->run(code);
    // One entry's number or time can raise or lift the doubt of another's ride.
    redraw_changed_doubts();
    if (!race.program_ended) place_cursor();
}
