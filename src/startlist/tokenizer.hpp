// Cuts the start list file into tokens: numbers, ranges, commas, start
// intervals and the three kinds of quoted text. Reads the file as DOS text and
// reports a lexical fault as an error token carrying its input error code.
// A file in UTF-8 reaches the tokens as CP852, one character per byte.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

inline constexpr int16_t TOKEN_END = 0;
inline constexpr int16_t TOKEN_ERROR = 1;
inline constexpr int16_t TOKEN_NUMBER = 2;
inline constexpr int16_t TOKEN_COMMA = 3;
inline constexpr int16_t TOKEN_RANGE = 4;
inline constexpr int16_t TOKEN_TIME = 5;
inline constexpr int16_t TOKEN_NAME = 6;
inline constexpr int16_t TOKEN_CATEGORY = 7;
inline constexpr int16_t TOKEN_RACE_NAME = 8;

inline constexpr int token_text_width = 80;  // longer texts keep their first 80 characters

extern int16_t token_kind;
extern int32_t token_value;  // number, seconds, error code, or characters stored
extern char token_text[token_text_width + 1];
extern int16_t current_char;  // last character read, 0..255, or -1 at the end
// Characters of the last text token as written, also those past the 80 kept.
extern int32_t token_length;
// For INPUT_ERROR_NOT_IN_CP852, the character as a Unicode code point.
extern int32_t error_character;

// How a start list file is read. CP852 files (and plain ASCII ones) byte for
// byte; UTF-8 ones are converted to CP852 character by character.
inline constexpr int16_t START_LIST_CP852 = 0;
inline constexpr int16_t START_LIST_UTF8 = 1;      // valid UTF-8 of Latin letters only
inline constexpr int16_t START_LIST_UTF8_BOM = 2;  // behind a UTF-8 byte-order mark
inline constexpr int16_t START_LIST_ASCII = 3;     // no byte above 127
inline constexpr int16_t START_LIST_UNREAD = -1;   // a read error; line_number names its line

// Reads the open file from its start to its end (or a Ctrl-Z) and tells how
// it is to be read. A file is UTF-8 when it begins with a byte-order mark, or
// when it is valid UTF-8 whose characters above 127 are all Latin letters and
// punctuation (U+00A0..U+024F, U+2000..U+206F): a CP852 text that happens to
// be valid UTF-8 decodes to Cyrillic, Armenian, Arabic or CJK and stays CP852.
// The caller opens the file again for the tokens.
int16_t detect_start_list_encoding(platform::FileHandle file);
// After a CP852 answer for a file that is valid UTF-8 throughout, with Latin
// letters and also a character beyond them: the line and the character
// (U+XXXX) that kept it CP852. 0 otherwise.
extern int16_t utf8_foreign_line;
extern int32_t utf8_foreign_character;

// A comment that begins the file, without its ';' (CP852, its first 255
// characters), once the tokens have passed it; empty otherwise. A tool that
// writes lists says there that it wrote this one.
inline constexpr int head_comment_width = 255;
extern char head_comment[head_comment_width + 1];

// Starts reading an open file from its beginning. The caller owns the handle
// and sets line_number.
void begin_tokens(platform::FileHandle file, int16_t encoding = START_LIST_CP852);

// Reads the next token into token_kind, token_value and token_text. After the
// end of the file (or a read error) every call gives TOKEN_END.
void next_token();

// Forgets the file read last and its tokens, as a new process would.
void tokenizer_reset();
