// The finish view's keys with no question pending: start numbers typed into
// the two-cell number field, moving through the log, and the view's own
// display keys. None of them records a time: that is Tab's alone.
#include "measuring/finish_keys.hpp"

#include "core/race_state.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"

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

void number_digit(int key) {
    int d = key - '0';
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

void number_space() {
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

void number_backspace() {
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

void number_enter() {
    begin_number_edit();
    int16_t& number = cursor_number();
    if (is_pending(number)) number = static_cast<int16_t>(pending_digit(number));
    close_and_step_down();
}

void number_delete() {
    begin_number_edit();
    cursor_number() = -1;
    redraw_cursor_row();
    race.at_units_digit = tens_cell;
    show_message("Vymazani zadavaneho cisla.");
}

// ---- Moving through the log -------------------------------------------------

static bool needs_attention(int16_t i) { return (entry_status(i) & ST_ATTENTION) != 0; }

void jump_back() {
    end_number_edit();
    for (int k = 0; k < page_step(); ++k) {
        if (race.finish_cursor <= 0) break;
        --race.finish_cursor;
        if (needs_attention(race.finish_cursor)) break;
    }
    if (race.finish_cursor < race.finish_top) race.finish_top = race.finish_cursor;
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na predchozi nezadane nebo chybne zadane cislo.");
}

void jump_forward() {
    end_number_edit();
    int last = row_count() - 1;
    for (int k = 0; k < page_step(); ++k) {
        if (race.finish_cursor >= last) break;
        ++race.finish_cursor;
        if (needs_attention(race.finish_cursor)) break;
    }
    if (race.finish_cursor > last_on_page(race.finish_top))
        race.finish_top = static_cast<int16_t>(race.finish_cursor - page_step());
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na nasledujici nezadane nebo chybne zadane cislo.");
}

void finish_go_first() {
    end_number_edit();
    race.finish_cursor = 0;
    race.finish_top = 0;
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na prvni zaznamenany cas dojezdu.");
}

void finish_go_last() {
    end_number_edit();
    race.finish_cursor = static_cast<int16_t>(race.finish_count > 0 ? race.finish_count - 1 : 0);
    int top = race.finish_cursor - page_step();
    race.finish_top = static_cast<int16_t>(top < 0 ? 0 : top);
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Na posledni zaznamenany cas dojezdu.");
}

void finish_row_up() {
    end_number_edit();
    finish_cursor_up();
}

void finish_row_down() {
    end_number_edit();
    finish_cursor_down();
}

void finish_cell_left() {
    if (race.at_units_digit == units_cell) {
        race.at_units_digit = tens_cell;
        return;
    }
    end_number_edit();
    if (finish_cursor_up()) race.at_units_digit = units_cell;
}

void finish_cell_right() {
    if (race.at_units_digit == tens_cell) {
        race.at_units_digit = units_cell;
        return;
    }
    close_and_step_down();
}

// Two riders who crossed close together and were typed the wrong way round:
// the numbers change places, the times stay.
void exchange_previous_two() {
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

static bool list_cursor_on_page() {
    return race.list_cursor >= race.list_top && race.list_cursor <= last_on_page(race.list_top);
}

// The list keeps its page, unless a screen height changed meanwhile left
// its cursor off the screen.
void show_list_view() {
    race.view_mode = VIEW_LIST;
    // With the countdown beside the finishes the list comes back at the
    // next starter, whom the cursor then follows from start to start.
    if (race.finish_countdown && race.measuring) list_cursor_to_next_starter();
    if (!list_cursor_on_page()) scroll_list_to_cursor();
    draw_column_heads();
    draw_key_line();
    draw_list_page();
    show_message("Zobrazeni seznamu startujicich ucastniku.");
}

// This view offers styles 0..4; style 5, chosen in the start list, is shown
// as it is until the next press.
void finish_next_row_style() {
    ++race.row_style;
    if (race.row_style >= 5) race.row_style = 0;
    draw_finish_page();
    show_message_num("Zvyrazneni radku typ ", static_cast<int16_t>(race.row_style + 1), "");
}
