// Whole-screen redraws.
#include "control/screen_redraw.hpp"

#include "control/fatal_error.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"
#include "screen/help_view.hpp"
#include "screen/list_view.hpp"

void redraw_screen() {
    hide_cursor();
    draw_frame();
    draw_column_heads();
    draw_key_line();
    switch (race.view_mode) {
    case VIEW_LIST:
        scroll_list_to_cursor();
        draw_list_page();
        break;
    case VIEW_FINISH:
        scroll_finish_to_cursor();
        draw_finish_page();
        break;
    case VIEW_HELP:
        clamp_help_top();
        draw_help_page();
        break;
    default: internal_error();
    }
    show_message(race.sticky_message);
}

void switch_screen_height() {
    hide_cursor();
    switch_text_mode();
    redraw_screen();
    show_text_mode_message();
}
