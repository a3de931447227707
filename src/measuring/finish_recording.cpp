// Tab records a finish in every view and state, so no rider is lost while
// the operator is busy elsewhere; while measuring, the start list view opens
// the finish view or files the rider under its cursor there.
#include "measuring/finish_recording.hpp"

#include <cstdio>

#include "core/beep_queue.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "measuring/corrections.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"

static bool line_time_given = false;
static int32_t line_tenths = 0;

void give_line_tenths(int32_t tenths) {
    line_time_given = true;
    line_tenths = tenths;
}

void drop_line_time() { line_time_given = false; }

static LineFinishOutcome outcome = LINE_FINISH_NONE;

LineFinishOutcome line_finish_outcome() { return outcome; }

// The row a finish at this time takes: after every recorded finish that is
// not later, so the log stays in time order. A timer's line can be earlier
// than finishes recorded before it came (it waited while lapo was down, or
// Tab was pressed meanwhile).
static int16_t place_in_time(int32_t time) {
    int16_t place = race.finish_count;
    while (place > 0 && race.finish_log[place - 1].time > time) --place;
    return place;
}

// A finish from a timer's line that belongs between recorded ones gets a
// row of its own there, without a number, as an insertion does; the rows
// after it move down with their numbers. False when no row can move (the
// table is full to its end, or a number waits on its last row): the finish
// is then appended as Tab appends it.
static bool insert_line_finish(int16_t place, int32_t time) {
    if (finish_row_refusal() != nullptr) return false;
    open_finish_row(place);
    race.finish_log[place].time = time;
    // The cursor and an open edit stay with their entries.
    if (race.finish_cursor >= place) ++race.finish_cursor;
    if (race.editing_entry >= place) ++race.editing_entry;
    if (race.view_mode == VIEW_FINISH) {
        scroll_finish_to_cursor();
        draw_finish_page();
    }
    // A question about the cursor's entry names its row as it is now; the
    // warning waits for the answer.
    redraw_question();
    queue_beep(Beep::short_high, 1);
    char text[96];
    std::snprintf(text, sizeof text,
                  "Pozor ! Cil z cidla drive nez predchozi, vlozen jako %i. dojezd bez cisla !",
                  place + 1);
    show_or_hold_warning(text);
    return true;
}

void record_finish() {
    bool from_line = line_time_given;
    int32_t given = line_tenths;
    line_time_given = false;
    outcome = LINE_FINISH_NONE;
    if (!race.measuring) {
        show_message("Nelze zaznamenat dojezd, zavod nebyl odstartovan !");
        return;
    }
    if (race.finish_count >= finish_log_capacity) {
        show_message("Prekrocen maximalni pocet ucastniku, tj. 100 !");
        queue_beep(Beep::long_high, 1);
        return;
    }
    if (from_line && given < 0) {
        // The line belongs to no finish of this lap: a test of the timer
        // before the start, or the lap before.
        show_or_hold_warning("Pozor ! Cas z cidla je pred startem kola, dojezd nezaznamenan !");
        return;
    }
    bool out_of_order = false;
    if (from_line) {
        int16_t place = place_in_time(given);
        if (place < race.finish_count && insert_line_finish(place, given)) {
            outcome = LINE_FINISH_INSERTED;
            return;
        }
        out_of_order = place < race.finish_count;
    }
    int16_t i = race.finish_count;
    // With the wall clock set back past the lap start the lap clock reads
    // negative, and -1 is "no time": such a finish is kept at 0:00.0, before
    // every start, so the checks flag it and a time edit can move it.
    int32_t time = from_line ? given : lap_tenths();
    race.finish_log[i].time = time < 0 ? 0 : time;
    if (race.view_mode == VIEW_FINISH) draw_finish_row(i);
    // A number typed ahead for someone who has not started yet, or whose
    // ride would be doubted, is a warning the operator must hear at once.
    bool warned = (entry_status(i) & (ST_NOT_STARTED | ST_IMPLAUSIBLE)) != 0;
    queue_beep(warned ? Beep::long_high : Beep::short_high, 1);
    ++race.finish_count;
    outcome = LINE_FINISH_APPENDED;
    if (out_of_order) {
        outcome = LINE_FINISH_INSERTED;
        show_or_hold_warning("Pozor ! Cil z cidla drive nez predchozi, zapsan az na konec !");
    } else if (race.finish_count > race.participant_count) {
        show_message("Pozor ! Prekrocen zadany pocet ucastniku !");
    }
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
