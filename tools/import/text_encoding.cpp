// Decoding the input and encoding the start list.
#include "text_encoding.hpp"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/terminal_shared.hpp"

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

// Counts the LF bytes before offset, so the first line is 1 and a CR LF counts once. offset must
// lie within the same string that is counted.
int line_of(const std::string& bytes, size_t offset) {
    return 1 + static_cast<int>(
                   std::count(bytes.begin(), bytes.begin() + static_cast<long>(offset), '\n'));
}

std::string hex_byte(unsigned char c) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

// When bytes is shorter than the prefix, compare works on what there is and the result is false.
bool starts_with(const std::string& bytes, const char* prefix) {
    return bytes.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The whole of bytes through iconv; false with the offset of the first
// byte the code page does not have.
bool convert(const std::string& bytes, const std::string& from, std::string& out, size_t& bad_at) {
    iconv_t converter = iconv_open("UTF-8", from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        bad_at = 0;
        return false;
    }
    // iconv takes a pointer to char that is not const but does not write to the input. It moves in
    // forward and lowers left, which carries the position from one round to the next.
    char* in = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        char piece[4096];
        char* piece_at = piece;
        size_t room = sizeof piece;
        size_t result = iconv(converter, &in, &left, &piece_at, &room);
        out.append(piece, static_cast<size_t>(piece_at - piece));
        // E2BIG means that piece is full: its contents are already in out, and the next round goes
        // on with an empty one. Any other error is a byte sequence that is invalid or cut off at
        // the end, and in then points at its beginning.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            bad_at = static_cast<size_t>(in - bytes.data());
            break;
        }
    }
    if (ok) {
        char piece[64];
        char* piece_at = piece;
        size_t room = sizeof piece;
        // A call without input makes iconv write out what it still holds back for a stateful
        // encoding. It is made once all the input has been taken in.
        iconv(converter, nullptr, nullptr, &piece_at, &room);
        out.append(piece, static_cast<size_t>(piece_at - piece));
    }
    iconv_close(converter);
    return ok;
}

bool is_utf8_name(const std::string& name) {
    std::string folded = fold_for_match(name);
    return folded == "utf8";
}

DecodedText from_code_page(const std::string& bytes, const std::string& encoding, bool guessed) {
    DecodedText decoded;
    decoded.encoding = encoding;
    decoded.guessed = guessed;
    size_t bad_at = 0;
    if (!convert(bytes, encoding, decoded.text, bad_at)) {
        // convert has already added the text before the bad byte; clearing it keeps half a file
        // from being used as a whole one.
        decoded.text.clear();
        decoded.error = "radek " + std::to_string(line_of(bytes, bad_at)) + ": bajt " +
                        hex_byte(static_cast<unsigned char>(bytes[bad_at])) +
                        " neni znak kodovani " + encoding;
        return decoded;
    }
    decoded.ok = true;
    return decoded;
}

// Returns the offset of the first sequence that is not valid, or npos. The callers use the offset
// to name the line and the byte.
size_t first_invalid_utf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The number of bytes that must follow the leading one. 0x80 to 0xC1 and 0xF5 upwards
        // cannot begin a character and give -1.
        int follow = c < 0x80                 ? 0
                     : c >= 0xC2 && c <= 0xDF ? 1
                     : c >= 0xE0 && c <= 0xEF ? 2
                     : c >= 0xF0 && c <= 0xF4 ? 3
                                              : -1;
        // The second test catches a character cut off by the end of the text, before the lines
        // below read its bytes.
        if (follow < 0 || (follow > 0 && i + static_cast<size_t>(follow) >= bytes.size())) return i;
        unsigned char second = follow > 0 ? static_cast<unsigned char>(bytes[i + 1]) : 0x80;
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
            (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
            return i;
        for (int k = 1; k <= follow; ++k) {
            // A following byte has the bits 10 at the top; the other six carry the code.
            if ((static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return i;
        }
        i += 1 + static_cast<size_t>(follow);
    }
    return std::string::npos;
}

}  // namespace

bool valid_utf8(const std::string& bytes) { return first_invalid_utf8(bytes) == std::string::npos; }

// Expects at to be inside the text and the text to be valid UTF-8, which it does not check. It
// moves at by one byte at least and not past the end, so a loop over it ends on any input.
char32_t next_code_point(const std::string& text, size_t& at) {
    unsigned char c = static_cast<unsigned char>(text[at++]);
    if (c < 0x80) return c;
    int follow = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    // The mask keeps the leading byte's own code bits: five, four or three for one, two or three
    // following bytes. For č, bytes C4 8D, this leaves 4; shifted by six and joined with 0D it
    // gives U+010D.
    char32_t code = c & (0x3F >> follow);
    for (int k = 0; k < follow && at < text.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return code;
}

namespace {
DecodedText decode_bytes(const std::string& bytes, const std::string& named_encoding);
}  // namespace

DecodedText decode_text(const std::string& bytes, const std::string& named_encoding) {
    size_t nul = bytes.find('\0');
    // UTF-16 ("Unicode text" of a spreadsheet) is full of NUL bytes, and
    // says so by its byte-order mark.
    bool utf16 = starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF");
    DecodedText decoded;
    if (named_encoding.empty() && utf16) {
        // Under the name "UTF-16" iconv takes the byte order from the mark and leaves the mark out
        // of the text.
        decoded = from_code_page(bytes, "UTF-16", true);
    } else {
        bool wide =
            !named_encoding.empty() && fold_for_match(named_encoding).rfind("utf16", 0) == 0;
        if (nul != std::string::npos && !wide) {
            decoded.error = "vstup neni text: radek " + std::to_string(line_of(bytes, nul)) +
                            " obsahuje bajt 0";
            return decoded;
        }
        decoded = decode_bytes(bytes, named_encoding);
    }
    if (!decoded.ok) return decoded;
    // Control characters other than tab and line ends mean some other file
    // (a picture, a spreadsheet's own format) was named.
    for (size_t i = 0; i < decoded.text.size(); ++i) {
        // Looking at single bytes is enough: in UTF-8 all bytes of a character beyond ASCII are
        // 0x80 or more. A NUL character that came out of UTF-16 is caught here as well.
        unsigned char c = static_cast<unsigned char>(decoded.text[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') || c == 0x7F) {
            // A fresh object, so the caller gets ok as false and no text. The line is counted in
            // the decoded text, because i is an offset there and not in the input bytes.
            DecodedText binary;
            binary.error = "vstup neni text: radek " + std::to_string(line_of(decoded.text, i)) +
                           " obsahuje ridici znak " + hex_byte(c);
            return binary;
        }
    }
    return decoded;
}

namespace {

// Without a named encoding UTF-8 is tried first, because accented text in a one-byte code page is
// seldom valid UTF-8, while nearly any bytes can be read as CP1250. The order cannot be turned
// round.
DecodedText decode_bytes(const std::string& bytes, const std::string& named_encoding) {
    if (named_encoding.empty() || is_utf8_name(named_encoding)) {
        bool bom = starts_with(bytes, "\xEF\xBB\xBF");
        // The mark is taken off so that it does not become part of the first header. It holds no
        // line break, so the lines counted in body are the file's own.
        std::string body = bom ? bytes.substr(3) : bytes;
        size_t bad = first_invalid_utf8(body);
        if (bad == std::string::npos) {
            DecodedText decoded;
            decoded.ok = true;
            decoded.text = body;
            decoded.encoding = bom ? "UTF-8 s BOM" : "UTF-8";
            decoded.guessed = named_encoding.empty();
            return decoded;
        }
        // A byte-order mark says the text is UTF-8, so a bad byte is then an error and no reason
        // to try CP1250.
        if (!named_encoding.empty() || bom) {
            DecodedText decoded;
            decoded.encoding = "UTF-8";
            decoded.error = "radek " + std::to_string(line_of(body, bad)) + ": bajt " +
                            hex_byte(static_cast<unsigned char>(body[bad])) + " neni platne UTF-8";
            return decoded;
        }
        return from_code_page(bytes, "CP1250", true);
    }
    return from_code_page(bytes, named_encoding, false);
}

}  // namespace

// Tries the conversion that convert would open, so a name accepted here can be opened there too.
bool encoding_known(const std::string& name) {
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(converter);
    return true;
}

Cp852Text utf8_to_cp852(const std::string& text) {
    Cp852Text out;
    size_t at = 0;
    while (at < text.size()) {
        // Kept so that a character without a CP852 form can be listed in replaced just as it was
        // written.
        size_t begin = at;
        char32_t code = next_code_point(text, at);
        // Control characters become blanks without being listed. A line break from inside a quoted
        // table cell thus cannot split an entrant's line in the start list.
        if (code < 0x20 || code == 0x7F) {
            out.bytes += ' ';
            continue;
        }
        if (code < 0x80) {
            out.bytes += static_cast<char>(code);
            continue;
        }
        const uint16_t* found =
            std::find(std::begin(terminal::cp852_high), std::end(terminal::cp852_high), code);
        // The box-drawing characters are CP852's own but no one's name.
        if (found != std::end(terminal::cp852_high) && !(code >= 0x2500 && code <= 0x25FF)) {
            // The table holds the characters of the bytes 0x80 to 0xFF in order, so the position
            // found plus 0x80 is the byte.
            out.bytes += static_cast<char>(0x80 + (found - std::begin(terminal::cp852_high)));
            continue;
        }
        std::string plain = "?";
        // What CP852 lacks is written in ASCII, or as "?" when no case fits. One character may
        // become several: œ gives oe and the ellipsis three dots, so a field's width must be
        // measured on the result.
        if (code >= 0xC0 && code < 0x180) {
            plain = latin_base[code - 0xC0];
        } else if (code >= 0x2010 && code <= 0x2015) {
            plain = "-";
        } else if (code >= 0x2018 && code <= 0x201B) {
            plain = "'";
        } else if (code >= 0x201C && code <= 0x201F) {
            plain = "\"";
        } else if (code == 0x2026) {
            plain = "...";
        } else if (code == 0x20AC) {
            plain = "EUR";
        } else if (code == 0x2000 || (code >= 0x2002 && code <= 0x200A) || code == 0x202F) {
            plain = " ";
        }
        out.bytes += plain;
        // The originals are parted by blanks for the warning; one that occurs twice in the text is
        // listed twice.
        if (!out.replaced.empty()) out.replaced += ' ';
        out.replaced.append(text, begin, at - begin);
    }
    return out;
}

std::string fold_for_match(const std::string& text) {
    std::string folded;
    // Text that is not valid UTF-8 is read byte by byte instead, so its ASCII part can still
    // match.
    bool utf8 = valid_utf8(text);
    size_t at = 0;
    while (at < text.size()) {
        char32_t code = utf8 ? next_code_point(text, at) : static_cast<unsigned char>(text[at++]);
        std::string plain;
        // A character that is neither ASCII nor a Latin letter of the table adds nothing to the
        // result, so a no-break space simply disappears.
        if (code < 0x80) {
            plain = static_cast<char>(code);
        } else if (code >= 0xC0 && code < 0x180) {
            plain = latin_base[code - 0xC0];
        }
        // plain may hold two letters, as ss for ß. It is ASCII throughout, which keeps the result
        // free of accents; the cast is there because tolower must not be given a negative char.
        for (char c : plain)
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

std::string ascii_text(const std::string& text) {
    std::string plain;
    size_t at = 0;
    while (at < text.size()) {
        size_t begin = at;
        char32_t code = next_code_point(text, at);
        // Must come before the conversion below: CP852 has letters such as č as bytes above 0x7F,
        // which would end as "?" instead of c.
        if (code >= 0xC0 && code < 0x180) {
            plain += latin_base[code - 0xC0];
            continue;
        }
        // Quotes and dashes as utf8_to_cp852 writes them plain.
        std::string one = utf8_to_cp852(text.substr(begin, at - begin)).bytes;
        // What CP852 has but ASCII does not, such as the section sign, becomes "?".
        for (char c : one) plain += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return plain;
}
