// Whole-screen redraws.
#include "control/screen_redraw.hpp"

#include "control/countdown.hpp"
#include "control/fatal_error.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/snapshot.hpp"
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
    if (race.screen_too_small) {
        if (!drawing_is_held()) platform::console_show_notice(too_small_notice);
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
    // The message stays: a key took the last one away already.
    show_message(message_shown());
}

void take_console_page() {
    race.screen_rows = static_cast<int16_t>(platform::console_screen_rows());
    race.screen_too_small = platform::console_too_small() ? flag_set : 0;
}

// What the redraw knows of the pass beside the race.
struct PageState {
    bool unjournaled = false;  // a change the journal could not take
    int switch_answer = 0;     // the replay's answer to an O
};
static PageState page;

void screen_redraw_reset() { page = PageState{}; }

bool take_unjournaled_page() {
    bool unjournaled = page.unjournaled;
    page.unjournaled = false;
    return unjournaled;
}

// The page as the terminal gives it now, into the race and the journal.
static void journal_page(int kind, const TimeStamp& at) {
    take_console_page();
    int16_t event = journal_console_event(kind, race.screen_rows, race.screen_too_small != 0);
    if (!journal_append(at, event) && journal_running()) page.unjournaled = true;
}

static void use_journaled_page(int event) {
    race.screen_rows = journal_event_rows(event);
    race.screen_too_small = journal_event_too_small(event) ? flag_set : 0;
}

static void finish_screen_height_switch() {
    redraw_screen();
    show_text_mode_message();
}

void answer_switch(int event) { page.switch_answer = event; }

void switch_screen_height() {
    hide_cursor();
    bool done = false;
    if (journal_replaying()) {
        // No answer journaled (the journal ends with this key): the page
        // stays as it was.
        if (page.switch_answer == 0) return;
        use_journaled_page(page.switch_answer);
        done = journal_event_kind(page.switch_answer) == JOURNAL_EVENT_SWITCHED;
    } else {
        switch_text_mode();
        done = !platform::console_mode_pending();
        journal_page(done ? JOURNAL_EVENT_SWITCHED : JOURNAL_EVENT_SWITCH_WAITS, take_time_stamp());
    }
    if (done) finish_screen_height_switch();
}

// A resize that changes the page's height says the new height, as O
// does: a terminal that gave the tall mode only after the wait for it, or
// a window made taller or shorter. Any other keeps the message shown.
static void follow(bool mode_set, int16_t rows_before) {
    if (mode_set || race.screen_rows != rows_before) {
        finish_screen_height_switch();
    } else {
        redraw_screen();
    }
    race.tick_forced = flag_set;  // the clock fields of the header too
    place_cursor();
}

void follow_console() {
    int change = platform::console_poll();
    if (change != platform::console_resized && change != platform::console_mode_set) return;
    bool mode_set = change == platform::console_mode_set;
    int16_t rows_before = race.screen_rows;
    // The starts up to the change are followed on the page before it, as
    // the replay follows them up to the change's reading.
    TimeStamp at = take_time_stamp();
    follow_starts(ms_between(race.time_base, at));
    journal_page(mode_set ? JOURNAL_EVENT_MODE_SET : JOURNAL_EVENT_RESIZED, at);
    follow(mode_set, rows_before);
    // What no journal holds is safe only once lapo.dat holds it.
    if (take_unjournaled_page()) save_snapshot(true);
}

void follow_journaled_console(int event, const TimeStamp& at) {
    int kind = journal_event_kind(event);
    if (kind != JOURNAL_EVENT_RESIZED && kind != JOURNAL_EVENT_MODE_SET) return;
    follow_starts(ms_between(race.time_base, at));
    int16_t rows_before = race.screen_rows;
    use_journaled_page(event);
    follow(kind == JOURNAL_EVENT_MODE_SET, rows_before);
}
