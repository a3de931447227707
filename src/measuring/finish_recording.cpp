// Tab records a finish in every view and state, so no rider is lost while
// the operator is busy elsewhere; the finish view's keys type numbers into
// the two-cell number field and move through the log.
#include "measuring/finish_recording.hpp"

#include "core/beep_queue.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "platform/key_codes.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"

static constexpr uint8_t units_cell = 255;
static constexpr uint8_t tens_cell = 0;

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

// ---- Number cell ----------------------------------------------------------

static int16_t& cursor_number() { return race.finish_log[race.finish_cursor].number; }

static bool is_complete(int v) { return v >= 0 && v < 100; }
static bool is_pending(int v) { return v >= 100; }
// The tens digit of a half-typed number; restored data above 109 stays a digit.
static int pending_digit(int v) { return (v - 100) % 10; }

static int16_t tens_only(int tens) { return static_cast<int16_t>(tens == 0 ? -1 : 100 + tens); }

static void redraw_cursor_row() { draw_finish_row(race.finish_cursor); }

// Closes the edit and moves on; the cell goes back to tens only if the row changed.
static void close_and_step_down() {
    end_number_edit();
    if (finish_cursor_down()) race.at_units_digit = tens_cell;
}

static void digit_key(int d) {
    begin_number_edit();
    int16_t& number = cursor_number();
    int v = number;
    if (race.at_units_digit == tens_cell) {
        number = static_cast<int16_t>(is_complete(v) ? 10 * d + v % 10 : 100 + d);
        redraw_cursor_row();
        race.at_units_digit = units_cell;
        return;
    }
    if (v < 0) {
        number = static_cast<int16_t>(d);
    } else if (is_complete(v)) {
        number = static_cast<int16_t>(10 * (v / 10) + d);
    } else {
        number = static_cast<int16_t>(10 * pending_digit(v) + d);
    }
    end_number_edit();
    finish_cursor_down();
    race.at_units_digit = tens_cell;
}

static void space_key() {
    begin_number_edit();
    int16_t& number = cursor_number();
    int v = number;
    if (race.at_units_digit == tens_cell) {
        number = static_cast<int16_t>(is_complete(v) ? v % 10 : -1);
        redraw_cursor_row();
        race.at_units_digit = units_cell;
        return;
    }
    if (is_complete(v)) number = tens_only(v / 10);
    close_and_step_down();
}

static void backspace_key() {
    if (race.at_units_digit == units_cell) {
        begin_number_edit();
        int16_t& number = cursor_number();
        int v = number;
        number = is_complete(v) ? tens_only(v % 10) : static_cast<int16_t>(-1);
        redraw_cursor_row();
        race.at_units_digit = tens_cell;
        return;
    }
    // On the tens cell it steps back and deletes the previous entry's units digit.
    end_number_edit();
    if (!finish_cursor_up()) return;
    begin_number_edit();
    int16_t& number = cursor_number();
    if (is_complete(number)) number = tens_only(number / 10);
    redraw_cursor_row();
    race.at_units_digit = units_cell;
}

static void enter_key() {
    begin_number_edit();
    int16_t& number = cursor_number();
    if (is_pending(number)) number = static_cast<int16_t>(pending_digit(number));
    close_and_step_down();
}

static void delete_key() {
    begin_number_edit();
    cursor_number() = -1;
    redraw_cursor_row();
    race.at_units_digit = tens_cell;
    show_message("Vymazani zadavaneho cisla.");
}

// ---- Moving through the log -------------------------------------------------

static int jump_limit() { return race.screen_rows - 5; }

static bool needs_attention(int16_t i) { return (entry_status(i) & ST_ATTENTION) != 0; }

static void jump_back() {
    end_number_edit();
    for (int k = 0; k < jump_limit(); ++k) {
        if (race.finish_cursor <= 0) break;
        --race.finish_cursor;
        if (needs_attention(race.finish_cursor)) break;
    }
    if (race.finish_cursor < race.finish_top) race.finish_top = race.finish_cursor;
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na predchozi nezadane nebo chybne zadane cislo.");
}

static void jump_forward() {
    end_number_edit();
    int last = row_count() - 1;
    for (int k = 0; k < jump_limit(); ++k) {
        if (race.finish_cursor >= last) break;
        ++race.finish_cursor;
        if (needs_attention(race.finish_cursor)) break;
    }
    if (race.finish_cursor > race.finish_top + race.screen_rows - 5)
        race.finish_top = static_cast<int16_t>(race.finish_cursor - race.screen_rows + 5);
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na nasledujici nezadane nebo chybne zadane cislo.");
}

static void go_first() {
    end_number_edit();
    race.finish_cursor = 0;
    race.finish_top = 0;
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na prvni zaznamenany cas dojezdu.");
}

static void go_last_finish() {
    end_number_edit();
    race.finish_cursor = static_cast<int16_t>(race.finish_count > 0 ? race.finish_count - 1 : 0);
    int top = race.finish_cursor - (race.screen_rows - 5);
    race.finish_top = static_cast<int16_t>(top < 0 ? 0 : top);
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na posledni zaznamenany cas dojezdu.");
}

static void left_key() {
    if (race.at_units_digit == units_cell) {
        race.at_units_digit = tens_cell;
        return;
    }
    end_number_edit();
    if (finish_cursor_up()) race.at_units_digit = units_cell;
}

static void right_key() {
    if (race.at_units_digit == tens_cell) {
        race.at_units_digit = units_cell;
        return;
    }
    close_and_step_down();
}

// Two riders who crossed close together and were typed the wrong way round:
// the numbers change places, the times stay.
static void exchange_previous_two() {
    int16_t c = race.finish_cursor;
    if (c >= 2) {
        FinishEntry& a = race.finish_log[c - 1];
        FinishEntry& b = race.finish_log[c - 2];
        int16_t number = a.number;
        uint8_t duplicate = a.duplicate;
        a.number = b.number;
        a.duplicate = b.duplicate;
        b.number = number;
        b.duplicate = duplicate;
        draw_finish_row(static_cast<int16_t>(c - 1));
        draw_finish_row(static_cast<int16_t>(c - 2));
    }
    show_message("Prohozeni predchozich dvou cisel.");
}

// ---- Views ------------------------------------------------------------------

static bool finish_cursor_on_page() {
    return race.finish_cursor >= race.finish_top &&
           race.finish_cursor <= race.finish_top + race.screen_rows - 5;
}

static bool list_cursor_on_page() {
    return race.list_cursor >= race.list_top &&
           race.list_cursor <= race.list_top + race.screen_rows - 5;
}

// The other view keeps its page; only a screen height changed meanwhile can
// have left its cursor off the screen, and then the page must follow it.
static void show_finish_view() {
    race.view_mode = VIEW_FINISH;
    if (!finish_cursor_on_page()) scroll_finish_to_cursor();
    draw_column_heads();
    draw_key_line();
    draw_finish_page();
}

static void show_list_view() {
    race.view_mode = VIEW_LIST;
    if (!list_cursor_on_page()) scroll_list_to_cursor();
    draw_column_heads();
    draw_key_line();
    draw_list_page();
    show_message("Zobrazeni seznamu startujicich ucastniku.");
}

// This view offers styles 0..4; style 5, chosen in the start list, is shown
// as it is until the next press.
static void next_row_style() {
    ++race.row_style;
    if (race.row_style >= 5) race.row_style = 0;
    draw_finish_page();
    show_message_num("Zvyrazneni radku typ ", static_cast<int16_t>(race.row_style + 1), "");
}

void finish_view_key(int code) {
    if (code >= '0' && code <= '9') {
        digit_key(code - '0');
        return;
    }
    switch (code) {
    case key::space: space_key(); break;
    case key::backspace: backspace_key(); break;
    case key::enter: enter_key(); break;
    case key::del: delete_key(); break;
    case key::ctrl_v: exchange_previous_two(); break;
    case key::up:
        end_number_edit();
        finish_cursor_up();
        break;
    case key::down:
        end_number_edit();
        finish_cursor_down();
        break;
    case key::left: left_key(); break;
    case key::right: right_key(); break;
    case key::page_up: jump_back(); break;
    case key::page_down: jump_forward(); break;
    case key::home: go_first(); break;
    case key::end: go_last_finish(); break;
    case key::f2: show_list_view(); break;
    case 'I':
    case 'i': next_row_style(); break;
    default: break;
    }
}

// ---- Start list view while measuring ---------------------------------------

// Ins: the rider under the list cursor is filed on the finish cursor's entry.
static void take_number_from_list() {
    if (race.list_cursor < 0 || race.list_cursor >= race.participant_count) {
        // Rows past the entrants exist only because finishes outnumber them;
        // their view_order slot holds no entrant to file.
        show_message("Na tomto radku neni zadny ucastnik.");
        return;
    }
    show_finish_view();
    begin_number_edit();
    cursor_number() = race.view_order[race.list_cursor];
    race.beep_hold = 2;
    show_message("Cislo dojeteho ucastnika vlozeno ze seznamu.");
    end_number_edit();
    if (finish_cursor_down()) race.at_units_digit = tens_cell;
}

void list_measuring_key(int code) {
    if (!race.measuring) return;
    if (code == key::ins) {
        take_number_from_list();
    } else if (code == key::f2) {
        show_finish_view();
        show_message("Zobrazeni pro mereni casu dojezdu ucastniku.");
    }
}
