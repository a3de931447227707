// Tab records a finish in every view and state, so no rider is lost while
// the operator is busy elsewhere; while measuring, the start list view opens
// the finish view or files the rider under its cursor there.
#include "measuring/finish_recording.hpp"

#include "core/beep_queue.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"

void record_finish() {
    if (!race.measuring) {
        show_message("Nelze zaznamenat dojezd, zavod nebyl odstartovan !");
        return;
    }
    if (race.finish_count >= finish_log_capacity) {
        show_message("Prekrocen maximalni pocet ucastniku, tj. 100 !");
        queue_beep(Beep::long_high, 1);
        return;
    }
    int16_t i = race.finish_count;
    // With the wall clock set back past the lap start the lap clock reads
    // negative, and -1 is "no time": such a finish is kept at 0:00.0, before
    // every start, so the checks flag it and a time edit can move it.
    int32_t time = lap_tenths();
    race.finish_log[i].time = time < 0 ? 0 : time;
    if (race.view_mode == VIEW_FINISH) draw_finish_row(i);
    // A number typed ahead for someone who has not started yet is a warning
    // the operator must hear at once.
    queue_beep(entry_status(i) & ST_NOT_STARTED ? Beep::long_high : Beep::short_high, 1);
    ++race.finish_count;
    if (race.finish_count > race.participant_count)
        show_message("Pozor ! Prekrocen zadany pocet ucastniku !");
}

// ---- Start list view while measuring ---------------------------------------

static bool finish_cursor_on_page() {
    return race.finish_cursor >= race.finish_top &&
           race.finish_cursor <= last_on_page(race.finish_top);
}

// The finish view keeps its page; only a screen height changed meanwhile can
// have left its cursor off the screen, and then the page must follow it.
static void show_finish_view() {
    race.view_mode = VIEW_FINISH;
    if (!finish_cursor_on_page()) scroll_finish_to_cursor();
    draw_column_heads();
    draw_key_line();
    draw_finish_page();
}

// Ins: the rider under the list cursor is filed on the finish cursor's entry.
void take_number_from_list() {
    if (race.list_cursor < 0 || race.list_cursor >= race.participant_count) {
        // Rows past the entrants exist only because finishes outnumber them;
        // their view_order slot holds no entrant to file.
        show_message("Na tomto radku neni zadny ucastnik.");
        return;
    }
    show_finish_view();
    begin_number_edit();
    race.finish_log[race.finish_cursor].number = race.view_order[race.list_cursor];
    race.beep_hold = 2;
    show_message("Cislo dojeteho ucastnika vlozeno ze seznamu.");
    end_number_edit();
    if (finish_cursor_down()) race.at_units_digit = tens_cell;
}

void open_finish_view() {
    show_finish_view();
    show_message("Zobrazeni pro mereni casu dojezdu ucastniku.");
}
