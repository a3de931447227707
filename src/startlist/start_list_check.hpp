// The start list as lapo will use it, with what the reading let pass but an
// organiser would want to know: texts cut to their fields, numbers that end
// up on no list, bytes that look like the Windows code page, a name given
// to a whole group. `lapo --check`
// prints it, and so does any tool that writes a start list and reads it back.
// Nothing here draws or allocates; the lines are CP852, the caller converts.
#pragma once

#include <cstdint>

#include "core/race_state.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/tokenizer.hpp"

// What a note is about.
inline constexpr int16_t NOTE_TEXT_CUT = 1;        // a text longer than its field
inline constexpr int16_t NOTE_GROUP_UNLISTED = 2;  // a group without +s, numbers on no list
inline constexpr int16_t NOTE_TEXT_UNLISTED = 3;   // a name or category for numbers on no list
// The file's texts read as CP1250 give names, read as CP852 they do not:
// the first text that reads better so.
inline constexpr int16_t NOTE_LOOKS_CP1250 = 4;
// UTF-8 throughout, but one character beyond the Latin letters made it CP852:
// its names read wrong. more holds the character's code point.
inline constexpr int16_t NOTE_UTF8_READ_AS_CP852 = 5;
// One name for every number of a group, "1..5 +30 "Muzi"": most likely a
// category written in double quotes.
inline constexpr int16_t NOTE_GROUP_ONE_NAME = 6;

// How the comment that lapo-import begins its lists with begins, behind
// the ';'. Such a list is CP852 by its writer, whatever its bytes look like.
inline constexpr char import_comment_start[] = " Startovni listina ze ";
inline constexpr char import_comment_tool[] = "), lapo-import ";

// Fields, as bits: NOTE_TEXT_CUT names one, NOTE_TEXT_UNLISTED those given.
inline constexpr int16_t FIELD_RACE_NAME = 1;
inline constexpr int16_t FIELD_NAME = 2;
inline constexpr int16_t FIELD_CATEGORY = 4;

struct StartListNote {
    int16_t kind = 0;
    int16_t line = 0;   // where the text or the group begins
    int16_t field = 0;  // FIELD_* bits, see above
    int16_t width = 0;  // NOTE_TEXT_CUT: the field's width
    // NOTE_TEXT_CUT: characters past the 80 the reader keeps of any text;
    // NOTE_LOOKS_CP1250: further lines that look so too;
    // NOTE_UTF8_READ_AS_CP852: the character, as a Unicode code point.
    int32_t more = 0;
    // NOTE_GROUP_UNLISTED, NOTE_TEXT_UNLISTED, NOTE_GROUP_ONE_NAME: the
    // numbers on no list or of the group, bit n of numbers[n / 64].
    uint64_t numbers[2] = {};
    // NOTE_TEXT_CUT, NOTE_LOOKS_CP1250, NOTE_GROUP_ONE_NAME: the text as read
    // (CP852), up to 80 characters, NUL-terminated.
    char text[token_text_width + 1] = {};
};

inline constexpr int start_list_note_slots = 64;

struct StartListNotes {
    int16_t encoding = START_LIST_CP852;  // START_LIST_CP852, _ASCII, _UTF8, _UTF8_BOM
    int16_t count = 0;     // notes kept, by line
    int16_t not_kept = 0;  // further notes that found no slot
    StartListNote notes[start_list_note_slots];
};

// Reads lapo.sls exactly as load_start_list does (same results, same race
// fields, same first fault) and fills notes. The notes mean something only
// after START_LIST_READ.
int16_t load_start_list_checked(InputError& error, StartListNotes& notes);

// Every warning, also those that found no slot.
int start_list_warning_count(const StartListNotes& notes);

// The list in race as lapo will use it, then the notes: a row per entrant
// (row, number, start offset m:ss, name, category), the race name and the
// count, each warning with its line, and a closing line. One call of
// put_line per line, without a line feed, in CP852.
void write_start_list_summary(const StartListNotes& notes,
                              void (*put_line)(const char* cp852_line, void* context),
                              void* context);

// A single number as a bit of StartListNote::numbers.
inline bool note_has_number(const StartListNote& note, int number) {
    return ((note.numbers[number / 64] >> (number % 64)) & 1u) != 0;
}
