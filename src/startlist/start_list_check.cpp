// The start list as lapo will use it, and the warnings of its reading.
#include "startlist/start_list_check.hpp"

#include <cstdio>

namespace {

using PutLine = void (*)(const char*, void*);

// Size of the buffer each summary line is built in. Every snprintf here is bounded by it, so an
// overlong line is cut, not overrun.
constexpr int line_size = 200;

// A control byte in a name would drive the terminal the summary goes to.
void put_text(char* line, PutLine put_line, void* context) {
    // Overwrites the caller's buffer in place, so it takes only writable lines; string literals go
    // straight to put_line.
    for (char* c = line; *c != 0; ++c) {
        // Where plain char is signed, CP852 letters above 127 would be negative, pass the test
        // below 32 and turn into question marks; the cast prevents that.
        auto b = static_cast<unsigned char>(*c);
        if (b < 32 || b == 127) *c = '?';
    }
    put_line(line, context);
}

const char* encoding_text(int16_t encoding) {
    switch (encoding) {
    case START_LIST_UTF8: return "UTF-8";
    case START_LIST_UTF8_BOM: return "UTF-8 (s BOM)";
    case START_LIST_ASCII: return "ASCII";
    default: return "CP852";
    }
}

// Start offset in tenths as m:ss; a list of huge intervals wraps the 32-bit
// time like the race does, and shows as the race would.
void offset_text(int32_t tenths, char* out, int size) {
    // Tenths are dropped and minutes never roll over into hours: 900 gives "1:30" and 36000 gives
    // "60:00".
    int64_t seconds = tenths / 10;
    const char* sign = seconds < 0 ? "-" : "";
    // The sign is printed apart because the remainder of a negative number is negative too: -90
    // seconds would come out as "-1:-30".
    if (seconds < 0) seconds = -seconds;
    std::snprintf(out, size, "%s%lli:%02lli", sign, static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
}

// The numbers of a note as runs: "7", "31..45", "2, 5..9".
void numbers_text(const StartListNote& note, char* out, int size, int& count) {
    int used = 0;
    count = 0;
    out[0] = 0;
    // Walks the numbers in ascending order, whatever order the list named them in. With 2 and 5 to
    // 9 set, the text is "2, 5..9" and count is 6.
    for (int n = 0; n < participant_slots; ++n) {
        if (!note_has_number(note, n)) continue;
        int last = n;
        while (last + 1 < participant_slots && note_has_number(note, last + 1)) ++last;
        // Counted before the room test, so count stays right even when the text is cut.
        count += last - n + 1;
        int room = size - used;
        if (room > 1) {
            int wrote = last == n
                            ? std::snprintf(out + used, room, "%s%i", used > 0 ? ", " : "", n)
                            : std::snprintf(out + used, room, "%s%i..%i", used > 0 ? ", " : "",
                                            n, last);
            // snprintf returns the length it wanted, not what it wrote. After a cut, used stops at
            // size - 1, which leaves room at 1, and later runs add no text.
            used += wrote < room ? wrote : room - 1;
        }
        n = last;
    }
}

// The fields are bits. A group without an interval may have had both a name and a category, and
// that combination falls to the default.
const char* field_text(int16_t fields) {
    switch (fields) {
    case FIELD_RACE_NAME: return "nazev zavodu";
    case FIELD_NAME: return "jmeno";
    case FIELD_CATEGORY: return "kategorie";
    default: return "jmeno a kategorie";
    }
}

// The meaning of note.more depends on the kind: characters that did not fit into the note, further
// lines that read better as CP1250, or the code point of a character.
void write_note(const StartListNote& note, PutLine put_line, void* context) {
    char line[line_size];
    char numbers[line_size / 2];
    int count = 0;
    switch (note.kind) {
    case NOTE_TEXT_CUT: {
        int width = note.width;
        // The note holds more of the text than the field keeps. With a width of 20 and a text of
        // 25 characters, this line quotes the first 20 and the next one the 5 that are lost.
        std::snprintf(line, sizeof line, "radek %i: %s delsi nez %i znaku, zkraceno na \"%.*s\"",
                      note.line, field_text(note.field), width, width, note.text);
        put_text(line, put_line, context);
        std::snprintf(line, sizeof line, "          odpada \"%s\"%s", note.text + width,
                      note.more > 0 ? " a dalsi" : "");
        put_text(line, put_line, context);
        return;
    }
    case NOTE_GROUP_UNLISTED:
        // Has to run before the snprintf, since count picks the singular or plural wording.
        numbers_text(note, numbers, sizeof numbers, count);
        std::snprintf(line, sizeof line,
                      "radek %i: skupina bez intervalu startu (+s), %s %s %s na startlistu",
                      note.line, count == 1 ? "cislo" : "cisla", numbers,
                      count == 1 ? "neni" : "nejsou");
        put_text(line, put_line, context);
        return;
    case NOTE_TEXT_UNLISTED:
        numbers_text(note, numbers, sizeof numbers, count);
        std::snprintf(line, sizeof line, "radek %i: %s u %s %s, %s na startlistu (chybi +s)",
                      note.line, field_text(note.field), count == 1 ? "cisla" : "cisel", numbers,
                      count == 1 ? "ktere neni" : "ktera nejsou");
        put_text(line, put_line, context);
        return;
    case NOTE_LOOKS_CP1250:
        std::snprintf(line, sizeof line,
                      "radek %i: text \"%s\" vypada jako kodovani CP1250 (Windows), lapo cte CP852",
                      note.line, note.text);
        put_text(line, put_line, context);
        if (note.more > 0) {
            std::snprintf(line, sizeof line, "          stejne tak na dalsich %i radcich",
                          static_cast<int>(note.more));
            put_text(line, put_line, context);
        }
        put_line("          prevod do UTF-8: iconv -f CP1250 -t UTF-8 lapo.sls > lapo-utf8.sls", context);
        return;
    case NOTE_GROUP_ONE_NAME:
        numbers_text(note, numbers, sizeof numbers, count);
        // The name is limited to 30 characters so that it and a full numbers buffer fit on the
        // line together.
        std::snprintf(line, sizeof line, "radek %i: jmeno \"%.30s\" maji vsechna cisla %s",
                      note.line, note.text, numbers);
        put_text(line, put_line, context);
        std::snprintf(line, sizeof line,
                      "          je-li to kategorie, pise se v apostrofech: '%.30s'", note.text);
        put_text(line, put_line, context);
        return;
    case NOTE_UTF8_READ_AS_CP852:
        std::snprintf(line, sizeof line,
                      "radek %i: znak U+%04X neni latinka, a tak se soubor UTF-8 cte jako CP852",
                      note.line, static_cast<unsigned>(note.more));
        put_text(line, put_line, context);
        put_line("          jmena se prectou spatne: znak odstrante, nebo ulozte soubor jako UTF-8 s BOM", context);
        return;
    default: return;
    }
}

}  // namespace

// Includes the notes that found no free slot, so the total is right even when the table is full.
int start_list_warning_count(const StartListNotes& notes) { return notes.count + notes.not_kept; }

// Reads the global race as well as the notes, so call it only after a load that returned
// START_LIST_READ: list_order and list_start_time are filled in after the last token.
void write_start_list_summary(const StartListNotes& notes, PutLine put_line, void* context) {
    char line[line_size];
    std::snprintf(line, sizeof line, "Startlist lapo.sls, kodovani %s",
                  encoding_text(notes.encoding));
    put_text(line, put_line, context);
    put_line("", context);
    put_line("Poradi Cislo  Start  Jmeno                 Kategorie", context);
    for (int i = 0; i < race.participant_count; ++i) {
        int16_t n = race.list_order[i];
        const Participant& p = race.participants[n];
        char start[24];
        offset_text(p.list_start_time, start, sizeof start);
        // The widths 6, 5, 6 and 20 match the heading above; change both together.
        std::snprintf(line, sizeof line, "%6i %5i %6s  %-20.*s  %.*s", i + 1, n, start,
                      field_length(p.name, name_width), p.name,
                      field_length(p.category, category_width), p.category);
        put_text(line, put_line, context);
    }
    put_line("", context);
    std::snprintf(line, sizeof line, "Nazev zavodu: %.*s",
                  field_length(race.race_name, race_name_width), race.race_name);
    put_text(line, put_line, context);
    std::snprintf(line, sizeof line, "Celkovy pocet ucastniku: %i", race.participant_count);
    put_text(line, put_line, context);
    int warnings = start_list_warning_count(notes);
    if (warnings == 0) {
        put_line("Startlist je v poradku.", context);
        return;
    }
    put_line("", context);
    for (int i = 0; i < notes.count; ++i) write_note(notes.notes[i], put_line, context);
    // Notes are dropped as they arise, before the sorting, so the ones missing here are the last
    // found and not necessarily those with the highest line numbers. With 2 dropped, the total
    // below exceeds the notes printed by 2.
    if (notes.not_kept > 0) {
        std::snprintf(line, sizeof line, "... a dalsich %i varovani", notes.not_kept);
        put_text(line, put_line, context);
    }
    std::snprintf(line, sizeof line, "Varovani: %i", warnings);
    put_text(line, put_line, context);
}
