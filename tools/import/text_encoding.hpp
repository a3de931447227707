// The organiser's text as it comes (UTF-8 with or without a byte-order
// mark, CP1250 from Czech Windows, or any code page iconv knows) to UTF-8,
// and UTF-8 to the CP852 bytes lapo reads, with letters CP852 lacks
// written without their marks.
#pragma once

#include <string>

struct DecodedText {
    bool ok = false;
    std::string text;      // UTF-8, without a byte-order mark
    std::string encoding;  // as it is said to the operator: "UTF-8", "CP1250", ...
    bool guessed = false;  // no --encoding was named: the bytes decided
    std::string error;     // why the bytes are no text in that encoding, when not ok
};

// Named empty: UTF-8 (a byte-order mark, or bytes that are valid UTF-8) or
// else CP1250. A NUL byte, or bytes the encoding does not have, are no text.
DecodedText decode_text(const std::string& bytes, const std::string& named_encoding);

bool valid_utf8(const std::string& bytes);

// The next character of UTF-8 text at at, which moves past it; text must
// be valid UTF-8.
char32_t next_code_point(const std::string& text, size_t& at);

struct Cp852Text {
    std::string bytes;
    std::string replaced;  // the characters CP852 lacks, as they were, for the warning
};

// Letters CP852 lacks lose their marks (Å to A, ñ to n, Æ to AE), typographic
// quotes and dashes become plain ones, anything else becomes '?'. Control
// characters (a line break inside a quoted field) become spaces.
Cp852Text utf8_to_cp852(const std::string& text);

// Lower case ASCII with the Czech (and other Latin) letters' marks dropped:
// how column headers are compared.
std::string fold_for_match(const std::string& text);

// iconv knows the encoding of that name.
bool encoding_known(const std::string& name);

// UTF-8 text for a console that shows no UTF-8: letters without their
// marks, anything else beyond ASCII as '?'.
std::string ascii_text(const std::string& text);
