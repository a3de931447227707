// Cuts the start list file into tokens: numbers, ranges, commas, start
// intervals and the three kinds of quoted text. Reads the file as DOS text and
// reports a lexical fault as an error token carrying its input error.
// A file in UTF-8 reaches the tokens as CP852, one character per byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.hpp"
#include "startlist/input_errors.hpp"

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

// A comment that begins the file keeps its first 255 characters.
inline constexpr int head_comment_width = 255;

// How a start list file is read. CP852 files (and plain ASCII ones) byte for
// byte; UTF-8 ones are converted to CP852 character by character.
inline constexpr int16_t START_LIST_CP852 = 0;
inline constexpr int16_t START_LIST_UTF8 = 1;      // valid UTF-8 of Latin letters only
inline constexpr int16_t START_LIST_UTF8_BOM = 2;  // behind a UTF-8 byte-order mark
inline constexpr int16_t START_LIST_ASCII = 3;     // no byte above 127
inline constexpr int16_t START_LIST_UNREAD = -1;   // a read error

// One reading of a start list file: the token just read, and the file as
// it is read, a block at a time through a fixed buffer with one character
// of look-ahead. Whoever reads a list holds one for that reading; nothing
// of it outlives the reading.
struct TokenReader {
    int16_t kind = TOKEN_END;
    int32_t value = 0;  // number, seconds, or characters stored
    char text[token_text_width + 1] = {};
    // Characters of the last text token as written, also those past the 80 kept.
    int32_t length = 0;
    // The line of the token being read.
    int16_t line = 1;
    // Of an error token: the fault, its line, and the character it names.
    InputError error;
    int16_t current_char = -1;  // last character read, 0..255, or -1 at the end
    // A comment that begins the file, without its ';' (CP852), once the
    // tokens have passed it; empty otherwise. A tool that writes lists says
    // there that it wrote this one.
    char head_comment[head_comment_width + 1] = {};

    // The file, the tokenizer's own.
    platform::FileHandle source = -1;
    size_t buffer_length = 0;
    size_t buffer_position = 0;
    bool input_ended = false;
    bool read_failed = false;  // the input ended on a read error, not at the end of the file
    bool char_pushed_back = false;
    bool byte_pushed_back = false;
    int pushed_byte = 0;
    bool decode_utf8 = false;
    bool at_file_start = true;
    bool past_head = false;         // a token or a second line came: no head comment any more
    int16_t bad_byte = 0;           // the first of the last bytes that were no UTF-8
    int32_t foreign_character = 0;  // the last character read that CP852 lacks
    unsigned char buffer[4096] = {};
};

// How the file is to be read (START_LIST_*). UNREAD: the line where reading
// failed. A CP852 answer for a file that is valid UTF-8 throughout, with
// Latin letters and also a character beyond them: the line and the
// character (U+XXXX) that kept it CP852; 0 otherwise.
struct StartListEncoding {
    int16_t encoding = START_LIST_CP852;
    int16_t unread_line = 0;
    int16_t foreign_line = 0;
    int32_t foreign_character = 0;
};

// Reads the open file from its start to its end (or a Ctrl-Z) through
// reader and tells how it is to be read. A file is UTF-8 when it begins
// with a byte-order mark, or when it is valid UTF-8 whose characters above
// 127 are all Latin letters and punctuation (U+00A0..U+024F,
// U+2000..U+206F): a CP852 text that happens to be valid UTF-8 decodes to
// Cyrillic, Armenian, Arabic or CJK and stays CP852. The caller opens the
// file again for the tokens.
StartListEncoding detect_start_list_encoding(TokenReader& reader, platform::FileHandle file);

// Starts reading an open file from its beginning, on line 1. The caller
// owns the handle.
void begin_tokens(TokenReader& reader, platform::FileHandle file,
                  int16_t encoding = START_LIST_CP852);

// Reads the next token into the reader and gives its kind. After the end of
// the file every call gives TOKEN_END, after a read error that error.
int16_t next_token(TokenReader& reader);
