// The encodings of lapo.sls: CP852 files are read byte for byte as they
// always were, UTF-8 ones (with or without a byte-order mark) give the same
// race as their CP852 twin, and a character CP852 lacks is refused with its
// line. The .dat files in lists/ are the snapshot images that the reader
// gave for the .sls beside them before it knew UTF-8 (with the list start
// time of unlisted numbers at 0, as every record's field starts now).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/race_state.hpp"
#include "files/snapshot_codec.hpp"
#include "platform/memory/memory_platform.hpp"
#include "startlist/start_list.hpp"
#include "startlist/start_list_check.hpp"
#include "startlist/tokenizer.hpp"
#include "support/harness.hpp"

namespace {

std::string list_file(const std::string& name) {
    std::ifstream in(std::string(LAPO_SOURCE_DIR) + "/tests/startlist/lists/" + name,
                     std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Reading {
    int16_t result = 0;
    InputError error;
    StartListNotes notes;
    std::string image;  // the snapshot of the race the list gives
};

Reading read_list(const std::string& bytes) {
    harness::reset();
    memory_platform::put_file("lapo.sls", bytes);
    Reading r;
    r.result = load_start_list_checked(r.error, r.notes);
    static uint8_t image[snapshot_size];
    encode_snapshot(race, image);
    r.image.assign(reinterpret_cast<const char*>(image), snapshot_size);
    return r;
}

std::string message_of(const InputError& error) {
    char text[160];
    format_input_error(error, text, sizeof text);
    return text;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

const char* const bom = "\xEF\xBB\xBF";

TEST(StartListEncoding, Cp852ListsGiveTheRacesTheyAlwaysGave) {
    // czech-cp852: 36 Czech names, places and categories; dablova: a race
    // name that is valid UTF-8 by chance (D2 A0 is U+04A0); cp1250: a list
    // saved by Windows, which stays as wrong as it was; all-high-bytes:
    // every byte 128..255 in a name.
    for (const char* name : {"czech-cp852", "dablova-cp852", "czech-cp1250", "all-high-bytes-cp852"}) {
        Reading r = read_list(list_file(std::string(name) + ".sls"));
        ASSERT_EQ(r.result, START_LIST_READ) << name << ": " << message_of(r.error);
        EXPECT_EQ(r.notes.encoding, START_LIST_CP852) << name;
        EXPECT_TRUE(r.image == list_file(std::string(name) + ".dat")) << name;
    }
}

TEST(StartListEncoding, Utf8TwinGivesTheSameRace) {
    const std::string utf8 = list_file("czech-utf8.sls");
    const std::string twin = list_file("czech-cp852.dat");
    struct Case {
        const char* what;
        std::string bytes;
        int16_t encoding;
    };
    const Case cases[] = {
        {"UTF-8", utf8, START_LIST_UTF8},
        {"UTF-8 with a byte-order mark", bom + utf8, START_LIST_UTF8_BOM},
        {"UTF-8 with CR LF and a Ctrl-Z behind", crlf(utf8) + "\x1A\xFF\xFE junk", START_LIST_UTF8},
        {"byte-order mark, CR LF", bom + crlf(utf8), START_LIST_UTF8_BOM},
    };
    for (const Case& c : cases) {
        Reading r = read_list(c.bytes);
        ASSERT_EQ(r.result, START_LIST_READ) << c.what << ": " << message_of(r.error);
        EXPECT_EQ(r.notes.encoding, c.encoding) << c.what;
        EXPECT_TRUE(r.image == twin) << c.what;
        EXPECT_EQ(r.notes.count, 0) << c.what;
    }
}

TEST(StartListEncoding, WhichFilesAreReadAsUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        int16_t encoding;
    };
    const Case cases[] = {
        {"no byte above 127", "1 +0 \"Novak\"\n", START_LIST_ASCII},
        {"Czech letters in UTF-8", "1 +0 \"\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\"\n", START_LIST_UTF8},
        // CP852 has none of them: in a comment that does no harm.
        {"punctuation of U+2000..U+206F", "; \xE2\x80\x9E" "citace\xE2\x80\x9C\n", START_LIST_UTF8},
        {"a byte-order mark alone", bom, START_LIST_UTF8_BOM},
        {"Cyrillic: a CP852 race name that is valid UTF-8", "<\xD2\xA0" "blova stezka>\n",
         START_LIST_CP852},
        {"a cut sequence at the end", "1 +0 \"A\xC5\"", START_LIST_CP852},
        {"an overlong encoding", "1 +0 \"\xC1\xA1\"\n", START_LIST_CP852},
        {"EF without the rest of a mark", "\xEF\xBB", START_LIST_CP852},
        {"a character beyond the Latin ranges", "1 +0 \"\xC3\xA1\xE2\x82\xAC\"\n", START_LIST_CP852},
        {"bytes behind a Ctrl-Z do not count", "1 +0 \"\xC3\xA1\"\x1A\xA0\xA0", START_LIST_UTF8},
    };
    for (const Case& c : cases) {
        Reading r = read_list(c.bytes);
        EXPECT_EQ(r.notes.encoding, c.encoding) << c.what;
    }
}

TEST(StartListEncoding, CzechTextInCp852IsNeverTakenForUtf8) {
    // The Czech and Slovak letters with their marks, in CP852: no run of up
    // to three of them is a Latin letter or punctuation in UTF-8.
    const std::string letters =
        "\xA0\x9F\xD4\x82\xD8\xA1\xE5\xA2\xFD\xE7\x9C\xA3\x85\xEC\xA7\xB5\xAC\xD2\x90\xB7"
        "\xD6\xD5\xE0\xFC\xE6\x9B\xE9\xDE\xED\xA6\x84\x96\x92\x93\xEA\x8E\x95\x91\xE2\xE8";
    harness::reset();
    TokenReader reader;
    int utf8 = 0;
    for (char a : letters) {
        for (char b : letters) {
            for (char c : letters) {
                memory_platform::put_file("lapo.sls", std::string("1 \"x") + a + b + c + "\"\n");
                platform::FileHandle file = platform::file_open_read("lapo.sls");
                if (detect_start_list_encoding(reader, file).encoding != START_LIST_CP852) ++utf8;
                platform::file_close(file);
            }
        }
    }
    EXPECT_EQ(utf8, 0);
}

TEST(StartListEncoding, CharacterOutsideCp852IsRefusedWithItsLine) {
    // A line of Czech letters before the fault: lines are the file's, not
    // counted in characters.
    const std::string head = "; \xC4\x8C" "esk\xC3\xBD pohár\n1 +0 \"\xC5\x98\xC3\xAD\xC4\x8D" "an\"\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"an en dash in a name", head + "2 +30 \"Kov\xC3\xA1\xC5\x99 \xE2\x80\x93 st.\"\n",
         "ve startlistu radek 3 je znak U+2013, ktery kodovani CP852 nema"},
        {"n with tilde in a category", head + "\n2 +30 'Espa\xC3\xB1" "a'\n",
         "ve startlistu radek 4 je znak U+00F1, ktery kodovani CP852 nema"},
        {"an emoji behind a mark", bom + head + "2 +30 \"\xF0\x9F\x98\x80\"\n",
         "ve startlistu radek 3 je znak U+1F600, ktery kodovani CP852 nema"},
        {"a letter CP852 lacks between tokens", head + "2 +30 \xC3\xB1\n",
         "ve startlistu radek 3 je znak U+00F1, ktery kodovani CP852 nema"},
        {"no UTF-8 behind a mark", bom + head + "2 +30 \"\xC3\x28\"\n",
         "ve startlistu radek 3 je chybny zapis UTF-8 (bajt C3)"},
        {"a letter CP852 has between tokens", head + "\xC3\xA1\n",
         "ve startlistu radek 3 je neznamy znak \xA0"},
    };
    for (const Case& c : cases) {
        Reading r = read_list(c.bytes);
        EXPECT_EQ(r.result, START_LIST_FAULTY) << c.what;
        EXPECT_EQ(message_of(r.error), c.message) << c.what;
    }
}

TEST(StartListEncoding, CommentsTakeAnyCharacter) {
    // Behind a mark a comment may hold what CP852 lacks, or broken bytes,
    // and its line end still counts.
    Reading r = read_list(bom + std::string("; \xF0\x9F\x98\x80 \xE2\x80\x93 \xC3\n"
                                             "; \xC3\n"
                                             "1 +0 x\n"));
    EXPECT_EQ(message_of(r.error), "ve startlistu radek 3 je neznamy znak x");
}

TEST(StartListEncoding, FieldWidthsCountCharacters) {
    // Twenty letters of two bytes each fill the name's field and no more.
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "\xC5\x99";  // r with caron, FD in CP852
    Reading whole = read_list("1 +0 \"" + twenty + "\"\n");
    ASSERT_EQ(whole.result, START_LIST_READ);
    EXPECT_EQ(std::string(race.participants[1].name, name_width), std::string(20, '\xFD'));
    EXPECT_EQ(whole.notes.count, 0);
    Reading cut = read_list("1 +0 \"" + twenty + "\xC3\xA1\xC3\xA1\"\n");
    ASSERT_EQ(cut.notes.count, 1);
    EXPECT_EQ(cut.notes.notes[0].kind, NOTE_TEXT_CUT);
    EXPECT_EQ(std::string(cut.notes.notes[0].text + 20), "\xA0\xA0");
}

}  // namespace
