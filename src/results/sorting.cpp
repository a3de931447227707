// Orders of the start list view. The exchange sort
// swaps only on a strict "after", so equal rows keep their order and sorts
// can be stacked (names, then categories).
#include "results/sorting.hpp"

#include "core/race_state.hpp"

static bool valid_number(int number) { return number >= 0 && number < participant_slots; }

static int listed_rows() {
    int n = race.participant_count;
    return n < 0 ? 0 : n > participant_slots ? participant_slots : n;
}

static int finish_entries() {
    int n = race.finish_count;
    return n < 0 ? 0 : n > finish_log_capacity ? finish_log_capacity : n;
}

static const Participant* entrant_in_row(int row) {
    if (row < 0 || row >= participant_slots) return nullptr;
    int number = race.view_order[row];
    return valid_number(number) ? &race.participants[number] : nullptr;
}

static int fold_case(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// An entrant who left the field empty goes after everyone who filled it in.
static int16_t compare_texts(const char* a, const char* b, int width) {
    bool a_empty = a[0] == 0;
    bool b_empty = b[0] == 0;
    if (a_empty || b_empty) return static_cast<int16_t>(a_empty - b_empty);
    for (int i = 0; i < width; ++i) {
        int x = fold_case(static_cast<unsigned char>(a[i]));
        int y = fold_case(static_cast<unsigned char>(b[i]));
        if (x != y) return static_cast<int16_t>(x - y);
        if (x == 0) break;
    }
    return 0;
}

static int16_t compare_values(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// No time (-1) goes after every measured one.
static int16_t compare_times(int32_t a, int32_t b) {
    if (a < 0 || b < 0) return static_cast<int16_t>((a < 0) - (b < 0));
    return compare_values(a, b);
}

int16_t compare_rows(int16_t kind, int16_t a, int16_t b) {
    const Participant* x = entrant_in_row(a);
    const Participant* y = entrant_in_row(b);
    if (x == nullptr || y == nullptr) return 0;
    int lap = race.shown_lap >= 0 && race.shown_lap <= lap_limit ? race.shown_lap : 0;
    switch (kind) {
    case SORT_CATEGORY: return compare_texts(x->category, y->category, category_width);
    case SORT_NAME: return compare_texts(x->name, y->name, name_width);
    case SORT_START_TIME: return compare_values(x->start_time, y->start_time);
    case SORT_START_NUMBER: return compare_values(race.view_order[a], race.view_order[b]);
    case SORT_LAP_TIME: return compare_times(x->lap_time[lap], y->lap_time[lap]);
    case SORT_FINISH_TIME: return compare_times(x->finish_time, y->finish_time);
    default: return 0;
    }
}

void sort_view(int16_t kind) {
    for (int i = listed_rows() - 1; i >= 1; --i) {
        for (int j = 0; j < i; ++j) {
            if (compare_rows(kind, static_cast<int16_t>(j), static_cast<int16_t>(j + 1)) <= 0)
                continue;
            int16_t held = race.view_order[j];
            race.view_order[j] = race.view_order[j + 1];
            race.view_order[j + 1] = held;
            if (race.list_cursor == j) {
                race.list_cursor = static_cast<int16_t>(j + 1);
            } else if (race.list_cursor == j + 1) {
                race.list_cursor = static_cast<int16_t>(j);
            }
        }
    }
}

// Puts the listed entrants that appear in `leading` first, in that order and
// each once, and every other listed entrant after them in its present order.
// A number in `leading` that is not listed is passed over, so a start list
// changed between two runs can neither drop a rider nor list one twice.
static void lead_with(const int16_t* leading, int leading_count) {
    const int rows = listed_rows();
    bool listed[participant_slots] = {};
    bool placed[participant_slots] = {};
    for (int k = 0; k < rows; ++k)
        if (valid_number(race.view_order[k])) listed[race.view_order[k]] = true;

    int cursor_number = -1;
    if (race.list_cursor >= 0 && race.list_cursor < rows)
        cursor_number = race.view_order[race.list_cursor];

    int16_t order[participant_slots];
    int count = 0;
    for (int i = 0; i < leading_count; ++i) {
        int number = leading[i];
        if (!valid_number(number) || !listed[number] || placed[number]) continue;
        placed[number] = true;
        order[count++] = static_cast<int16_t>(number);
    }
    for (int k = 0; k < rows; ++k) {
        int number = race.view_order[k];
        if (valid_number(number) && placed[number]) continue;
        order[count++] = race.view_order[k];
    }
    for (int k = 0; k < count; ++k) {
        race.view_order[k] = order[k];
        if (cursor_number >= 0 && order[k] == cursor_number)
            race.list_cursor = static_cast<int16_t>(k);
    }
}

void order_of_finishing() {
    sort_view(SORT_FINISH_TIME);
    int16_t numbers[finish_log_capacity];
    const int entries = finish_entries();
    for (int i = 0; i < entries; ++i) numbers[i] = race.finish_log[i].number;
    lead_with(numbers, entries);
}

void order_of_starting() { lead_with(race.start_order, listed_rows()); }

void order_of_listing() { lead_with(race.list_order, listed_rows()); }
