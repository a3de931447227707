// Repairs of the finish log after a Tab pressed in error, a rider who crossed
// unnoticed, or a press that came late or early. Each repair asks first;
// Tab keeps recording while the question waits, so the answer looks again.
#include "measuring/corrections.hpp"

#include <cstdint>
#include <cstdio>

#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "core/time_format.hpp"
#include "core/typed_time.hpp"
#include "core/wrap.hpp"
#include "measuring/finish_view.hpp"
#include "screen/frame.hpp"

static FinishEntry& cursor_entry() { return race.finish_log[race.finish_cursor]; }

static void empty_entry(FinishEntry& e) { e = FinishEntry{}; }

// The question replaces whatever the closed edit reported; its beep stays.
static void ask(int16_t mode, const char* prefix, const char* suffix) {
    end_number_edit();
    race.confirm_mode = mode;
    race.typed_time[0] = 0;
    show_sticky_message_num(prefix, static_cast<int16_t>(race.finish_cursor + 1), suffix);
    draw_key_line();
}

static constexpr const char* delete_question_prefix = "Opravdu chcete vymazat ";
static constexpr const char* delete_question_suffix = ". zaznamenany cas ? ";
static constexpr const char* edit_question_prefix = "Opravdu chcete zmenit ";
static constexpr const char* edit_question_suffix = ". zaznamenany cas ? Nesvindlovat !";

static void end_question() {
    race.confirm_mode = CONFIRM_NONE;
    race.typed_time[0] = 0;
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
    ask(CONFIRM_DELETE, delete_question_prefix, delete_question_suffix);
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

static constexpr const char* insert_question_prefix = "Opravdu chcete vlozit novy dojezd za ";
static constexpr const char* insert_question_suffix = ". zaznamenany cas ? ";

static void move_to_time_order(int32_t old_time);

const char* finish_row_refusal() {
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

void open_finish_row(int16_t place) {
    int rows = row_count();
    // The slot below the rows is overwritten: it should be empty, but let no
    // number it holds leave a stale duplicate flag behind.
    unmark_duplicates(static_cast<int16_t>(rows));
    for (int k = rows - 1; k >= place; --k) race.finish_log[k + 1] = race.finish_log[k];
    empty_entry(race.finish_log[place]);
    ++race.finish_count;
}

// Why an insertion after the cursor cannot be made now, or nullptr. Tab may
// have filled the log since the question was asked.
static const char* insert_refusal() {
    if (cursor_entry().time < 0) return "Novy dojezd je mozne vlozit pouze za existujici dojezd.";
    return finish_row_refusal();
}

void ask_insert_finish() {
    if (const char* refusal = insert_refusal()) {
        show_message(refusal);
        return;
    }
    ask(CONFIRM_INSERT, insert_question_prefix, insert_question_suffix);
}

// The new finish takes the given time: the cursor entry's, or one typed
// during the question, which puts it in its place in time order.
static void insert_finish(int32_t time) {
    if (const char* refusal = insert_refusal()) {
        show_message(refusal);
        return;
    }
    int c = race.finish_cursor;
    open_finish_row(static_cast<int16_t>(c + 1));
    ++race.finish_cursor;
    cursor_entry().time = time;
    move_to_time_order(race.finish_log[c].time);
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
    ask(CONFIRM_ASK_EDIT, edit_question_prefix, edit_question_suffix);
}

// A change of a time in tenths as "+1.5s", "-0.3s" or " 0.0s".
static void format_change(int32_t d, char (&out)[16]) {
    char sign = ' ';
    uint32_t size = static_cast<uint32_t>(d);
    if (d < 0) {
        sign = '-';
        size = 0u - size;
    } else if (d > 0) {
        sign = '+';
    }
    std::snprintf(out, sizeof out, "%c%u.%us", sign, static_cast<unsigned>(size / 10),
                  static_cast<unsigned>(size % 10));
}

// The change from the old time, as a sticky prompt; the row shows the new time.
static void show_time_edit(int32_t d) {
    char change[16];
    format_change(d, change);
    char text[sticky_message_size * 2];
    std::snprintf(text, sizeof text, "Editace %i. zaznamenaneho casu dojezdu: %s",
                  race.finish_cursor + 1, change);
    show_sticky_message(text);
}

static void begin_time_edit() {
    race.edit_saved_time = cursor_entry().time;
    race.confirm_mode = CONFIRM_EDITING;
    show_time_edit(0);
    draw_key_line();
}

static int32_t& edited_time() { return cursor_entry().time; }

// ---- Typed times ------------------------------------------------------------
// In the time edit and the insertion question, the operator may type the
// time instead of stepping to it. Nothing changes until the answer, and a
// time the finish cannot take changes nothing then either.

static bool typing() { return race.typed_time[0] != 0; }

// What a shift counts from: the time before the edit, or the time a new
// finish would take without one typed.
static int32_t typed_base() {
    return race.confirm_mode == CONFIRM_INSERT ? cursor_entry().time : race.edit_saved_time;
}

static const char* typed_problem(TypedTime state) {
    switch (state) {
    case TypedTime::over_59: return "minuty a sekundy jen 00..59";
    case TypedTime::out_of_range: return "mimo 0:00.0 az 99:59:59.9";
    default: return "chybny tvar";
    }
}

static const char* typed_refusal(TypedTime state) {
    switch (state) {
    case TypedTime::over_59:
        return "Chybne zadany cas, nic nezmeneno ! Minuty a sekundy jsou 00..59.";
    case TypedTime::out_of_range:
        return "Chybne zadany cas, nic nezmeneno ! Cas dojezdu je 0:00.0 az 99:59:59.9.";
    default: return "Chybne zadany cas, nic nezmeneno ! Zadejte m:ss.d, h:mm:ss.d, +s.d, -s.d";
    }
}

// The prompt while typing: what was typed and the finish time it gives,
// with the change; with nothing typed, the prompt of the question or edit.
static void show_typed_time() {
    int16_t entry = static_cast<int16_t>(race.finish_cursor + 1);
    bool inserting = race.confirm_mode == CONFIRM_INSERT;
    if (!typing()) {
        if (inserting) {
            show_sticky_message_num(insert_question_prefix, entry, insert_question_suffix);
        } else {
            show_time_edit(wrap_sub(edited_time(), race.edit_saved_time));
        }
        return;
    }
    int32_t base = typed_base();
    TypedReading reading = read_typed_time(race.typed_time, base);
    char result[40];
    if (reading.state == TypedTime::ready) {
        char time[time_text_width + 1];
        char change[16];
        format_change(wrap_sub(reading.tenths, base), change);
        std::snprintf(result, sizeof result, "%s (%s)", short_time(reading.tenths, time), change);
    } else {
        std::snprintf(result, sizeof result, "%s", typed_problem(reading.state));
    }
    char text[sticky_message_size * 2];
    std::snprintf(text, sizeof text,
                  inserting ? "Novy dojezd za %i. casem: zadano %s -> %s"
                            : "Editace %i. casu dojezdu: zadano %s -> %s",
                  entry, race.typed_time, result);
    show_sticky_message(text);
}

void type_time_character(int key) {
    if (!typed_time_append(race.typed_time, static_cast<char>(key))) return;
    show_typed_time();
}

void take_back_time_character() {
    if (!typed_time_take_back(race.typed_time)) return;
    show_typed_time();
}

// The time typed, into `time`; false, with the reason on the message line
// and nothing changed, when the finish cannot take it. Nothing typed keeps
// the time as it is.
static bool take_typed_time(int32_t& time) {
    if (!typing()) return true;
    TypedReading reading = read_typed_time(race.typed_time, typed_base());
    if (reading.state != TypedTime::ready) {
        show_message(typed_refusal(reading.state));
        return false;
    }
    time = reading.tenths;
    race.typed_time[0] = 0;
    return true;
}

// A step goes on from the time typed: it becomes the entry's time first.
static bool step_from_typed_time() {
    bool had_text = typing();
    int32_t time = edited_time();
    if (!take_typed_time(time)) return false;
    if (had_text) edited_time() = time;
    return true;
}

// The row shows the new time, the prompt the change from the old one.
static void show_stepped_time() {
    draw_finish_row(race.finish_cursor);
    show_time_edit(wrap_sub(edited_time(), race.edit_saved_time));
}

void time_later_tenth() {
    if (!step_from_typed_time()) return;
    edited_time() = wrap_add(edited_time(), 1);
    show_stepped_time();
}

void time_earlier_tenth() {
    if (!step_from_typed_time()) return;
    if (edited_time() > 0) edited_time() = wrap_sub(edited_time(), 1);
    show_stepped_time();
}

void time_later_second() {
    if (!step_from_typed_time()) return;
    edited_time() = wrap_add(edited_time(), 10);
    show_stepped_time();
}

void time_earlier_second() {
    if (!step_from_typed_time()) return;
    edited_time() = edited_time() < 10 ? 0 : wrap_sub(edited_time(), 10);
    show_stepped_time();
}

// The edited entry moves to its place in time order with its number; the
// entries it passes move one row with theirs. Ties stay on the side the entry
// came from.
void confirm_time_edit() {
    int32_t time = edited_time();
    if (!take_typed_time(time)) return;
    edited_time() = time;
    end_question();
    move_to_time_order(race.edit_saved_time);
    race.at_units_digit = tens_cell;
    draw_finish_page();
    show_message("Editace provedena.");
}

// The cursor entry, whose time was old_time, goes to its place by its time
// now, and the cursor follows it.
static void move_to_time_order(int32_t old_time) {
    FinishEntry e = cursor_entry();
    FinishEntry* log = race.finish_log;
    if (e.time > old_time) {
        while (race.finish_cursor < race.finish_count - 1 &&
               log[race.finish_cursor + 1].time < e.time) {
            log[race.finish_cursor] = log[race.finish_cursor + 1];
            ++race.finish_cursor;
            if (race.finish_cursor > last_on_page(race.finish_top)) ++race.finish_top;
        }
    } else if (e.time < old_time) {
        while (race.finish_cursor > 0 && log[race.finish_cursor - 1].time > e.time) {
            log[race.finish_cursor] = log[race.finish_cursor - 1];
            --race.finish_cursor;
            if (race.finish_cursor < race.finish_top) --race.finish_top;
        }
    }
    log[race.finish_cursor] = e;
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
    int32_t time = cursor_entry().time;
    if (mode == CONFIRM_INSERT && !take_typed_time(time)) return;
    end_question();
    if (mode == CONFIRM_DELETE) delete_finish();
    if (mode == CONFIRM_INSERT) insert_finish(time);
}

void confirm_typed_insertion() {
    if (typing()) correction_yes();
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

void redraw_question() {
    int16_t entry = static_cast<int16_t>(race.finish_cursor + 1);
    switch (race.confirm_mode) {
    case CONFIRM_DELETE:
        show_sticky_message_num(delete_question_prefix, entry, delete_question_suffix);
        break;
    case CONFIRM_ASK_EDIT:
        show_sticky_message_num(edit_question_prefix, entry, edit_question_suffix);
        break;
    case CONFIRM_INSERT:
    case CONFIRM_EDITING: show_typed_time(); break;
    default: break;
    }
}

void drop_unconfirmed_time_edit() {
    if (race.confirm_mode != CONFIRM_EDITING) return;
    cursor_entry().time = race.edit_saved_time;
    race.confirm_mode = CONFIRM_NONE;
    race.typed_time[0] = 0;
}
