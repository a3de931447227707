// Start list view rows, page, scrolling and the commands of its keys.
#include "screen/list_view.hpp"

#include "core/clock.hpp"
#include "core/countdown_stage.hpp"
#include "core/race_state.hpp"
#include "core/time_format.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"

// Draws the start list page and moves its cursor. A row index leads through race.view_order to the
// entrant's number and from there to the participant shown. The key commands change
// race.list_cursor and race.list_top first and draw afterwards, because the drawing works out
// visibility and screen position from list_top. While drawing is held, the row and page functions
// return at once, but the cursor and page state still move. The lap columns follow race.shown_lap,
// where 0 stands for the totals.
static bool row_visible(int row) {
    return row >= race.list_top && row <= last_on_page(race.list_top);
}

static void put_blank_time() { put_format("%10.10s", ""); }

// A value above tied_placing carries a shared place: the offset is taken off and "-" follows the
// number instead of ".". Values below 1 print the blanks, which are as wide as the form plus its
// mark, so the columns stay aligned.
static void put_placing(int16_t value, const char* form, const char* blanks) {
    if (value > tied_placing) {
        put_format(form, value - tied_placing);
        put_text("-");
    } else if (value >= 1) {
        put_format(form, value);
        put_text(".");
    } else {
        put_text(blanks);
    }
}

void draw_list_row(int16_t row, int16_t strip_length) {
    if (drawing_is_held() || !row_visible(row) || row < 0 || row >= participant_slots) return;
    int number = race.view_order[row];
    // An entry outside the table falls back to number 0, so the index into participants stays in
    // range.
    if (number < 0 || number >= participant_slots) number = 0;
    const Participant& p = race.participants[number];
    platform::console_set_attribute(row_colour(row));
    platform::console_goto(1, row - race.list_top + 3);
    put_format("%3i. ", row + 1);
    if (!race.show_finish_times) {
        print_time(p.start_time);
    } else if (p.finish_time >= 0) {
        print_time(p.finish_time);
    } else {
        put_blank_time();
    }
    put_format("  [%2i]  ", number);
    // The extra zeroed byte ends the string even when the name fills all name_width characters.
    char name[name_width + 1] = {};
    for (int i = 0; i < name_width; ++i) name[i] = p.name[i];
    char category[category_width + 1] = {};
    for (int i = 0; i < category_width; ++i) category[i] = p.category[i];
    put_format("%-20.20s  ", name);
    put_format("%-13.13s  ", category);
    if (race.measuring) {
        // The length becomes a printf precision, and a negative precision would mean no limit, so
        // it is held to 0..12.
        int length = strip_length < 0 ? 0 : strip_length > 12 ? 12 : strip_length;
        put_format(" %.*s", length, countdown_strip);
    } else if (race.lap_count > 0) {
        // A lap outside 0..lap_limit shows slot 0, the totals, instead of indexing past lap_time.
        int lap = race.shown_lap >= 0 && race.shown_lap <= lap_limit ? race.shown_lap : 0;
        if (p.lap_time[lap] >= 0) {
            print_time(p.lap_time[lap]);
        } else {
            put_blank_time();
        }
        put_placing(p.category_place[lap], "  %2i", "     ");
        put_placing(p.place[lap], " %2i", "    ");
    }
    // Removes what a longer row drawn here earlier has left behind.
    platform::console_clear_to_eol();
}

void draw_list_page() {
    if (drawing_is_held()) return;
    for (int i = race.list_top; i <= last_on_page(race.list_top); ++i) {
        if (i < race.participant_count) {
            // Two countdown stages make one strip character, rounded down: stage 7 gives 3.
            draw_list_row(static_cast<int16_t>(i),
                          static_cast<int16_t>(countdown_stage(i, true) / 2));
        } else {
            // Page lines past the last entrant are cleared too, or rows from the former scroll
            // position would remain.
            platform::console_set_attribute(row_colour(i));
            platform::console_goto(1, i - race.list_top + 3);
            platform::console_clear_to_eol();
        }
    }
}

void scroll_list_to_cursor() {
    race.list_top = top_for_cursor(race.list_cursor, race.list_top, row_count());
}

// False can mean two things: the row is out of range and nothing changed, or the cursor moved on a
// page that already shows it.
bool list_cursor_follow(int row) {
    if (row < 0 || row >= row_count()) return false;
    race.list_cursor = static_cast<int16_t>(row);
    if (row_visible(row)) return false;
    int top = row > 0 ? row - 1 : 0;
    // No blank page below a list that ends on it.
    int fitted = row_count() - page_rows();
    // With 40 rows on a 20-row page, row 30 asks for top 29, but 20 is the last top that fills the
    // page. A list shorter than the page makes fitted negative and gives 0.
    if (top > fitted) top = fitted < 0 ? 0 : fitted;
    race.list_top = static_cast<int16_t>(top);
    return true;
}

bool list_cursor_to_next_starter() {
    NextStart next;
    if (!next_start_after(lap_tenths(), next)) return false;
    return list_cursor_follow(next.row);
}

void list_cursor_up() {
    if (race.list_cursor <= 0) return;
    --race.list_cursor;
    // The cursor moves by one, so one step of list_top brings it back onto the page. When the page
    // stays, nothing is drawn here.
    if (race.list_cursor < race.list_top) {
        --race.list_top;
        draw_list_page();
    }
}

void list_cursor_down() {
    if (race.list_cursor >= row_count() - 1) return;
    ++race.list_cursor;
    if (race.list_cursor > last_on_page(race.list_top)) {
        ++race.list_top;
        draw_list_page();
    }
}

void list_page_up() {
    for (int i = 0; i < page_step() && race.list_cursor > 0; ++i) --race.list_cursor;
    // The page moves only when the cursor has left it, so the first press may just move the cursor
    // within the page.
    if (race.list_cursor < race.list_top) race.list_top = race.list_cursor;
    draw_list_page();
    show_message("Posun o stranku v seznamu ucastniku zpet.");
}

void list_page_down() {
    int last = row_count() - 1;
    // An empty list would give -1; the cursor then stays at 0.
    if (last < 0) last = 0;
    for (int i = 0; i < page_step() && race.list_cursor < last; ++i) ++race.list_cursor;
    if (race.list_cursor > last_on_page(race.list_top))
        race.list_top = static_cast<int16_t>(race.list_cursor - page_step());
    draw_list_page();
    show_message("Posun o stranku v seznamu ucastniku dale.");
}

void list_go_home() {
    race.list_cursor = 0;
    race.list_top = 0;
    draw_list_page();
    show_message("Na prvniho startujiciho ucastnika.");
}

void list_go_end() {
    int cursor = row_count() - 1;
    race.list_cursor = static_cast<int16_t>(cursor < 0 ? 0 : cursor);
    // The last row is put at the foot of the page; a list shorter than a page would give a
    // negative top, which becomes 0.
    int top = race.list_cursor - page_step();
    race.list_top = static_cast<int16_t>(top < 0 ? 0 : top);
    draw_list_page();
    show_message("Na posledniho startujiciho ucastnika.");
}

void list_next_row_style() {
    ++race.row_style;
    if (race.row_style >= row_style_count) race.row_style = 0;
    draw_list_page();
    show_message_num("Zvyrazneni radku typ ", static_cast<int16_t>(race.row_style + 1), "");
}

void toggle_finish_times() {
    // The value for on is flag_set, so the field is toggled by test and not by arithmetic.
    race.show_finish_times = race.show_finish_times ? 0 : flag_set;
    draw_column_heads();
    draw_list_page();
    show_message(race.show_finish_times ? "Zobrazeni casu dojezdu." : "Zobrazeni casu odjezdu.");
}

void next_shown_lap() {
    if (race.lap_count <= 0) {
        show_message("Jeste nejsou zmereny zadne casy k zobrazeni !");
        return;
    }
    // Steps through the totals and every lap, then round again: with lap_count 2 the order is 0,
    // 1, 2, 0.
    race.shown_lap =
        race.shown_lap >= race.lap_count ? 0 : static_cast<int16_t>(race.shown_lap + 1);
    draw_column_heads();
    draw_key_line();
    draw_list_page();
    if (race.shown_lap == 0) {
        show_message("Zobrazeni celkovych casu.");
    } else if (race.lap_count >= 2) {
        show_message_num("Zobrazeni casu kola #", race.shown_lap, "");
    } else {
        show_message("Zobrazeni casu jizdy.");
    }
}

static void go_to_number(int16_t number) {
    // The waiting digit is dropped before the search, so the next digit starts a new number
    // whether or not this one is found.
    race.list_digit = -1;
    for (int16_t row = 0; row < race.participant_count && row < participant_slots; ++row) {
        if (race.view_order[row] != number) continue;
        race.list_cursor = row;
        int16_t top = race.list_top;
        // list_cursor must already be set, since the new top is worked out from it; the old top is
        // kept to tell whether a redraw is needed.
        scroll_list_to_cursor();
        if (race.list_top != top) draw_list_page();
        show_message_num("Na ucastnika cislo ", number, ".");
        return;
    }
    show_message_num("Cislo ", number, " neni na seznamu startujicich !");
}

void list_number_digit(int key) {
    auto digit = static_cast<int16_t>(key - '0');
    if (digit < 0 || digit > 9) return;
    // A negative list_digit means that no digit waits. Typing 4 and then 2 looks for 42, and 0 and
    // then 7 looks for 7.
    if (race.list_digit < 0) {
        race.list_digit = digit;
        show_message_num("Hledani ucastnika cislo ", digit, "_, jeste druhou cifru nebo Enter.");
        return;
    }
    go_to_number(static_cast<int16_t>(race.list_digit * 10 + digit));
}

void list_number_enter() {
    // Enter alone does nothing in this view.
    if (race.list_digit >= 0) go_to_number(race.list_digit);
}
