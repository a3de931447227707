// Repairs of the finish log after a Tab pressed in error, a rider who crossed
// unnoticed, or a press that came late or early. Each repair asks first;
// Tab keeps recording while the question waits, so the answer looks again.
#include "measuring/corrections.hpp"

#include <cstdint>
#include <cstdio>

#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "core/wrap.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"

static FinishEntry& cursor_entry() { return race.finish_log[race.finish_cursor]; }

static void empty_entry(FinishEntry& e) { e = FinishEntry{}; }

// The question replaces whatever the closed edit reported; its beep stays.
static void ask(int16_t mode, const char* prefix, const char* suffix) {
    end_number_edit();
    race.confirm_mode = mode;
    show_sticky_message_num(prefix, static_cast<int16_t>(race.finish_cursor + 1), suffix);
    draw_key_line();
}

static void end_question() {
    race.confirm_mode = CONFIRM_NONE;
    show_sticky_message("");
    draw_key_line();
}

// ---- Delete -----------------------------------------------------------------

void ask_delete_finish() {
    const FinishEntry& e = cursor_entry();
    if (e.time < 0) {
        show_message("Cas dojezdu jeste nebyl zmeren, nemohu ho vymazat.");
        return;
    }
    if (e.number >= 0) {
        show_message("Nemuzu vymazat cas dojezdu. Je zadano cislo. Vymazte nejdriv cislo.");
        return;
    }
    ask(CONFIRM_DELETE, "Opravdu chcete vymazat ", ". zaznamenany cas ? ");
}

// The deleted entry has no number, so the duplicate flags move with their
// entries and stay right.
static void delete_finish() {
    int rows = row_count();
    for (int k = race.finish_cursor; k <= rows - 2; ++k)
        race.finish_log[k] = race.finish_log[k + 1];
    if (rows > 0) empty_entry(race.finish_log[rows - 1]);
    --race.finish_count;
    int left = row_count();
    if (race.finish_cursor >= left)
        race.finish_cursor = static_cast<int16_t>(left > 0 ? left - 1 : 0);
    race.at_units_digit = tens_cell;
    scroll_finish_to_cursor();
    draw_finish_page();
    show_message("Cas dojezdu vymazan !");
}

// ---- Insert -----------------------------------------------------------------

// Why an insertion after the cursor cannot be made now, or nullptr. Tab may
// have filled the log since the question was asked.
static const char* insert_refusal() {
    if (cursor_entry().time < 0) return "Novy dojezd je mozne vlozit pouze za existujici dojezd.";
    int rows = row_count();
    // No entry may leave the table.
    if (race.finish_count >= finish_log_capacity || rows >= finish_log_capacity)
        return "Nelze vlozit novy dojezd. Dojel maximalni pocet ucastniku.";
    // With fewer finishes than entrants the row count stays, so the last row
    // drops below the view: a number typed there would vanish from the stop
    // checks yet still mark duplicates.
    if (race.finish_count < rows && race.finish_log[rows - 1].number >= 0)
        return "Nelze vlozit novy dojezd, na poslednim radku je zadane cislo !";
    return nullptr;
}

void ask_insert_finish() {
    if (const char* refusal = insert_refusal()) {
        show_message(refusal);
        return;
    }
    ask(CONFIRM_INSERT, "Opravdu chcete vlozit novy dojezd za ", ". zaznamenany cas ? ");
}

static void insert_finish() {
    if (const char* refusal = insert_refusal()) {
        show_message(refusal);
        return;
    }
    int rows = row_count();
    int c = race.finish_cursor;
    // The slot below the rows is overwritten: it should be empty, but let no
    // number it holds leave a stale duplicate flag behind.
    unmark_duplicates(static_cast<int16_t>(rows));
    for (int k = rows - 1; k >= c + 1; --k) race.finish_log[k + 1] = race.finish_log[k];
    ++race.finish_count;
    ++race.finish_cursor;
    FinishEntry& added = cursor_entry();
    empty_entry(added);
    added.time = race.finish_log[c].time;
    race.at_units_digit = tens_cell;
    scroll_finish_to_cursor();
    draw_finish_page();
    queue_beep(Beep::short_high, 1);
    if (race.finish_count > race.participant_count) {
        show_message("Vlozen novy dojezd ! Pozor ! Prekrocen zadany pocet ucastniku !");
    } else {
        show_message("Vlozen novy dojezd !");
    }
}

// ---- Time edit --------------------------------------------------------------

void ask_edit_time() {
    if (cursor_entry().time < 0) {
        show_message("Cas dojezdu jeste nebyl zmeren, nemohu ho zmenit.");
        return;
    }
    ask(CONFIRM_ASK_EDIT, "Opravdu chcete zmenit ", ". zaznamenany cas ? Nesvindlovat !");
}

// The change from the old time, as a sticky prompt; the row shows the new time.
static void show_time_edit(int32_t d) {
    char sign = ' ';
    uint32_t size = static_cast<uint32_t>(d);
    if (d < 0) {
        sign = '-';
        size = 0u - size;
    } else if (d > 0) {
        sign = '+';
    }
    char text[sticky_message_size * 2];
    std::snprintf(text, sizeof text, "Editace %i. zaznamenaneho casu dojezdu: %c%u.%us",
                  race.finish_cursor + 1, sign, static_cast<unsigned>(size / 10),
                  static_cast<unsigned>(size % 10));
    show_sticky_message(text);
}

static void begin_time_edit() {
    race.edit_saved_time = cursor_entry().time;
    race.confirm_mode = CONFIRM_EDITING;
    show_time_edit(0);
    draw_key_line();
}

static int32_t& edited_time() { return cursor_entry().time; }

// The row shows the new time, the prompt the change from the old one.
static void show_stepped_time() {
    draw_finish_row(race.finish_cursor);
    show_time_edit(wrap_sub(edited_time(), race.edit_saved_time));
}

void time_later_tenth() {
    edited_time() = wrap_add(edited_time(), 1);
    show_stepped_time();
}

void time_earlier_tenth() {
    if (edited_time() > 0) edited_time() = wrap_sub(edited_time(), 1);
    show_stepped_time();
}

void time_later_second() {
    edited_time() = wrap_add(edited_time(), 10);
    show_stepped_time();
}

void time_earlier_second() {
    edited_time() = edited_time() < 10 ? 0 : wrap_sub(edited_time(), 10);
    show_stepped_time();
}

// The edited entry moves to its place in time order with its number; the
// entries it passes move one row with theirs. Ties stay on the side the entry
// came from.
void confirm_time_edit() {
    end_question();
    FinishEntry e = cursor_entry();
    FinishEntry* log = race.finish_log;
    if (e.time > race.edit_saved_time) {
        while (race.finish_cursor < race.finish_count - 1 &&
               log[race.finish_cursor + 1].time < e.time) {
            log[race.finish_cursor] = log[race.finish_cursor + 1];
            ++race.finish_cursor;
            if (race.finish_cursor > last_on_page(race.finish_top)) ++race.finish_top;
        }
    } else if (e.time < race.edit_saved_time) {
        while (race.finish_cursor > 0 && log[race.finish_cursor - 1].time > e.time) {
            log[race.finish_cursor] = log[race.finish_cursor - 1];
            --race.finish_cursor;
            if (race.finish_cursor < race.finish_top) --race.finish_top;
        }
    }
    log[race.finish_cursor] = e;
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Editace provedena.");
}

void abandon_time_edit() {
    end_question();
    cursor_entry().time = race.edit_saved_time;
    draw_finish_row(race.finish_cursor);
    show_message("Editace nepotvrzena.");
}

// ---- Answers ----------------------------------------------------------------

void correction_yes() {
    int16_t mode = race.confirm_mode;
    if (mode == CONFIRM_ASK_EDIT) {
        // The edit prompt takes the question's place on the message line.
        begin_time_edit();
        return;
    }
    end_question();
    if (mode == CONFIRM_DELETE) delete_finish();
    if (mode == CONFIRM_INSERT) insert_finish();
}

void correction_no() {
    int16_t mode = race.confirm_mode;
    end_question();
    switch (mode) {
    case CONFIRM_DELETE: show_message("Vymazani neprovedeno."); break;
    case CONFIRM_INSERT: show_message("Vlozeni neprovedeno."); break;
    case CONFIRM_ASK_EDIT: show_message("Editace zrusena."); break;
    default: break;
    }
}

void drop_unconfirmed_time_edit() {
    if (race.confirm_mode != CONFIRM_EDITING) return;
    cursor_entry().time = race.edit_saved_time;
    race.confirm_mode = CONFIRM_NONE;
}
