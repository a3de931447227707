// CP852, the code page of the race's texts (the start list's names, the
// screen, lapo's files), to and from Unicode. One character either way is
// the console's own table (platform/cp852_table.hpp), which the terminal
// backend below draws its cells and reads typed letters by. Whole texts to
// UTF-8 and from it, with the letters CP852 lacks written without their
// marks, are the tools': the race logic converts characters only, which
// allocates nothing.
#pragma once

#include <cstddef>
#include <string>

#include "platform/cp852_table.hpp"

using platform::cp852_byte;
using platform::cp852_code_point;

// CP852 bytes as UTF-8, every byte a character.
std::string cp852_to_utf8(const char* bytes, size_t length);

struct Cp852Text {
    std::string bytes;
    std::string replaced;  // the characters CP852 lacks, as they were, for the warning
};

// UTF-8 text (valid, as it must be) in CP852: every character CP852 has
// as its byte. Letters it lacks lose their marks (Å to A, ñ to n, Æ to AE,
// Romanian Ș and Ț to S and T, Vietnamese ễ to e: all of Latin
// Extended-A, -B and Additional that have a Latin base), typographic quotes
// and dashes become plain ones, anything else becomes '?'. Control
// characters (a line break inside a quoted field) become spaces.
Cp852Text utf8_to_cp852(const std::string& text);

// The next character of UTF-8 text at at, which moves past it; text must
// be valid UTF-8.
char32_t next_code_point(const std::string& text, size_t& at);

// A character (up to U+10FFFF) in UTF-8, one to four bytes.
std::string utf8_of(char32_t code);

// A Latin letter without its marks, one or two ASCII characters ("A" for Å,
// "ss" for ß, "AE" for Æ); empty for a character that is no Latin letter.
std::string letter_without_marks(char32_t code);

// One ASCII character for each CP852 byte, for a console that shows no
// UTF-8: letters without their marks, frame lines as - | +, so that a
// line keeps its columns.
char cp852_ascii(unsigned char byte);
