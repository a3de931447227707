// Decoding the input; its letters for matching headers and for a plain console.
#include "import/input_encoding.hpp"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/letter_score.hpp"

namespace {

int line_of(const std::string& bytes, size_t offset) {
    return 1 + static_cast<int>(
                   std::count(bytes.begin(), bytes.begin() + static_cast<long>(offset), '\n'));
}

std::string hex_byte(unsigned char c) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

bool starts_with(const std::string& bytes, const char* prefix, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

bool starts_with(const std::string& bytes, const char* prefix) {
    return starts_with(bytes, prefix, std::char_traits<char>::length(prefix));
}

// The whole of bytes through iconv; false with the offset of the first
// byte the code page does not have.
bool convert(const std::string& bytes, const std::string& from, std::string& out, size_t& bad_at) {
    iconv_t converter = iconv_open("UTF-8", from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        bad_at = 0;
        return false;
    }
    char* in = const_cast<char*>(bytes.data());
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        char piece[4096];
        char* piece_at = piece;
        size_t room = sizeof piece;
        size_t result = iconv(converter, &in, &left, &piece_at, &room);
        out.append(piece, static_cast<size_t>(piece_at - piece));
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
        iconv(converter, nullptr, nullptr, &piece_at, &room);
        out.append(piece, static_cast<size_t>(piece_at - piece));
    }
    iconv_close(converter);
    return ok;
}

// Lower case, without dashes, underscores and blanks: "UTF-16LE" and
// "utf16le" are one name.
std::string compact_name(const std::string& name) {
    std::string compact;
    for (char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return compact;
}

bool is_utf8_name(const std::string& name) { return compact_name(name) == "utf8"; }

// The first C1 control character (U+0080..U+009F) of UTF-8 text: what the
// ISO-8859 code pages make of the bytes 0x80..0x9F, which Windows uses
// for letters and quotes.
size_t first_c1(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\xC2' && static_cast<unsigned char>(text[i + 1]) < 0xA0) return i;
    }
    return std::string::npos;
}

DecodedText from_code_page(const std::string& bytes, const std::string& encoding, bool guessed) {
    DecodedText decoded;
    decoded.encoding = encoding;
    decoded.guessed = guessed;
    size_t bad_at = 0;
    if (!convert(bytes, encoding, decoded.text, bad_at)) {
        decoded.text.clear();
        decoded.error = "radek " + std::to_string(line_of(bytes, bad_at)) + ": bajt " +
                        hex_byte(static_cast<unsigned char>(bytes[bad_at])) +
                        " neni znak kodovani " + encoding;
        return decoded;
    }
    size_t c1 = first_c1(decoded.text);
    if (c1 != std::string::npos) {
        decoded.error = "radek " + std::to_string(line_of(decoded.text, c1)) + ": v kodovani " +
                        encoding + " ridici znak U+00" +
                        hex_byte(static_cast<unsigned char>(decoded.text[c1 + 1])).substr(2) +
                        ", zadne pismeno; je to jine kodovani (CP1250, CP1252)?";
        decoded.text.clear();
        return decoded;
    }
    decoded.ok = true;
    return decoded;
}

size_t first_invalid_utf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        int follow = c < 0x80                 ? 0
                     : c >= 0xC2 && c <= 0xDF ? 1
                     : c >= 0xE0 && c <= 0xEF ? 2
                     : c >= 0xF0 && c <= 0xF4 ? 3
                                              : -1;
        if (follow < 0 || (follow > 0 && i + static_cast<size_t>(follow) >= bytes.size())) return i;
        unsigned char second = follow > 0 ? static_cast<unsigned char>(bytes[i + 1]) : 0x80;
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
            (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
            return i;
        for (int k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return i;
        }
        i += 1 + static_cast<size_t>(follow);
    }
    return std::string::npos;
}

// ---- The guess between single-byte code pages.

// A single-byte code page as a table: each byte's code point, -1 for a
// byte it lacks or makes a C1 control of. A file of 16 MiB is scored
// through it without a copy.
struct CodePage {
    const char* name = "";
    int32_t codes[256] = {};
};

CodePage code_page(const char* name) {
    CodePage page;
    page.name = name;
    iconv_t converter = iconv_open("UTF-8", name);
    for (int b = 0; b < 256; ++b) {
        page.codes[b] = b < 0x80 ? b : -1;
        if (b < 0x80 || converter == reinterpret_cast<iconv_t>(-1)) continue;
        char in_byte = static_cast<char>(b);
        char* in = &in_byte;
        size_t left = 1;
        char out[8];
        char* out_at = out;
        size_t room = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &in, &left, &out_at, &room) == static_cast<size_t>(-1)) continue;
        std::string text(out, static_cast<size_t>(out_at - out));
        size_t at = 0;
        char32_t code = text.empty() ? 0 : next_code_point(text, at);
        if (!text.empty() && at == text.size() && !(code >= 0x80 && code < 0xA0))
            page.codes[b] = static_cast<int32_t>(code);
    }
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    return page;
}

int32_t code_at(const CodePage& page, const std::string& bytes, size_t i) {
    return page.codes[static_cast<unsigned char>(bytes[i])];
}

// What the character at i adds to the reading's score, with its neighbours.
int score_at(const CodePage& page, const std::string& bytes, size_t i) {
    int32_t window[3];
    int length = 0;
    if (i > 0) window[length++] = code_at(page, bytes, i - 1);
    int here = length;
    window[length++] = code_at(page, bytes, i);
    if (i + 1 < bytes.size()) window[length++] = code_at(page, bytes, i + 1);
    return character_score(window, length, here);
}

// One reading of the bytes and its score; not usable when the code page
// lacks a byte of them.
struct CodePageReading {
    CodePage page;
    bool usable = false;
    int64_t score = 0;
};

CodePageReading read_as(const std::string& bytes, const char* name) {
    CodePageReading reading;
    reading.page = code_page(name);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (code_at(reading.page, bytes, i) < 0) return reading;
        reading.score += score_at(reading.page, bytes, i);
    }
    reading.usable = true;
    return reading;
}

std::string page_text_as_utf8(const CodePage& page, const std::string& bytes, size_t from,
                              size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i)
        out += utf8_of(static_cast<char32_t>(code_at(page, bytes, i)));
    return out;
}

// Where an example word ends: a blank, a line end, a delimiter, a quote.
bool ends_word(char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::strchr(" ;,\"|", c) != nullptr;
}

bool reads_alike(const CodePage& one, const CodePage& other, const std::string& bytes) {
    bool used[256] = {};
    for (char c : bytes) used[static_cast<unsigned char>(c)] = true;
    for (int b = 0x80; b < 256; ++b)
        if (used[b] && one.codes[b] != other.codes[b]) return false;
    return true;
}

// What two readings give differently: the letters both ways with their
// bytes, the first word they change, with its line, and the scores of
// the two readings where they differ.
struct ReadingDifference {
    std::string ours;
    std::string theirs;
    std::string bytes;
    int line = 0;
    std::string our_word;
    std::string their_word;
    int64_t our_score = 0;
    int64_t their_score = 0;
};

ReadingDifference difference(const std::string& bytes, const CodePage& chosen,
                             const CodePage& other) {
    constexpr size_t letters_told = 8;
    constexpr size_t word_reach = 30;
    ReadingDifference d;
    std::string seen;
    size_t first = std::string::npos;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (code_at(chosen, bytes, i) == code_at(other, bytes, i)) continue;
        d.our_score += score_at(chosen, bytes, i);
        d.their_score += score_at(other, bytes, i);
        if (first == std::string::npos) first = i;
        if (seen.find(bytes[i]) != std::string::npos || seen.size() == letters_told) continue;
        seen += bytes[i];
        const char* gap = seen.size() > 1 ? " " : "";
        d.ours += gap + utf8_of(static_cast<char32_t>(code_at(chosen, bytes, i)));
        d.theirs += gap + utf8_of(static_cast<char32_t>(code_at(other, bytes, i)));
        d.bytes += gap + hex_byte(static_cast<unsigned char>(bytes[i]));
    }
    size_t begin = first;
    while (begin > 0 && first - begin < word_reach && !ends_word(bytes[begin - 1])) --begin;
    size_t end = first + 1;
    while (end < bytes.size() && end - first < word_reach && !ends_word(bytes[end])) ++end;
    d.line = line_of(bytes, first);
    d.our_word = page_text_as_utf8(chosen, bytes, begin, end);
    d.their_word = page_text_as_utf8(other, bytes, begin, end);
    return d;
}

// Text that is no UTF-8 and has no byte-order mark: CP1250 (Czech Excel
// and Windows), CP1252 (Western Windows, and ISO-8859-1, which reads the
// same but for the bytes Windows uses for quotes) or ISO-8859-2. Each
// reading is scored by its letters; the best one is taken, and the first
// on a tie. When another one reads letters differently and is not clearly
// worse, that is a warning.
DecodedText guess_code_page(const std::string& bytes) {
    static const char* const code_pages[] = {"CP1250", "CP1252", "ISO-8859-2"};
    std::vector<CodePageReading> readings;
    for (const char* name : code_pages) readings.push_back(read_as(bytes, name));
    const CodePageReading* best = nullptr;
    for (const CodePageReading& r : readings)
        if (r.usable && (best == nullptr || r.score > best->score)) best = &r;
    if (best == nullptr) {
        DecodedText failed = from_code_page(bytes, code_pages[0], true);
        failed.error += " (ani CP1252 a ISO-8859-2; kodovani urci --encoding)";
        return failed;
    }
    const CodePageReading* other = nullptr;
    for (const CodePageReading& r : readings) {
        if (&r == best || !r.usable || reads_alike(r.page, best->page, bytes)) continue;
        if (other == nullptr || r.score > other->score) other = &r;
    }
    DecodedText decoded = from_code_page(bytes, best->page.name, true);
    if (!decoded.ok) return decoded;
    decoded.why = " (neni to platne UTF-8; jine kodovani urci --encoding)";
    if (other == nullptr) return decoded;
    const char* ours = best->page.name;
    const char* theirs = other->page.name;
    ReadingDifference d = difference(bytes, best->page, other->page);
    decoded.why = " (neni to platne UTF-8; pismena " + d.ours + " podle " + ours + ", v " + theirs +
                  " by byla " + d.theirs + "; jine kodovani urci --encoding)";
    // Clearly worse: by more than a word's letters in all, and by a quarter
    // where the two differ (the letters they share count alike for both).
    constexpr int64_t clear_margin = 8;
    bool clear = best->score - other->score >= clear_margin &&
                 (d.their_score < 0 || d.their_score * 4 < d.our_score * 3);
    if (!clear) {
        decoded.warning = std::string("kodovani ") + ours + " je jen odhad podle pismen: v " +
                          theirs + " by byla " + d.theirs + " misto " + d.ours + " (bajty " +
                          d.bytes + "), na radku " + std::to_string(d.line) + " \"" + d.their_word +
                          "\" misto \"" + d.our_word + "\"; kodovani urci --encoding " + ours +
                          " nebo --encoding " + theirs;
    }
    return decoded;
}

// Bytes with NULs and no byte-order mark: UTF-16 has a NUL beside most
// ASCII characters, on the odd bytes (LE) or the even ones (BE).
std::string utf16_hint(const std::string& bytes) {
    size_t even = 0;
    size_t odd = 0;
    for (size_t i = 0; i < bytes.size(); ++i) (i % 2 == 0 ? even : odd) += bytes[i] == '\0';
    size_t pairs = bytes.size() / 2;
    if (pairs == 0) return "";
    if (odd * 2 > pairs && even * 10 < pairs) return "UTF-16LE";
    if (even * 2 > pairs && odd * 10 < pairs) return "UTF-16BE";
    return "";
}

DecodedText decode_bytes(const std::string& bytes, const std::string& named_encoding) {
    if (named_encoding.empty() || is_utf8_name(named_encoding)) {
        bool bom = starts_with(bytes, "\xEF\xBB\xBF");
        std::string body = bom ? bytes.substr(3) : bytes;
        size_t bad = first_invalid_utf8(body);
        if (bad == std::string::npos) {
            DecodedText decoded;
            decoded.ok = true;
            decoded.text = body;
            decoded.encoding = bom ? "UTF-8 s BOM" : "UTF-8";
            decoded.guessed = named_encoding.empty();
            if (decoded.guessed) decoded.why = " (jine kodovani urci --encoding)";
            return decoded;
        }
        if (!named_encoding.empty() || bom) {
            DecodedText decoded;
            decoded.encoding = "UTF-8";
            decoded.error = "radek " + std::to_string(line_of(body, bad)) + ": bajt " +
                            hex_byte(static_cast<unsigned char>(body[bad])) + " neni platne UTF-8";
            return decoded;
        }
        return guess_code_page(bytes);
    }
    return from_code_page(bytes, named_encoding, false);
}

}  // namespace

bool valid_utf8(const std::string& bytes) { return first_invalid_utf8(bytes) == std::string::npos; }

DecodedText decode_text(const std::string& bytes, const std::string& named_encoding) {
    DecodedText decoded;
    if (!named_encoding.empty()) {
        // Named, UTF-16 and UTF-32 hold NULs; what the encoding makes of
        // the bytes is checked below.
        decoded = decode_bytes(bytes, named_encoding);
    } else if (starts_with(bytes, "\xFF\xFE\0\0", 4) || starts_with(bytes, "\0\0\xFE\xFF", 4)) {
        decoded = from_code_page(bytes, "UTF-32", true);
        decoded.why = " (jine kodovani urci --encoding)";
    } else if (starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF")) {
        // A spreadsheet's "Unicode text", and says so by its byte-order mark.
        decoded = from_code_page(bytes, "UTF-16", true);
        decoded.why = " (jine kodovani urci --encoding)";
    } else {
        size_t nul = bytes.find('\0');
        if (nul != std::string::npos) {
            decoded.error = "vstup neni text: radek " + std::to_string(line_of(bytes, nul)) +
                            " obsahuje bajt 0";
            std::string wide = utf16_hint(bytes);
            if (!wide.empty())
                decoded.error += " (" + wide + " bez BOM? pak --encoding " + wide + ")";
            return decoded;
        }
        decoded = decode_bytes(bytes, named_encoding);
    }
    if (!decoded.ok) return decoded;
    // UTF-16LE named for a file with its mark: the mark is no character.
    if (starts_with(decoded.text, "\xEF\xBB\xBF")) decoded.text.erase(0, 3);
    // Control characters other than tab and line ends mean some other file
    // (a picture, a spreadsheet's own format) was named.
    for (size_t i = 0; i < decoded.text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(decoded.text[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') || c == 0x7F) {
            DecodedText binary;
            binary.error = "vstup neni text: radek " + std::to_string(line_of(decoded.text, i)) +
                           " obsahuje ridici znak " + hex_byte(c);
            return binary;
        }
    }
    return decoded;
}

std::string known_encoding(const std::string& name) {
    std::string compact = compact_name(name);
    // A dash between the letters and the number: "windows1250" is
    // "windows-1250" to iconv, "utf16le" is known either way.
    size_t digit = compact.find_first_of("0123456789");
    std::string dashed = digit == std::string::npos || digit == 0
                             ? compact
                             : compact.substr(0, digit) + "-" + compact.substr(digit);
    for (const std::string& candidate : {name, compact, dashed}) {
        iconv_t converter = iconv_open("UTF-8", candidate.c_str());
        if (converter == reinterpret_cast<iconv_t>(-1)) continue;
        iconv_close(converter);
        std::string upper;
        for (char c : candidate)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }
    return "";
}

std::string fold_for_match(const std::string& text) {
    std::string folded;
    bool utf8 = valid_utf8(text);
    size_t at = 0;
    while (at < text.size()) {
        char32_t code = utf8 ? next_code_point(text, at) : static_cast<unsigned char>(text[at++]);
        std::string plain =
            code < 0x80 ? std::string(1, static_cast<char>(code)) : letter_without_marks(code);
        for (char c : plain)
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

bool starts_with_folded(const std::string& text, size_t at, const char* word) {
    for (size_t k = 0; word[k] != 0; ++k) {
        if (at + k >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + k])) != word[k])
            return false;
    }
    return true;
}

std::string ascii_text(const std::string& text) {
    std::string plain;
    size_t at = 0;
    while (at < text.size()) {
        size_t begin = at;
        char32_t code = next_code_point(text, at);
        std::string letter = letter_without_marks(code);
        if (!letter.empty()) {
            plain += letter;
            continue;
        }
        // Quotes and dashes as utf8_to_cp852 writes them plain.
        std::string one = utf8_to_cp852(text.substr(begin, at - begin)).bytes;
        for (char c : one) plain += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return plain;
}
