// The organiser's text as it comes (UTF-8 with or without a byte-order
// mark, UTF-16 or UTF-32 with one, CP1250 from Czech Windows, CP1252 from
// Western ones, or any code page iconv knows) to UTF-8. UTF-8 goes on to
// the CP852 bytes lapo reads by core/cp852 (utf8_to_cp852), with the
// letters CP852 lacks written without their marks.
#pragma once

#include <string>

#include "core/cp852.hpp"

struct DecodedText {
    bool ok = false;
    std::string text;      // UTF-8, without a byte-order mark
    std::string encoding;  // as it is said to the operator: "UTF-8", "CP1250", ...
    bool guessed = false;  // no --encoding was named: the bytes decided
    std::string why;       // how the bytes decided, " (...)" after the encoding's name
    // A guess between code pages that read some letters differently, and
    // the other reading was not clearly worse: the letters both ways, an
    // example and the options that settle it.
    std::string warning;
    std::string error;  // why the bytes are no text in that encoding, when not ok
};

// Named empty: by a byte-order mark (UTF-8, UTF-16, UTF-32), UTF-8 for
// bytes that are valid UTF-8, or else the one of CP1250, CP1252 and
// ISO-8859-2 whose letters look most like names (ISO-8859-1 reads as
// CP1252 does). A NUL byte without a mark, or bytes the encoding does not
// have, are no text. A byte-order mark never reaches the text.
DecodedText decode_text(const std::string& bytes, const std::string& named_encoding);

bool valid_utf8(const std::string& bytes);

// Lower case ASCII with the Czech (and other Latin) letters' marks dropped:
// how column headers are compared.
std::string fold_for_match(const std::string& text);

// Whether text has word (lower case ASCII) at at, case aside.
bool starts_with_folded(const std::string& text, size_t at, const char* word);

// The name iconv knows the encoding by, in capitals: as written, or without
// its dashes and blanks, or with a dash before its number ("utf-16le",
// "CP-1250", "windows1250"). Empty when iconv knows none of them.
std::string known_encoding(const std::string& name);

// UTF-8 text for a console that shows no UTF-8: letters without their
// marks, anything else beyond ASCII as '?'.
std::string ascii_text(const std::string& text);
