// Whole-screen redraws.
#include "control/screen_redraw.hpp"

#include "control/fatal_error.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "platform/platform.hpp"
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

static constexpr const char* too_small_notice =
    "Okno terminalu je male, potrebuji aspon 80 x 25 znaku.";

void redraw_screen() {
    hide_cursor();
    // Measuring goes on meanwhile: the race is drawn once the window has grown.
    if (platform::console_too_small()) {
        platform::console_show_notice(too_small_notice);
        return;
    }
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

static void finish_screen_height_switch() {
    redraw_screen();
    show_text_mode_message();
}

void switch_screen_height() {
    hide_cursor();
    switch_text_mode();
    if (!platform::console_mode_pending()) finish_screen_height_switch();
}

void follow_console() {
    switch (platform::console_poll()) {
    case platform::console_resized: redraw_screen(); break;
    case platform::console_mode_set: finish_screen_height_switch(); break;
    default: return;
    }
    race.tick_forced = flag_set;  // the clock fields of the header too
    place_cursor();
}
