// The organiser's bytes to text, and text to lapo's CP852.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <utility>

#include "import/input_encoding.hpp"

namespace {

// "Řehoř Žluťoučký" in the encodings a Czech organiser meets.
const std::string name_utf8 =
    "\xC5\x98"
    "eho\xC5\x99 \xC5\xBD"
    "lu\xC5\xA5ou\xC4\x8Dk\xC3\xBD";
// Of these letters only two differ from ISO-8859-2 below: Ž is 0x8E here and 0xAE there, ť is 0x9D
// and 0xBB. The literals are split because a hex escape takes in every hex digit after it, and the
// e of "eho" would be one.
const std::string name_cp1250 =
    "\xD8"
    "eho\xF8 \x8E"
    "lu\x9Dou\xE8k\xFD";
const std::string name_iso8859_2 =
    "\xD8"
    "eho\xF8 \xAE"
    "lu\xBBou\xE8k\xFD";

// "jmeno\nŘehoř Žluťoučký\n" in UTF-16LE without its mark.
const std::string utf16le = std::string("j\0m\0e\0n\0o\0\n\0\x58\x01", 14) +
                            std::string("e\0h\0o\0\x59\x01", 8) +
                            std::string(" \0\x7D\x01l\0u\0\x65\x01o\0u\0\x0D\x01k\0\xFD\0\n\0", 22);

// The organiser's program saving text.
std::string encode_as(const std::string& utf8, const char* encoding) {
    // iconv_open takes the target first, then the source. Four bytes of room per input byte are
    // more than the single-byte code pages asked for here need.
    iconv_t converter = iconv_open(encoding, "UTF-8");
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t left = utf8.size();
    char* to = out.data();
    size_t room = out.size();
    // A character the target lacks fails here, so a test does not go on unnoticed with a file cut
    // short.
    EXPECT_NE(iconv(converter, &in, &left, &to, &room), static_cast<size_t>(-1)) << utf8;
    iconv_close(converter);
    out.resize(out.size() - room);
    return out;
}

// Turns UTF-16LE into UTF-16BE by exchanging the bytes of each 16-bit unit: j is 6A 00 and becomes
// 00 6A. An odd last byte would stay in place.
std::string swapped(const std::string& wide) {
    std::string out = wide;
    for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

// Widens each 16-bit unit with two zero bytes: Ř goes from 58 01 to 58 01 00 00. That holds only
// for text without surrogate pairs, as here.
std::string utf32le(const std::string& wide) {
    std::string out;
    for (size_t i = 0; i + 1 < wide.size(); i += 2) out += wide.substr(i, 2) + std::string(2, '\0');
    return out;
}

// The mark of UTF-32LE, FF FE 00 00, begins with that of UTF-16LE, FF FE, so the longer one must
// not be taken for the shorter. With UTF-8 a mark shows in the reported name, "UTF-8 s BOM", even
// when the encoding was named.
TEST(ImportEncoding, DecodesWhatOrganisersHave) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string named;
        std::string encoding;
        // True when no encoding was named, even if a mark settles it.
        bool guessed;
    } cases[] = {
        {"UTF-8", "jmeno\n" + name_utf8 + "\n", "", "UTF-8", true},
        {"UTF-8 with a BOM", "\xEF\xBB\xBFjmeno\n" + name_utf8 + "\n", "", "UTF-8 s BOM", true},
        {"CP1250 of Czech Excel", "jmeno\r\n" + name_cp1250 + "\r\n", "", "CP1250", true},
        {"ISO-8859-2 named", "jmeno\n" + name_iso8859_2 + "\n", "ISO-8859-2", "ISO-8859-2", false},
        {"UTF-8 named, with a BOM", "\xEF\xBB\xBFjmeno\n" + name_utf8 + "\n", "utf8", "UTF-8 s BOM",
         false},
        {"UTF-16 of a spreadsheet's Unicode text", "\xFF\xFE" + utf16le, "", "UTF-16", true},
        {"UTF-16BE with its mark", "\xFE\xFF" + swapped(utf16le), "", "UTF-16", true},
        {"UTF-32 with its mark", std::string("\xFF\xFE\0\0", 4) + utf32le(utf16le), "", "UTF-32",
         true},
        // The names iconv -l lists, in any case, with or without a dash.
        {"UTF-16LE named, no mark", utf16le, "UTF-16LE", "UTF-16LE", false},
        {"utf-16le named for a file with its mark", "\xFF\xFE" + utf16le, "utf-16le", "UTF-16LE",
         false},
        {"UTF-16BE named, no mark", swapped(utf16le), "UTF16BE", "UTF16BE", false},
        {"UTF-8 named with a dash, a BOM", "\xEF\xBB\xBFjmeno\n" + name_utf8 + "\n", "UTF-8",
         "UTF-8 s BOM", false},
    };
    for (const Case& c : cases) {
        // A name goes through known_encoding first, so utf-16le is reported as UTF-16LE. An empty
        // one leaves it to decode_text to find the encoding.
        DecodedText decoded = decode_text(c.bytes, c.named.empty() ? "" : known_encoding(c.named));
        ASSERT_TRUE(decoded.ok) << c.what << ": " << decoded.error;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
        EXPECT_EQ(decoded.guessed, c.guessed) << c.what;
        EXPECT_NE(decoded.text.find(name_utf8), std::string::npos)
            << c.what << ": " << decoded.text;
        EXPECT_EQ(decoded.text.rfind("jmeno", 0), 0u) << c.what << ": the BOM is kept";
    }
}

TEST(ImportEncoding, RefusesWhatIsNoText) {
    struct Case {
        const char* what;
        // The case with a NUL byte gives its length, 18, because a string built from a bare
        // literal ends at the first NUL.
        std::string bytes;
        std::string named;
        const char* error;
    } cases[] = {
        {"a NUL byte", std::string("cislo;jmeno\n1;A\0B\n", 18), "", "radek 2 obsahuje bajt 0"},
        {"a picture's header", "\x89PNG\r\n\x1A\n", "", "radek 2 obsahuje ridici znak 0x1A"},
        {"a BOM before bytes that are no UTF-8", "\xEF\xBB\xBFjmeno\n\xE8\n", "",
         "radek 2: bajt 0xE8 neni platne UTF-8"},
        {"UTF-8 named for CP1250 bytes", "jmeno\n" + name_cp1250, "UTF-8", "radek 2: bajt 0xD8"},
        {"a byte no Windows code page has", "jmeno\n\x81\n", "",
         "radek 2: bajt 0x81 neni znak kodovani CP1250 (ani CP1252 a ISO-8859-2"},
        {"UTF-16 without its mark, not named", utf16le, "",
         "radek 1 obsahuje bajt 0 (UTF-16LE bez BOM? pak --encoding UTF-16LE)"},
        {"UTF-16BE without its mark, not named", swapped(utf16le), "", "--encoding UTF-16BE"},
        {"ISO-8859-2 named for a Windows file with a dash", "jmeno\nNovak \x96 st.\n", "ISO-8859-2",
         "radek 2: v kodovani ISO-8859-2 ridici znak U+0096"},
    };
    for (const Case& c : cases) {
        DecodedText decoded = decode_text(c.bytes, c.named);
        EXPECT_FALSE(decoded.ok) << c.what;
        EXPECT_NE(decoded.error.find(c.error), std::string::npos)
            << c.what << ": " << decoded.error;
    }
}

// Text that is no UTF-8, without --encoding: the code page whose letters
// look like names, and a warning with the letters when the other reading
// is not clearly worse.
TEST(ImportEncoding, GuessesTheCodePageByItsLetters) {
    // The same byte can be a different letter in each code page: 0xE8 is č in CP1250 and è in
    // CP1252, 0xF8 is ř and ø, 0xB9 is ą in CP1250 and š in ISO-8859-2. The German letters ü, ß
    // and ä have the same bytes in all three, and there the expected answer is CP1250.
    struct Case {
        const char* what;
        std::string utf8;  // the file, saved in encoding
        const char* encoding;
        // The note names letters that the two code pages read differently, each once: in the Czech
        // case ř occurs twice and is given once, while á, í and ž have the same bytes in CP1250
        // and CP1252 and are left out.
        const char* why;      // in the note
        const char* warning;  // in the warning, or nullptr for none
    } cases[] = {
        {"Czech Excel",
         "Dvo\xC5\x99\xC3\xA1k Ji\xC5\x99\xC3\xAD;\xC4\x8C"
         "ern\xC3\xA1 Eva;Mu\xC5\xBEi\n",
         "CP1250", "pismena \xC5\x99 \xC4\x8C podle CP1250, v CP1252 by byla \xC3\xB8 \xC3\x88",
         nullptr},
        {"a German list reads alike in all three", "M\xC3\xBCller;Wei\xC3\x9F;J\xC3\xA4ger\n",
         "CP1250", "(neni to platne UTF-8; jine kodovani urci --encoding)", nullptr},
        {"Western names: Hélène and Ågren",
         "H\xC3\xA9l\xC3\xA8ne Dupr\xC3\xA9;\xC3\x85sa \xC3\x85gren\n", "CP1252",
         "pismena \xC3\xA8 \xC3\x85 podle CP1252, v CP1250 by byla \xC4\x8D \xC4\xB9", nullptr},
        {"Hélène alone is only a guess", "jmeno\nH\xC3\xA9l\xC3\xA8ne\n", "CP1252", "",
         "kodovani CP1252 je jen odhad podle pismen: v CP1250 by byla \xC4\x8D misto \xC3\xA8 "
         "(bajty "
         "0xE8), na radku 2 \"H\xC3\xA9l\xC4\x8Dne\" misto \"H\xC3\xA9l\xC3\xA8ne\"; kodovani urci "
         "--encoding CP1252 nebo --encoding CP1250"},
        // Four words are little to go by: the right guess, and a warning.
        {"Norwegian and Danish",
         "S\xC3\xB8ren J\xC3\xB8rgensen;Bj\xC3\xB8rn \xC3\x98"
         "degaard\n",
         "CP1252", "podle CP1252", "v CP1250 by byla \xC5\x99 \xC5\x98 misto \xC3\xB8 \xC3\x98"},
        {"Czech in ISO-8859-2: š and ž",
         "Ka\xC5\xA1par \xC5\xBD"
         "aneta;Ko\xC5\xA1\xC5\xA5\xC3\xA1l\n",
         "ISO-8859-2", "podle ISO-8859-2, v CP1250 by byla \xC4\x85", nullptr},
        {"Polish in CP1250: ą is no š",
         "D\xC4\x85"
         "browski;W\xC4\x85sik \xC5\x81ukasz\n",
         "CP1250", "podle CP1250",
         "na radku 1 \"D\xC5\xA1"
         "browski\" misto \"D\xC4\x85"
         "browski\""},
    };
    for (const Case& c : cases) {
        DecodedText decoded = decode_text(encode_as(c.utf8, c.encoding), "");
        ASSERT_TRUE(decoded.ok) << c.what << ": " << decoded.error;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
        EXPECT_EQ(decoded.text, c.utf8) << c.what;
        EXPECT_TRUE(decoded.guessed) << c.what;
        EXPECT_NE(decoded.why.find(c.why), std::string::npos) << c.what << ": " << decoded.why;
        if (c.warning == nullptr) {
            EXPECT_EQ(decoded.warning, "") << c.what;
        } else {
            EXPECT_NE(decoded.warning.find(c.warning), std::string::npos)
                << c.what << ": " << decoded.warning;
        }
    }
    // Named, the bytes are read so, with no guess and no warning.
    DecodedText named = decode_text(encode_as("jmeno\nH\xC3\xA9l\xC3\xA8ne\n", "CP1252"), "CP1250");
    EXPECT_EQ(named.text, "jmeno\nH\xC3\xA9l\xC4\x8Dne\n");
    EXPECT_EQ(named.warning, "");
    EXPECT_FALSE(named.guessed);
}

TEST(ImportEncoding, KnowsTheNamesIconvLists) {
    // Case and dashes do not matter in what is written, but the answer is a listed spelling:
    // windows1250 gains a dash, CP-1250 loses one, and utf16le gives UTF16LE without one. An
    // unknown name gives an empty string.
    const std::pair<const char*, const char*> names[] = {
        {"UTF-16LE", "UTF-16LE"}, {"utf-16le", "UTF-16LE"},        {"utf16le", "UTF16LE"},
        {"CP-1250", "CP1250"},    {"windows1250", "WINDOWS-1250"}, {"iso_8859-2", "ISO_8859-2"},
        {"NO-SUCH-CODE", ""},
    };
    for (const auto& [written, known] : names) EXPECT_EQ(known_encoding(written), known) << written;
}

// Each refused sequence breaks a different rule. C0 AF would decode to 0x2F, which fits in one
// byte; ED A0 80 to U+D800; C5 wants one more byte; F4 90 80 80 gives U+110000, one past the last
// code point.
TEST(ImportEncoding, OverlongAndCutSequencesAreNoUtf8) {
    EXPECT_TRUE(valid_utf8(name_utf8));
    EXPECT_FALSE(valid_utf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(valid_utf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(valid_utf8("abc\xC5"));           // cut at the end
    EXPECT_FALSE(valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

TEST(ImportEncoding, Cp852KeepsCzechAndTransliteratesTheRest) {
    struct Case {
        std::string utf8;
        std::string cp852;
        // Whether something is reported as replaced. A tab turned into a space is not, while a
        // curly quote or a long dash made plain is.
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
        // Frame lines and blocks are CP852's own: written as their bytes.
        {"\xE2\x94\x82 \xE2\x95\x90 \xE2\x96\xA0", "\xB3 \xCD \xFE", false},
        {"\xE4\xB8\xAD", "?", true},
        // Romanian with the comma below (Ș ț), as keyboards write it; with
        // the cedilla (Ş ţ) CP852 has them.
        {"\xC8\x98"
         "tefan \xC8\x9A"
         "urcanu Mure\xC8\x99"
         "an Ta\xC8\x9B"
         "a",
         "Stefan Turcanu Muresan Tata", true},
        {"\xC5\x9E"
         "tefan \xC5\xA2"
         "epe\xC5\x9F \xC5\xA3",
         "\xB8tefan \xDD"
         "epe\xAD \xEE",
         false},
        // Latin Extended-B and Additional: a caron of a transcription, a
        // digraph, Vietnamese, the capital sharp s; a schwa has no base.
        {"\xC7\x8E \xC7\x84 Nguy\xE1\xBB\x85n \xE1\xBA\x9E \xC6\x8F", "a DZ Nguyen SS ?", true},
    };
    for (const Case& c : cases) {
        Cp852Text out = utf8_to_cp852(c.utf8);
        EXPECT_EQ(out.bytes, c.cp852) << c.utf8;
        EXPECT_EQ(!out.replaced.empty(), c.replaced) << c.utf8;
    }
    // The report lists the original characters, in UTF-8 and with a space between them; the
    // letters s and a, which CP852 has, are not in it.
    EXPECT_EQ(utf8_to_cp852("\xC3\x85sa \xC3\x98").replaced, "\xC3\x85 \xC3\x98");
}

// Accents and case go, so headers match however they were typed; dots and spaces stay, as "st.
// cislo" shows.
TEST(ImportEncoding, HeadersFoldToPlainLowerCase) {
    EXPECT_EQ(fold_for_match("St. \xC4\x8C\xC3\x8DSLO"), "st. cislo");
    EXPECT_EQ(fold_for_match("P\xC5\x99\xC3\xADjmen\xC3\xAD"), "prijmeni");
    EXPECT_EQ(fold_for_match("T\xC5\x99\xC3\xAD"
                             "da"),
              "trida");
}

}  // namespace
