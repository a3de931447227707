// The finish view's rows and page, the status word every check reads, and the
// number edit: a typed number is checked, flagged and reported only when the
// operator leaves the entry, never while the digits are still being typed.
#include "measuring/finish_view.hpp"

#include <cstdio>
#include <cstring>

#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "core/time_format.hpp"
#include "core/wrap.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"

static bool valid_entry(int i) { return i >= 0 && i < finish_log_capacity; }

// The status without the doubt of a short ride.
static uint16_t plain_status(int16_t i) {
    if (!valid_entry(i)) return ST_ATTENTION;
    const FinishEntry& entry = race.finish_log[i];
    int n = entry.number;
    if (i == race.editing_entry) {
        if (n < 0) return STATUS_EDIT_EMPTY;
        if (n >= participant_slots) return STATUS_EDIT_TENS;
        return STATUS_EDIT_COMPLETE;
    }
    if (n < 0) return STATUS_NO_NUMBER;
    // Restored data may hold anything above 99; it is never a start number.
    if (n >= participant_slots) return STATUS_TENS_ONLY;
    bool duplicate = entry.duplicate != 0;
    const Participant& p = race.participants[n];
    if (p.start_time < 0) return duplicate ? STATUS_NOT_ON_LIST_DUPLICATE : STATUS_NOT_ON_LIST;
    if (entry.time < 0) return duplicate ? STATUS_NOT_FINISHED_DUPLICATE : STATUS_NOT_FINISHED;
    if (entry.time < p.start_time)
        return duplicate ? STATUS_BEFORE_START_DUPLICATE : STATUS_BEFORE_START;
    return duplicate ? STATUS_VALID_DUPLICATE : STATUS_VALID;
}

// Only for an entry whose plain status is STATUS_VALID.
static int32_t ride_of(int16_t i) {
    const FinishEntry& entry = race.finish_log[i];
    return wrap_sub(entry.time, race.participants[entry.number].start_time);
}

int32_t fastest_other_ride(int16_t i) {
    if (plain_status(i) != STATUS_VALID) return -1;
    const char* category = race.participants[race.finish_log[i].number].category;
    int32_t fastest = -1;
    for (int16_t j = 0; j < race.finish_count && j < finish_log_capacity; ++j) {
        if (j == i || plain_status(j) != STATUS_VALID) continue;
        const char* other = race.participants[race.finish_log[j].number].category;
        if (std::memcmp(category, other, category_width) != 0) continue;
        int32_t ride = ride_of(j);
        if (fastest < 0 || ride < fastest) fastest = ride;
    }
    return fastest;
}

// The doubt is worked out from the rides whenever it is asked for, like the
// rest of the status: nothing of it is stored, so lapo.dat and the journal
// bring it back with the rides.
uint16_t entry_status(int16_t i) {
    uint16_t s = plain_status(i);
    if (s != STATUS_VALID || race.implausible_ride == 0) return s;
    int32_t fastest = fastest_other_ride(i);
    if (fastest <= 0) return s;
    // 64 bits: a ride of hours times a hundred leaves 32.
    if (static_cast<int64_t>(ride_of(i)) * 100 < static_cast<int64_t>(fastest) * race.implausible_ride)
        return STATUS_IMPLAUSIBLE;
    return s;
}

static bool row_visible(int i) {
    return i >= race.finish_top && i <= last_on_page(race.finish_top);
}

static void put_blank(const char* form) { put_format(form, ""); }

// Whether each row was last drawn with its ride doubted.
static bool drawn_doubted[finish_log_capacity];

void draw_finish_row(int16_t i) {
    if (drawing_is_held() || !valid_entry(i) || !row_visible(i)) return;
    const FinishEntry& entry = race.finish_log[i];
    uint16_t s = entry_status(i);
    int n = entry.number;
    uint8_t row = row_colour(i);

    platform::console_set_attribute(row);
    platform::console_goto(1, i - race.finish_top + 3);
    put_format("%3i. ", i + 1);
    if (entry.time >= 0) {
        print_time(entry.time);
    } else {
        put_blank("%10.10s");
    }
    put_text(" ");

    drawn_doubted[i] = (s & ST_IMPLAUSIBLE) != 0;
    if (s & ST_ERROR_MARK) {
        platform::console_set_attribute(marker_colour(i));
        put_text("E");
    } else if (s & ST_IMPLAUSIBLE) {
        platform::console_set_attribute(marker_colour(i));
        put_text("?");
    } else {
        put_text(" ");
    }
    if (s & ST_COMMITTED) {
        put_format("[%2i]", n);
    } else if (s & ST_COMPLETE) {
        put_format(" %2i ", n);
    } else if (s & ST_TENS_PENDING) {
        put_format(" %1i  ", (n - 100) % 10);
    } else {
        put_text("    ");
    }
    platform::console_set_attribute(row);

    if (s & ST_NAME_SHOWN) {
        const Participant& p = race.participants[n];
        char name[name_width + 1] = {};
        char category[category_width + 1] = {};
        for (int k = 0; k < name_width; ++k) name[k] = p.name[k];
        for (int k = 0; k < category_width; ++k) category[k] = p.category[k];
        put_format("  %-20.20s", name);
        put_format("  %-13.13s  ", category);
    } else if (s & ST_NOT_ON_LIST) {
        put_format("  %-35.35s  ", "(nezname cislo)");
    } else {
        put_format("  %-35.35s  ", "");
    }

    if (s & ST_RIDE_TIME) {
        print_time(wrap_sub(entry.time, race.participants[n].start_time));
    } else if (s & ST_NOT_STARTED) {
        put_format("%10.10s", "(nevyjel)");
    } else {
        put_blank("%10.10s");
    }
    platform::console_clear_to_eol();
}

void draw_finish_page() {
    if (drawing_is_held()) return;
    int rows = row_count();
    for (int i = race.finish_top; i <= last_on_page(race.finish_top); ++i) {
        if (i < rows) {
            draw_finish_row(static_cast<int16_t>(i));
        } else {
            // Blank lines keep the stripes going below the last row.
            platform::console_set_attribute(row_colour(i));
            platform::console_goto(1, i - race.finish_top + 3);
            platform::console_clear_to_eol();
        }
    }
}

void redraw_changed_doubts() {
    if (race.implausible_ride == 0 || race.view_mode != VIEW_FINISH || drawing_is_held()) return;
    int rows = row_count();
    for (int i = race.finish_top; i <= last_on_page(race.finish_top) && i < rows; ++i) {
        auto row = static_cast<int16_t>(i);
        if (((entry_status(row) & ST_IMPLAUSIBLE) != 0) != drawn_doubted[i]) draw_finish_row(row);
    }
}

void scroll_finish_to_cursor() {
    race.finish_top = top_for_cursor(race.finish_cursor, race.finish_top, row_count());
}

// Returns false on the last row, so take_number_from_list resets the digit cell only after a real
// move. The page shifts by a single row, which is enough only if the cursor was on the page
// before.
bool finish_cursor_down() {
    if (race.finish_cursor >= row_count() - 1) return false;
    int16_t left = race.finish_cursor;
    ++race.finish_cursor;
    if (race.finish_cursor > last_on_page(race.finish_top)) {
        ++race.finish_top;
        draw_finish_page();
    } else {
        draw_finish_row(left);
    }
    return true;
}

bool finish_cursor_up() {
    if (race.finish_cursor <= 0) return false;
    int16_t left = race.finish_cursor;
    --race.finish_cursor;
    if (race.finish_cursor < race.finish_top) {
        --race.finish_top;
        draw_finish_page();
    } else {
        draw_finish_row(left);
    }
    return true;
}

// Flags both sides of each match. It searches the whole log, not just up to finish_count, because
// numbers can be typed ahead of the finishes. Entry i itself is not redrawn here; end_number_edit
// does that.
void mark_duplicates(int16_t i) {
    if (!valid_entry(i) || !(entry_status(i) & ST_COMMITTED)) return;
    int16_t number = race.finish_log[i].number;
    for (int16_t j = 0; j < finish_log_capacity; ++j) {
        if (j == i || race.finish_log[j].number != number) continue;
        race.finish_log[j].duplicate = flag_set;
        draw_finish_row(j);
        race.finish_log[i].duplicate = flag_set;
    }
}

// Must run while the entry still holds its old number, since that number finds the partners. If
// entries 3 and 8 both hold 17 and 8 is about to change, entry 3 is the only one left and loses
// its flag.
void unmark_duplicates(int16_t i) {
    if (!valid_entry(i) || !(entry_status(i) & ST_COMMITTED)) return;
    int16_t number = race.finish_log[i].number;
    int others = 0;
    int16_t last = -1;
    for (int16_t j = 0; j < finish_log_capacity; ++j) {
        if (j == i || race.finish_log[j].number != number) continue;
        ++others;
        last = j;
    }
    // Two or more left with this number are still duplicates of each other.
    if (others == 1) {
        race.finish_log[last].duplicate = 0;
        draw_finish_row(last);
    }
    // mark_duplicates only sets flags, so one left here would make the next number look like a
    // duplicate.
    race.finish_log[i].duplicate = 0;
}

// A second call during an open edit changes nothing. The unmarking must precede setting
// editing_entry: after that the status is no longer committed, and unmark_duplicates would return
// with the partner still flagged.
void begin_number_edit() {
    if (race.editing_entry >= 0) return;
    unmark_duplicates(race.finish_cursor);
    race.editing_entry = race.finish_cursor;
}

const char* short_time(int32_t tenths, char (&text)[time_text_width + 1]) {
    format_time(tenths, text);
    const char* first = text;
    while (*first == ' ') ++first;
    return first;
}

// Both times as short as they read: the message has to fit on the line.
static void show_doubted_ride(int16_t i) {
    char ride[time_text_width + 1];
    char fastest[time_text_width + 1];
    char text[sticky_message_size];
    std::snprintf(text, sizeof text, "Pozor ! Jizda %s je pod %i %% nejrychlejsi v kategorii (%s) !",
                  short_time(ride_of(i), ride), race.implausible_ride,
                  short_time(fastest_other_ride(i), fastest));
    show_message(text);
}

static void report_number(int16_t i) {
    uint16_t s = entry_status(i);
    switch (s) {
    case STATUS_VALID:
    case STATUS_NOT_FINISHED: queue_beep(Beep::short_low, 3); return;
    case STATUS_TENS_ONLY:
        show_message("Nedokoncil jsi zadavani cisla, jeste druhou cifru nebo Enter !");
        break;
    case STATUS_VALID_DUPLICATE:
    case STATUS_NOT_FINISHED_DUPLICATE:
        show_message("Toto startovni cislo uz bylo zadano !");
        break;
    case STATUS_NOT_ON_LIST:
        show_message("Bylo zadano startovni cislo, ktere neni na seznamu startujicich !");
        break;
    case STATUS_NOT_ON_LIST_DUPLICATE:
        show_message("Toto cislo neni na seznamu a navic uz bylo zadano !");
        break;
    case STATUS_BEFORE_START:
        show_message("Tento ucastnik v zaznamenane dobe jeste nevystartoval !");
        break;
    case STATUS_BEFORE_START_DUPLICATE:
        show_message("Tento ucastnik jeste nevystartoval a navic uz byl zadan !");
        break;
    case STATUS_IMPLAUSIBLE: show_doubted_ride(i); break;
    default: return;  // no number: nothing to report
    }
    queue_beep(Beep::long_low, 2);
}

void end_number_edit() {
    int16_t edited = race.editing_entry;
    if (edited >= 0) {
        race.editing_entry = -1;
        mark_duplicates(edited);
        report_number(edited);
        // The edit is always on the cursor entry; should it not be, its row
        // must still lose the bare editing digits.
        if (edited != race.finish_cursor) draw_finish_row(edited);
    }
    draw_finish_row(race.finish_cursor);
}
