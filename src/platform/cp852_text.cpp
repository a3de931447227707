// CP852 to UTF-8.
#include "platform/cp852_text.hpp"

#include <errno.h>
#include <iconv.h>

#include "platform/terminal_shared.hpp"

namespace {

// Codes below 0x800 take two bytes and the rest three, six bits in each trailing byte: 0x10D
// becomes C4 8D.
void append_from_table(std::string& out, unsigned char c) {
    if (c < 128) {
        out += static_cast<char>(c);
        return;
    }
    unsigned code = terminal::cp852_high[c - 128];
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

namespace platform {

std::string cp852_to_utf8(const char* bytes, size_t length) {
    static iconv_t converter = iconv_open("UTF-8", "CP852");
    std::string out;
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        for (size_t i = 0; i < length; ++i)
            append_from_table(out, static_cast<unsigned char>(bytes[i]));
        return out;
    }
    // The converter is kept between calls, so any state left by the previous text is cleared
    // first.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    while (length > 0) {
        char piece[1024];
        char* piece_at = piece;
        size_t room = sizeof piece;
        size_t result = iconv(converter, &in, &length, &piece_at, &room);
        // Appended before the error check, since the bytes ahead of a bad one are already
        // converted.
        out.append(piece, static_cast<size_t>(piece_at - piece));
        // E2BIG only means the piece is full, and the loop carries on from in. After other errors
        // one byte goes through the table and is skipped, so the loop moves on.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            append_from_table(out, static_cast<unsigned char>(*in));
            ++in;
            --length;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

}  // namespace platform
