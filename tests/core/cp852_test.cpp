// CP852 to UTF-8 and back: the table held against the C library's own
// CP852, every character the code page has coming back as its byte, and
// the plain console's ASCII agreeing with the letters' marks dropped.
#include "core/cp852.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

std::string all_bytes(int from, int to) {
    std::string bytes;
    for (int b = from; b <= to; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Cp852, EveryByteReadsAsTheCLibraryReadsIt) {
    iconv_t converter = iconv_open("UTF-8", "CP852");
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP852";
    std::string bytes = all_bytes(0, 255);
    char* in = bytes.data();
    size_t left = bytes.size();
    char out[1024];
    char* out_at = out;
    size_t room = sizeof out;
    size_t result = iconv(converter, &in, &left, &out_at, &room);
    iconv_close(converter);
    ASSERT_NE(result, static_cast<size_t>(-1));
    EXPECT_EQ(cp852_to_utf8(bytes.data(), bytes.size()),
              std::string(out, static_cast<size_t>(out_at - out)));
}

TEST(Cp852, EveryCharacterOfTheCodePageComesBackAsItsByte) {
    // The frame lines and blocks too: the start list, the screen and
    // lapo-import's output take each of them as its byte.
    std::string bytes = all_bytes(0x20, 0x7E) + all_bytes(0x80, 0xFF);
    Cp852Text back = utf8_to_cp852(cp852_to_utf8(bytes.data(), bytes.size()));
    EXPECT_EQ(back.bytes, bytes);
    EXPECT_EQ(back.replaced, "");
    for (int b = 0x80; b <= 0xFF; ++b)
        EXPECT_EQ(cp852_byte(cp852_code_point(static_cast<unsigned char>(b))), b) << b;
    EXPECT_EQ(cp852_byte(U'\u00F1'), 0);  // ñ is not CP852's
}

TEST(Cp852, PlainConsoleKeepsOneCharacterAByteAndTheLetters) {
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        char plain = cp852_ascii(byte);
        if (b < 128) {
            EXPECT_EQ(plain, static_cast<char>(b));
            continue;
        }
        EXPECT_TRUE(plain >= 0x20 && plain < 0x7F) << b;
        // A letter's first letter without its marks: Č to C, ß to s, ł to l.
        std::string letter = letter_without_marks(cp852_code_point(byte));
        if (!letter.empty()) {
            EXPECT_EQ(plain, letter[0]) << b;
        }
    }
}

}  // namespace
