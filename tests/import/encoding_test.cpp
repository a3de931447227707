// The organiser's bytes to text, and text to lapo's CP852.
#include <gtest/gtest.h>

#include <string>

#include "text_encoding.hpp"

namespace {

// "Řehoř Žluťoučký" in the encodings a Czech organiser meets.
const std::string name_utf8 =
    "\xC5\x98"
    "eho\xC5\x99 \xC5\xBD"
    "lu\xC5\xA5ou\xC4\x8Dk\xC3\xBD";
// The literals are split because a hex escape runs on through every hex digit after it: written in
// one piece, \xD8 followed by "eho" would take the e into the escape.
const std::string name_cp1250 =
    "\xD8"
    "eho\xF8 \x8E"
    "lu\x9Dou\xE8k\xFD";
// Only two bytes differ from the CP1250 form: Ž is 0xAE here against 0x8E, and ť is 0xBB against
// 0x9D. CP1250 has characters at 0xAE and 0xBB too, so the bytes alone do not give this encoding
// away and its case below has to name it.
const std::string name_iso8859_2 =
    "\xD8"
    "eho\xF8 \xAE"
    "lu\xBBou\xE8k\xFD";

TEST(ImportEncoding, DecodesWhatOrganisersHave) {
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, because the UTF-16 case is full of zero bytes.
        // Its three pieces carry explicit lengths (16, 8 and 22) that must be recounted when the
        // text changes.
        std::string bytes;
        // Empty leaves the choice to decode_text, and those are the cases that expect guessed to
        // be true.
        std::string named;
        std::string encoding;
        bool guessed;
    } cases[] = {
        {"UTF-8", "jmeno\n" + name_utf8 + "\n", "", "UTF-8", true},
        {"UTF-8 with a BOM", "\xEF\xBB\xBFjmeno\n" + name_utf8 + "\n", "", "UTF-8 s BOM", true},
        {"CP1250 of Czech Excel", "jmeno\r\n" + name_cp1250 + "\r\n", "", "CP1250", true},
        {"ISO-8859-2 named", "jmeno\n" + name_iso8859_2 + "\n", "ISO-8859-2", "ISO-8859-2", false},
        {"UTF-8 named, with a BOM", "\xEF\xBB\xBFjmeno\n" + name_utf8 + "\n", "utf8", "UTF-8 s BOM",
         false},
        {"UTF-16 of a spreadsheet's Unicode text",
         std::string("\xFF\xFEj\0m\0e\0n\0o\0\n\0\x58\x01", 16) +
             std::string("e\0h\0o\0\x59\x01", 8) +
             std::string(" \0\x7D\x01l\0u\0\x65\x01o\0u\0\x0D\x01k\0\xFD\0\n\0", 22),
         "", "UTF-16", true},
    };
    for (const Case& c : cases) {
        DecodedText decoded = decode_text(c.bytes, c.named);
        ASSERT_TRUE(decoded.ok) << c.what << ": " << decoded.error;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
        EXPECT_EQ(decoded.guessed, c.guessed) << c.what;
        // The name is searched for, not compared with the whole text, since the header and the
        // line ends stand around it.
        EXPECT_NE(decoded.text.find(name_utf8), std::string::npos)
            << c.what << ": " << decoded.text;
        // rfind with position 0 can match at the very start only, so it tests for a prefix. A mark
        // left in the text would push "jmeno" to index 3 and give npos.
        EXPECT_EQ(decoded.text.rfind("jmeno", 0), 0u) << c.what << ": the BOM is kept";
    }
}

TEST(ImportEncoding, RefusesWhatIsNoText) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string named;
        // Part of the expected message. The row in it counts line ends: the CR LF inside the
        // picture's header puts 0x1A on row 2.
        const char* error;
    } cases[] = {
        {"a NUL byte", std::string("cislo;jmeno\n1;A\0B\n", 18), "", "radek 2 obsahuje bajt 0"},
        {"a picture's header", "\x89PNG\r\n\x1A\n", "", "radek 2 obsahuje ridici znak 0x1A"},
        {"a BOM before bytes that are no UTF-8", "\xEF\xBB\xBFjmeno\n\xE8\n", "",
         "radek 2: bajt 0xE8 neni platne UTF-8"},
        {"UTF-8 named for CP1250 bytes", "jmeno\n" + name_cp1250, "UTF-8", "radek 2: bajt 0xD8"},
        {"a byte CP1250 does not have", "jmeno\n\x98\n", "",
         "radek 2: bajt 0x98 neni znak kodovani CP1250"},
    };
    for (const Case& c : cases) {
        // An encoding that was named is held to: the CP1250 bytes named as UTF-8 are refused at
        // 0xD8, where the same bytes without a name are guessed as CP1250 in the test above.
        DecodedText decoded = decode_text(c.bytes, c.named);
        EXPECT_FALSE(decoded.ok) << c.what;
        EXPECT_NE(decoded.error.find(c.error), std::string::npos)
            << c.what << ": " << decoded.error;
    }
}

TEST(ImportEncoding, OverlongAndCutSequencesAreNoUtf8) {
    EXPECT_TRUE(valid_utf8(name_utf8));
    // The payload bits of C0 AF give 0x2F, which one byte already encodes.
    EXPECT_FALSE(valid_utf8("\xC0\xAF"));          // overlong '/'
    // These three bytes work out to U+D800.
    EXPECT_FALSE(valid_utf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(valid_utf8("abc\xC5"));           // cut at the end
    EXPECT_FALSE(valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

TEST(ImportEncoding, Cp852KeepsCzechAndTransliteratesTheRest) {
    struct Case {
        std::string utf8;
        std::string cp852;
        // Whether characters were lost or swapped for others. The tab that turns into a space does
        // not count as such a replacement.
        bool replaced;
    } cases[] = {
        {name_utf8,
         "\xFC"
         "eho\xFD \xA6"
         "lu\x9Cou\x9Fk\xEC",
         false},
        {"\xC3\x85sa \xC3\x98stergaard", "Asa Ostergaard", true},  // Åsa Østergaard
        {"Pe\xC3\xB1"
         "a \xC3\x86lfric",
         "Pena AElfric", true},  // Peña Ælfric
        {"\xE2\x80\x9ERychl\xC3\xAD\xE2\x80\x9C \xE2\x80\x93 C", "\"Rychl\xA1\" - C", true},
        {"Stra\xC3\x9F"
         "e",
         "Stra\xE1"
         "e",
         false},  // ß is CP852's
        {"Tab\there", "Tab here", false},
        {"\xE4\xB8\xAD", "?", true},
    };
    for (const Case& c : cases) {
        Cp852Text out = utf8_to_cp852(c.utf8);
        EXPECT_EQ(out.bytes, c.cp852) << c.utf8;
        EXPECT_EQ(!out.replaced.empty(), c.replaced) << c.utf8;
    }
    // The replaced characters are reported as they were in the source, in UTF-8 and parted by
    // spaces; the plain "sa" between them is left out.
    EXPECT_EQ(utf8_to_cp852("\xC3\x85sa \xC3\x98").replaced, "\xC3\x85 \xC3\x98");
}

TEST(ImportEncoding, HeadersFoldToPlainLowerCase) {
    // Folding takes off case and diacritics but keeps the dot and the space, so a header to be
    // matched against has to be spelled with them.
    EXPECT_EQ(fold_for_match("St. \xC4\x8C\xC3\x8DSLO"), "st. cislo");
    EXPECT_EQ(fold_for_match("P\xC5\x99\xC3\xADjmen\xC3\xAD"), "prijmeni");
    EXPECT_EQ(fold_for_match("T\xC5\x99\xC3\xAD"
                             "da"),
              "trida");
}

}  // namespace
