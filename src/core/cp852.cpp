// CP852 texts to UTF-8 and back, with the transliteration of the letters
// CP852 lacks.
#include "core/cp852.hpp"

namespace {

// The Latin letters U+00C0..U+017F without their marks.
const char* const latin_base[192] = {
    "A", "A",  "A",  "A",  "A", "A", "AE", "C",   // C0
    "E", "E",  "E",  "E",  "I", "I", "I",  "I",   // C8
    "D", "N",  "O",  "O",  "O", "O", "O",  "x",   // D0
    "O", "U",  "U",  "U",  "U", "Y", "Th", "ss",  // D8
    "a", "a",  "a",  "a",  "a", "a", "ae", "c",   // E0
    "e", "e",  "e",  "e",  "i", "i", "i",  "i",   // E8
    "d", "n",  "o",  "o",  "o", "o", "o",  ":",   // F0
    "o", "u",  "u",  "u",  "u", "y", "th", "y",   // F8
    "A", "a",  "A",  "a",  "A", "a", "C",  "c",   // 100
    "C", "c",  "C",  "c",  "C", "c", "D",  "d",   // 108
    "D", "d",  "E",  "e",  "E", "e", "E",  "e",   // 110
    "E", "e",  "E",  "e",  "G", "g", "G",  "g",   // 118
    "G", "g",  "G",  "g",  "H", "h", "H",  "h",   // 120
    "I", "i",  "I",  "i",  "I", "i", "I",  "i",   // 128
    "I", "i",  "IJ", "ij", "J", "j", "K",  "k",   // 130
    "k", "L",  "l",  "L",  "l", "L", "l",  "L",   // 138
    "l", "L",  "l",  "N",  "n", "N", "n",  "N",   // 140
    "n", "'n", "N",  "n",  "O", "o", "O",  "o",   // 148
    "O", "o",  "OE", "oe", "R", "r", "R",  "r",   // 150
    "R", "r",  "S",  "s",  "S", "s", "S",  "s",   // 158
    "S", "s",  "T",  "t",  "T", "t", "T",  "t",   // 160
    "U", "u",  "U",  "u",  "U", "u", "U",  "u",   // 168
    "U", "u",  "U",  "u",  "W", "w", "Y",  "y",   // 170
    "Y", "Z",  "z",  "Z",  "z", "Z", "z",  "s",   // 178
};

// Latin Extended-B, U+0180..U+024F: Romanian Ș and Ț with the comma, the
// carons of transcriptions, the digraphs; '?' for the letters that have no
// Latin base (ezh, clicks, tone letters).
const char* const latin_b_base[208] = {
    "b",  "B",  "B",  "b",  "?",  "?",  "?",  "C",   // 180
    "c",  "?",  "D",  "D",  "d",  "?",  "?",  "?",   // 188
    "?",  "F",  "f",  "G",  "?",  "hv", "?",  "I",   // 190
    "K",  "k",  "l",  "?",  "?",  "N",  "n",  "O",   // 198
    "O",  "o",  "OI", "oi", "P",  "p",  "?",  "?",   // 1A0
    "?",  "?",  "?",  "t",  "T",  "t",  "T",  "U",   // 1A8
    "u",  "?",  "V",  "Y",  "y",  "Z",  "z",  "?",   // 1B0
    "?",  "?",  "?",  "?",  "?",  "?",  "?",  "?",   // 1B8
    "?",  "?",  "?",  "?",  "DZ", "Dz", "dz", "LJ",  // 1C0
    "Lj", "lj", "NJ", "Nj", "nj", "A",  "a",  "I",   // 1C8
    "i",  "O",  "o",  "U",  "u",  "U",  "u",  "U",   // 1D0
    "u",  "U",  "u",  "U",  "u",  "?",  "A",  "a",   // 1D8
    "A",  "a",  "AE", "ae", "G",  "g",  "G",  "g",   // 1E0
    "K",  "k",  "O",  "o",  "O",  "o",  "?",  "?",   // 1E8
    "j",  "DZ", "Dz", "dz", "G",  "g",  "?",  "?",   // 1F0
    "N",  "n",  "A",  "a",  "AE", "ae", "O",  "o",   // 1F8
    "A",  "a",  "A",  "a",  "E",  "e",  "E",  "e",   // 200
    "I",  "i",  "I",  "i",  "O",  "o",  "O",  "o",   // 208
    "R",  "r",  "R",  "r",  "U",  "u",  "U",  "u",   // 210
    "S",  "s",  "T",  "t",  "?",  "?",  "H",  "h",   // 218
    "N",  "d",  "OU", "ou", "Z",  "z",  "A",  "a",   // 220
    "E",  "e",  "O",  "o",  "O",  "o",  "O",  "o",   // 228
    "O",  "o",  "Y",  "y",  "l",  "n",  "t",  "j",   // 230
    "db", "qp", "A",  "C",  "c",  "L",  "T",  "s",   // 238
    "z",  "?",  "?",  "B",  "U",  "?",  "E",  "e",   // 240
    "J",  "j",  "?",  "q",  "R",  "r",  "Y",  "y",   // 248
};

// Latin Extended Additional, U+1E00..U+1EFF (Vietnamese above all):
// one base letter each, '#' for the three of two letters.
const char latin_additional_base[] =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"   // 1E00
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"   // 1E40
    "WwWwWwWwWwXxXxYyZzZzZzhtwyasss#dAaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"   // 1E80
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy##VvYy";  // 1EC0

// Typographic quotes and dashes as plain ones, '?' for anything else.
const char* plain_sign(char32_t code) {
    // The ranges take every hyphen, dash and quote of the block at once, low and reversed forms
    // included, so „ comes out as the same " as “ does.
    if (code >= 0x2010 && code <= 0x2015) return "-";
    if (code >= 0x2018 && code <= 0x201B) return "'";
    if (code >= 0x201C && code <= 0x201F) return "\"";
    if (code == 0x2026) return "...";
    if (code == 0x20AC) return "EUR";
    if (code == 0x2000 || (code >= 0x2002 && code <= 0x200A) || code == 0x202F) return " ";
    // Never an empty text: utf8_to_cp852 comes here last, so each character it can't write still
    // leaves at least one byte behind.
    return "?";
}

// CP852 bytes 128..255 without their marks.
constexpr char ascii_of_cp852[] =
    "CueaauccleOoiZACELlooLlSsOUTtLxcaiouAaZzEe-zCs<>###|+AAES+|++Zz+++++-+Aa+++++-+*dDDEdNIIe+"
    "+##TU#OsONnnSsRUrUyYt'-''''S:'o''uRr# ";
// sizeof counts the literal's closing NUL too, hence 129. A character dropped or added in the
// strings would shift the answer of every byte behind it, and this stops the build instead.
static_assert(sizeof ascii_of_cp852 == 129, "one character for each byte 128..255");

}  // namespace

// Only length ends the loop, a zero byte does not: for a NUL-padded field pass the length of its
// text, not its width.
std::string cp852_to_utf8(const char* bytes, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        // Three bytes hold any code point below U+10000, which covers all of CP852, its frame
        // pieces included. There is no terminator; the count returned by cp852_utf8 says how much
        // to append.
        char utf8[3];
        out.append(utf8, static_cast<size_t>(
                             platform::cp852_utf8(static_cast<unsigned char>(bytes[i]), utf8)));
    }
    return out;
}

// The caller must make sure that at is below text.size(), since the first byte is read unchecked.
// At least one byte is consumed on every call, so a loop over a text always ends.
char32_t next_code_point(const std::string& text, size_t& at) {
    unsigned char c = static_cast<unsigned char>(text[at++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow, and the mask keeps its payload: 0x1F, 0x0F or
    // 0x07 for one, two or three. For č (C4 8D) one follows: C4 gives 4, and 4 << 6 with 0D makes
    // 0x10D.
    int follow = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t code = c & (0x3F >> follow);
    // The size check keeps a sequence cut off at the end of the text from reading past it; the
    // bits gathered so far are then returned.
    for (int k = 0; k < follow && at < text.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return code;
}

// The inverse of next_code_point. The thresholds are the first codes that need another byte, and
// each byte after the lead carries six bits: U+20AC becomes E2 82 AC.
std::string utf8_of(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string letter_without_marks(char32_t code) {
    if (code >= 0xC0 && code < 0x180) return latin_base[code - 0xC0];
    if (code >= 0x180 && code < 0x250) {
        std::string plain = latin_b_base[code - 0x180];
        // The table's '?' must not get out as a letter: the empty text sends utf8_to_cp852 on to
        // plain_sign, and tells other callers that there is no base.
        return plain == "?" ? std::string() : plain;
    }
    if (code >= 0x1E00 && code < 0x1F00) {
        // These three must be answered before the table is read, because it has room for one
        // character each and holds only '#' in their places.
        if (code == 0x1E9E) return "SS";
        if (code == 0x1EFA) return "LL";
        if (code == 0x1EFB) return "ll";
        return std::string(1, latin_additional_base[code - 0x1E00]);
    }
    return "";
}

// Each character takes the first way that fits: blank for a control character, itself for ASCII,
// its CP852 byte, its base letter, a plain sign. The result can have more bytes than the text has
// characters (Æ gives two, € three), so measure a column width on bytes, not on the input.
Cp852Text utf8_to_cp852(const std::string& text) {
    Cp852Text out;
    size_t at = 0;
    while (at < text.size()) {
        // next_code_point moves at, so the start is kept to copy the character's original UTF-8
        // bytes into replaced.
        size_t begin = at;
        char32_t code = next_code_point(text, at);
        // Control characters are settled before the table is asked and are not listed in replaced,
        // so they cause no warning.
        if (code < 0x20 || code == 0x7F) {
            out.bytes += ' ';
            continue;
        }
        if (code < 0x80) {
            out.bytes += static_cast<char>(code);
            continue;
        }
        int byte = cp852_byte(code);
        // Zero means that CP852 has no such character. It can't be mistaken for the byte 0, as
        // code 0 has already become a space above.
        if (byte != 0) {
            out.bytes += static_cast<char>(byte);
            continue;
        }
        std::string plain = letter_without_marks(code);
        // Letters come first, since plain_sign knows none of them and would turn ñ into '?'.
        out.bytes += plain.empty() ? plain_sign(code) : plain;
        // The space goes between entries only, so replaced stays empty when nothing was lost. A
        // character met twice is listed twice.
        if (!out.replaced.empty()) out.replaced += ' ';
        out.replaced.append(text, begin, at - begin);
    }
    return out;
}

// The unsigned parameter matters: a plain char above 127 may be negative, but converted it gives
// 128..255 and so an index of 0..127. Bytes below 128, control characters among them, pass
// unchanged.
char cp852_ascii(unsigned char byte) {
    return byte < 128 ? static_cast<char>(byte) : ascii_of_cp852[byte - 128];
}
