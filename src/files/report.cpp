// The results report: the text is laid out in memory first, then written
// in one piece and published under a new number once it is on the disk.
#include "files/report.hpp"

#include <cstdio>

#include "core/program_texts.hpp"
#include "files/numbered_file.hpp"
#include "platform/platform.hpp"

namespace {

// Appends to a fixed buffer; whatever does not fit is dropped.
struct ReportText {
    char* out;
    size_t capacity;
    size_t length;

    void put(const char* bytes, size_t count) {
        for (size_t i = 0; i < count && length < capacity; ++i) out[length++] = bytes[i];
    }
    // The result of snprintf into piece: a cut text counts only what it holds.
    template <size_t size>
    void put_formatted(const char (&piece)[size], int count) {
        if (count <= 0) return;
        size_t held = static_cast<size_t>(count) < size ? static_cast<size_t>(count) : size - 1;
        put(piece, held);
    }
    void blanks(size_t count) {
        for (size_t i = 0; i < count && length < capacity; ++i) out[length++] = ' ';
    }
    // The text of a fixed field, then blanks to width plus the gap after it.
    void field(const char* text, int width, int gap) {
        int used = field_length(text, width);
        put(text, static_cast<size_t>(used));
        blanks(static_cast<size_t>(width - used + gap));
    }
    void end_line() { put("\r\n", report_line_end); }
};

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

int weekday_index(const platform::LocalTime& local) {
    return local.weekday >= 0 && local.weekday < 7 ? local.weekday : 0;
}

void put_header(ReportText& text) {
    char piece[64];
    text.put(" ", 1);
    text.put(race.race_name, static_cast<size_t>(field_length(race.race_name, race_name_width)));
    platform::LocalTime created = platform::clock_local(race.created_at);
    text.put_formatted(piece,
                       std::snprintf(piece, sizeof piece, "   %s %02i.%02i.%04i %02i:%02i",
                                     day_names[weekday_index(created)], created.day, created.month,
                                     created.year, created.hour, created.minute));
    platform::LocalTime ended = platform::clock_local(race.ended_at);
    text.put_formatted(piece, std::snprintf(piece, sizeof piece, " - %02i.%02i. %02i:%02i",
                                            ended.day, ended.month, ended.hour, ended.minute));
    text.put(report_signature, sizeof report_signature - 1);
    text.end_line();
    text.end_line();
}

void put_heading(ReportText& text, int laps) {
    char piece[32];
    text.put("  c. [xx]  Jmeno_ucastnika       Kategorie      ", 48);
    if (laps >= 2) {
        for (int k = 1; k <= laps; ++k) {
            text.put_formatted(piece,
                               std::snprintf(piece, sizeof piece, "Cas_kola_#%i PK  PC    ", k));
        }
        text.put("Cas_celkem  PK  PC    ", 22);
    } else if (laps == 1) {
        text.put(" Cas_jizdy  PK  PC ", 19);
    }
    text.end_line();
    text.end_line();
}

void put_time(ReportText& text, int32_t tenths) {
    if (tenths < 0) {
        text.blanks(time_text_width);
        return;
    }
    char time[time_text_width + 1];
    format_time(tenths, time);
    text.put(time, time_text_width);
}

// A tied placing prints like an untied one; none prints blanks.
int shown_placing(int16_t value) {
    if (value > tied_placing) return value - tied_placing;
    return value > 0 ? value : 0;
}

// form holds one %2i; blank_width is its width for a two-digit placing.
void put_place(ReportText& text, int16_t value, const char* form, size_t blank_width) {
    char piece[16];
    int shown = shown_placing(value);
    if (shown == 0) {
        text.blanks(blank_width);
    } else {
        text.put_formatted(piece, std::snprintf(piece, sizeof piece, form, shown));
    }
}

void put_row(ReportText& text, int row, int number, int laps) {
    char piece[16];
    const Participant& p = race.participants[number];
    text.put_formatted(piece, std::snprintf(piece, sizeof piece, " %2i.", row + 1));
    text.put_formatted(piece, std::snprintf(piece, sizeof piece, " [%2i]  ", number));
    text.field(p.name, name_width, 2);
    text.field(p.category, category_width, 2);
    if (laps >= 2) {
        for (int k = 1; k <= laps; ++k) {
            put_time(text, p.lap_time[k]);
            put_place(text, p.category_place[k], "  %2i ", 5);
            put_place(text, p.place[k], " %2i    ", 7);
        }
    }
    if (laps >= 1) {
        put_time(text, p.lap_time[0]);
        put_place(text, p.category_place[0], "  %2i ", 5);
        put_place(text, p.place[0], " %2i ", 4);
    }
    text.end_line();
}

char report_text[report_capacity];
constexpr int16_t report_incomplete = -3;

}  // namespace

size_t format_report(char* out, size_t capacity) {
    ReportText text{out, capacity, 0};
    int laps = clamp(race.lap_count, 0, lap_limit);
    int rows = clamp(race.participant_count, 0, participant_slots);
    put_header(text);
    put_heading(text, laps);
    for (int r = 0; r < rows; ++r) {
        int number = race.view_order[r];
        // The order lists only ever hold start numbers; anything else has no record to show.
        if (number < 0 || number >= participant_slots) continue;
        put_row(text, r, number, laps);
    }
    return text.length;
}

int16_t write_report() {
    size_t length = format_report(report_text, sizeof report_text);
    int16_t number =
        write_numbered_file(report_name_template, temporary_report_name, report_text, length);
    return number == numbered_write_failed ? report_incomplete : number;
}
