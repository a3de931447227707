// Key dispatch.
#include "control/dispatch.hpp"

#include "control/fatal_error.hpp"
#include "control/race_control.hpp"
#include "control/screen_redraw.hpp"
#include "core/race_state.hpp"
#include "measuring/corrections.hpp"
#include "measuring/finish_recording.hpp"
#include "platform/key_codes.hpp"
#include "results/result_keys.hpp"
#include "screen/frame.hpp"
#include "screen/help_view.hpp"
#include "screen/list_view.hpp"

static void answer_question(int code) {
    if (race.confirm_mode >= CONFIRM_DELETE && race.confirm_mode <= CONFIRM_EDITING) {
        correction_answer(code);
    } else {
        race_control_answer(code);
    }
}

// F1, U, P, F9 and Ctrl-F10, taken in the start list and finish views.
static bool common_key(int code) {
    switch (code) {
    case key::f1: open_help(); return true;
    case 'U':
    case 'u': save_on_request(); return true;
    case 'P':
    case 'p': next_beep_level(); return true;
    case key::f9:
        if (race.measuring) {
            stop_request();
        } else {
            start_lap();
        }
        return true;
    case key::ctrl_f10: interrupt_question(); return true;
    default: return false;
    }
}

static void list_view_command(int code) {
    if (list_view_key(code)) return;
    if (race.measuring && (code == key::ins || code == key::f2)) {
        list_measuring_key(code);
        return;
    }
    if (sort_key(code)) return;
    if (race.measuring) return;
    switch (code) {
    case key::ctrl_g:
    case key::ctrl_n: gmethod_key(code); break;
    case key::f10: end_question(); break;
    case key::esc: quick_exit_request(); break;
    default: break;
    }
}

// The view the help was opened from comes back whole, scrolled for the
// screen height it has now: O may have been pressed in the help view.
static void leave_help() {
    if (race.view_mode != VIEW_LIST && race.view_mode != VIEW_FINISH) internal_error();
    redraw_screen();
}

void dispatch(int code) {
    if (code == key::none) return;
    hide_cursor();
    if (code == key::tab) {
        record_finish();
    } else if (race.confirm_mode != CONFIRM_NONE) {
        answer_question(code);
    } else if ((race.view_mode == VIEW_LIST || race.view_mode == VIEW_FINISH) && common_key(code)) {
        // taken
    } else if (code == 'O' || code == 'o') {
        switch_screen_height();
    } else if (race.view_mode == VIEW_LIST) {
        list_view_command(code);
    } else if (race.view_mode == VIEW_FINISH) {
        if (!correction_key(code)) finish_view_key(code);
    } else if (race.view_mode == VIEW_HELP) {
        if (help_view_key(code)) leave_help();
    }
    if (!race.program_ended) place_cursor();
}
