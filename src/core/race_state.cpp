// The race tables and their reset operations.
#include "core/race_state.hpp"

RaceState race;

void clear_finish_log() {
    race.finish_count = 0;
    race.finish_cursor = 0;
    race.finish_top = 0;
    race.at_units_digit = 0;
    // An index into the log, so it must not outlive the entries it could point to.
    race.editing_entry = -1;
    for (FinishEntry& entry : race.finish_log) entry = FinishEntry{};
}

void clear_participants(bool with_results) {
    // One NUL empties a field for field_length, which stops there; the bytes behind it stay.
    race.race_name[0] = 0;
    race.participant_count = 0;
    race.list_cursor = 0;
    race.list_top = 0;
    race.show_finish_times = 0;
    if (with_results) {
        race.gmethod_on = 0;
        race.gmethod_by_category = 0;
    }
    for (Participant& p : race.participants) {
        p.start_time = -1;
        p.name[0] = 0;
        p.category[0] = 0;
        if (with_results) {
            // Index 0 is the total; laps 1..5 keep their values.
            p.lap_time[0] = 0;
            p.place[0] = 0;
            p.category_place[0] = 0;
            p.finish_time = -1;
        }
    }
}

int16_t larger_of(int16_t a, int16_t b) { return a >= b ? a : b; }

void copy_to_field(char* field, int width, const char* text) {
    int i = 0;
    for (; i < width && text[i] != 0; ++i) field[i] = text[i];
    // The rest is cleared so that no tail of a longer earlier text remains.
    for (; i < width; ++i) field[i] = 0;
}

int field_length(const char* field, int width) {
    // The width is tested first, as a full field has no NUL to stop at.
    int n = 0;
    while (n < width && field[n] != 0) ++n;
    return n;
}
