// Cuts the start list file into tokens: numbers, ranges, commas, start
// intervals and the three kinds of quoted text. Reads the file as DOS text and
// reports a lexical fault as an error token carrying its input error code.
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

// Starts reading an open file from its beginning. The caller owns the handle
// and sets line_number.
void begin_tokens(platform::FileHandle file);

// Reads the next token into token_kind, token_value and token_text. After the
// end of the file (or a read error) every call gives TOKEN_END.
void next_token();
