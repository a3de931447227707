// Whole-screen redraws.
#include "control/screen_redraw.hpp"

#include "control/fatal_error.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"
#include "screen/help_view.hpp"
#include "screen/list_view.hpp"

// The first shown row of the current view, for the screen height just read.
static void scroll_current_view() {
    switch (race.view_mode) {
    case VIEW_LIST: scroll_list_to_cursor(); break;
    case VIEW_FINISH: scroll_finish_to_cursor(); break;
    case VIEW_HELP: clamp_help_top(); break;
    default: internal_error();
    }
}

void redraw_screen() {
    hide_cursor();
    draw_frame();
    // Before the heading: the help heading shows the first and last line.
    scroll_current_view();
    draw_column_heads();
    draw_key_line();
    switch (race.view_mode) {
    case VIEW_LIST: draw_list_page(); break;
    case VIEW_FINISH: draw_finish_page(); break;
    default: draw_help_page(); break;
    }
    show_message(race.sticky_message);
}

void switch_screen_height() {
    hide_cursor();
    switch_text_mode();
    redraw_screen();
    show_text_mode_message();
}
