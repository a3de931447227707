// The faults of a start list: their codes and their message texts. Reading
// a start list returns its first fault; start-up reports it and ends the
// program.
#pragma once

#include <cstdint>

inline constexpr int16_t INPUT_ERROR_INTERNAL = 1;
inline constexpr int16_t INPUT_ERROR_CANNOT_OPEN = 2;
inline constexpr int16_t INPUT_ERROR_UNEXPECTED = 3;
inline constexpr int16_t INPUT_ERROR_DESCENDING_RANGE = 4;
inline constexpr int16_t INPUT_ERROR_NUMBER_TOO_BIG = 5;
inline constexpr int16_t INPUT_ERROR_NUMBER_TWICE = 6;
inline constexpr int16_t INPUT_ERROR_RACE_NAME_TWICE = 7;
inline constexpr int16_t INPUT_ERROR_START_TWICE = 8;
inline constexpr int16_t INPUT_ERROR_NAME_TWICE = 9;
inline constexpr int16_t INPUT_ERROR_CATEGORY_TWICE = 10;
inline constexpr int16_t INPUT_ERROR_UNKNOWN_CHARACTER = 11;
inline constexpr int16_t INPUT_ERROR_NO_INTERVAL = 12;
inline constexpr int16_t INPUT_ERROR_SINGLE_DOT = 13;
inline constexpr int16_t INPUT_ERROR_UNTERMINATED_TEXT = 14;
// The file could not be read to its end: a list read in part is no list.
inline constexpr int16_t INPUT_ERROR_READ_FAILED = 15;
// A UTF-8 file holds a character that CP852, the code page of the race
// files and the screen, lacks; InputError::character names it.
inline constexpr int16_t INPUT_ERROR_NOT_IN_CP852 = 16;
// A file that begins with a UTF-8 byte-order mark has bytes that are no
// UTF-8; the argument is the first of them.
inline constexpr int16_t INPUT_ERROR_BAD_UTF8 = 17;
inline constexpr int16_t INPUT_ERROR_LAST = INPUT_ERROR_BAD_UTF8;

struct InputError {
    int16_t code = 0;  // 0: none
    int16_t line = 0;
    int16_t argument = 0;  // the number or character the message names
    int32_t character = 0;  // INPUT_ERROR_NOT_IN_CP852: the character, as U+XXXX
};

// The message text of a fault, with its line and argument filled in. A
// character that would drive the terminal is shown as its code, <27>.
void format_input_error(const InputError& error, char* out, int size);
