// Reading lapo.sls into the participant table: the list order and start
// times it builds, what it keeps of a restored race, and the fatal message
// with its line for every kind of faulty start list.
#include "startlist/start_list.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/race_state.hpp"
#include "platform/memory/memory_platform.hpp"
#include "support/harness.hpp"

namespace {

// Stores the bytes as lapo.sls and runs the loader, without resetting the race first, so a second
// call reads over what the first one left. The check ties the two ways a fault is reported
// together: the result is START_LIST_FAULTY exactly when an error code is set.
InputError load(const std::string& bytes) {
    memory_platform::put_file("lapo.sls", bytes);
    InputError error;
    int16_t result = load_start_list(error);
    EXPECT_EQ(result == START_LIST_FAULTY, error.code != 0);
    return error;
}

// Turns an error into the text the operator would read. The returned string is built up to the
// terminating NUL, so the formatted message has to fit the 160 bytes with it.
std::string message_of(const InputError& error) {
    char text[160];
    format_input_error(error, text, sizeof text);
    return text;
}

// Reads a fixed-width text field. A text that fills its field has no terminator behind it, so the
// length must come from field_length and not from a plain C string conversion.
std::string field(const char* text, int width) {
    return std::string(text, static_cast<size_t>(field_length(text, width)));
}

// The list as "number@start" in list order; also checks that the three order
// lists and the list start times agree, as the loader leaves them.
std::vector<std::string> listed() {
    std::vector<std::string> rows;
    for (int i = 0; i < race.participant_count; ++i) {
        // The orders hold start numbers, and a start number is itself the index into participants;
        // position and number must not be mixed up.
        int n = race.view_order[i];
        EXPECT_EQ(race.list_order[i], n);
        EXPECT_EQ(race.start_order[i], n);
        // A mismatch is reported but does not stop the walk, so the caller still gets the full
        // list to compare.
        EXPECT_EQ(race.participants[n].list_start_time, race.participants[n].start_time);
        rows.push_back(std::to_string(n) + "@" + std::to_string(race.participants[n].start_time));
    }
    return rows;
}

class StartList : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }
};

const char* const example_start_list =
    "; start list of the spring time trial\n"
    "1 +0 \"Alfa Adam\" 'Muzi'    <Jarni casovka>\n"
    "2..4 +30 'Muzi'\n"
    "2 \"Beta Bedrich\"\n"
    "3 \"Gama Cyril\"\n"
    "4 \"Delta Daniel\"\n"
    "20, 22 +60 'Zeny'\n"
    "20 \"Epsilon Eva\"    ; a comment behind an entry\n"
    "22 \"Zeta Zuzana\"\n";

// Start times run on from one group to the next, and an interval counts ten units for each unit
// written. Number 1 starts at 0, 2..4 follow at 300, 600 and 900, and 20 and 22 add 600 each for
// 1500 and 2100.
TEST_F(StartList, ExampleYieldsSixRows) {
    load(example_start_list);
    EXPECT_EQ(race.no_start_list, 0);
    EXPECT_EQ(field(race.race_name, race_name_width), "Jarni casovka");
    EXPECT_EQ(listed(),
              (std::vector<std::string>{"1@0", "2@300", "3@600", "4@900", "20@1500", "22@2100"}));
    // The texts stand in list order. The names come from later lines than the times, while the
    // categories were given once for a whole group, so this shows both being spread to the right
    // numbers.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Alfa Adam", "Muzi"},    {"Beta Bedrich", "Muzi"}, {"Gama Cyril", "Muzi"},
        {"Delta Daniel", "Muzi"}, {"Epsilon Eva", "Zeny"},  {"Zeta Zuzana", "Zeny"}};
    for (int i = 0; i < 6; ++i) {
        const Participant& p = race.participants[race.view_order[i]];
        EXPECT_EQ(field(p.name, name_width), texts[i].first) << i;
        EXPECT_EQ(field(p.category, category_width), texts[i].second) << i;
    }
    // Numbers outside the list keep no_time. Number 21 matters because "20, 22" names two single
    // numbers and must not fill the gap between them.
    EXPECT_EQ(race.participants[0].start_time, no_time);
    EXPECT_EQ(race.participants[21].start_time, no_time);
}

// One input with the rows that listed() should return; an empty vector means that nobody got a
// start time.
struct ListCase {
    const char* input;
    std::vector<std::string> rows;
};

// Commas and ranges join numbers into one group, while a number that follows another without a
// comma begins a new one: in "1 2 +30" the time belongs to 2 alone. Members start in the order
// written, so "5, 3 +20" gives 5@200 before 3@400. A group without an interval adds no row.
TEST_F(StartList, GroupsAndIntervals) {
    // The running time carries over between groups: 1, 2 and 7 start at 100, 200 and 300, and "4
    // +5" adds 50 for 350. In the wrapping case 300000000 times ten is 3000000000, which less 2^32
    // is -1294967296; the second step reaches 6000000000 and wraps to 1705032704. The interval
    // 4294967295 is already -1 before the multiplication and so gives -10.
    const std::vector<ListCase> cases = {
        {"", {}},
        {"; only comments\n;and more\n", {}},
        {"1 2 3 'Muzi'\n7, 8 \"Bez startu\"", {}},
        {"1 2 +30", {"2@300"}},
        {"3..3 +10", {"3@100"}},
        {"5, 3 +20", {"5@200", "3@400"}},
        {"1..2, 7 +10\n4 +5", {"1@100", "2@200", "7@300", "4@350"}},
        {"5..", {}},
        {"99 +10", {"99@100"}},
        {"1 +0 <Zavod> 2 +30", {"1@0", "2@300"}},
        // Wide intervals wrap like the 32-bit times they become.
        {"1..2 +300000000", {"1@-1294967296", "2@1705032704"}},
        {"1 +4294967295", {"1@-10"}},
    };
    for (const ListCase& c : cases) {
        // Each case starts from an empty race, so the rows cannot come from the list before it.
        harness::reset();
        load(c.input);
        EXPECT_EQ(listed(), c.rows) << c.input;
    }
}

// Both ends of a range are included, so 5..5 is a group of exactly one. The neighbours 4 and 6 are
// checked to catch a loop that runs one number too far on either side.
TEST_F(StartList, RangeOfOneNumber) {
    load("5..5 +10 \"Eva\" 'Zeny'");
    EXPECT_EQ(race.participant_count, 1);
    EXPECT_EQ(listed(), std::vector<std::string>{"5@100"});
    EXPECT_EQ(field(race.participants[5].name, name_width), "Eva");
    EXPECT_EQ(field(race.participants[5].category, category_width), "Zeny");
    EXPECT_EQ(race.participants[4].start_time, no_time);
    EXPECT_EQ(race.participants[6].start_time, no_time);
}

// Being listed depends on a start time and not on having texts. Number 1 gets its name and
// category from a group without an interval, yet stays out of the orders and keeps no_time.
TEST_F(StartList, GroupWithoutIntervalStillGivesTexts) {
    load("1 2 +30\n1 \"Alfa Adam\" 'Muzi'");
    EXPECT_EQ(listed(), std::vector<std::string>{"2@300"});
    EXPECT_EQ(field(race.participants[1].name, name_width), "Alfa Adam");
    EXPECT_EQ(field(race.participants[1].category, category_width), "Muzi");
    EXPECT_EQ(race.participants[1].start_time, no_time);
}

TEST_F(StartList, CategoryForAllNumbersBehindListedEntrants) {
    // The second group holds 100 numbers while 50 are listed already: more
    // than the list has room for behind them.
    load("1..50 +30\n0..99 'Vsichni'\n51..99 +10 <Konec>");
    // The count is 50 from the first group and 49 from 51..99; the 100 numbers of the middle group
    // add none, as they have no interval.
    ASSERT_EQ(race.participant_count, 99);
    EXPECT_EQ(race.view_order[0], 1);
    EXPECT_EQ(race.view_order[49], 50);
    EXPECT_EQ(race.view_order[50], 51);
    EXPECT_EQ(race.view_order[98], 99);
    // The first group ends at 50 times 300, which is 15000, and the third goes on from there with
    // its own interval of 100. The category group between them leaves the running time alone.
    EXPECT_EQ(race.participants[51].start_time, 15000 + 100);
    // The loop goes over all slots and not over the list, so it also covers number 0, which has a
    // category but no start time.
    for (const Participant& p : race.participants)
        EXPECT_EQ(field(p.category, category_width), "Vsichni");
    EXPECT_EQ(field(race.race_name, race_name_width), "Konec");
    // Called for the checks inside it; the rows themselves are not needed here.
    listed();
}

// An empty text counts as not given. If it were taken as a value, the second line would be refused
// as a second name, a second category or a second race name.
TEST_F(StartList, EmptyTextsLeaveRoomForALaterOne) {
    load("<> 1 +0 \"\" ''\n1 \"Alfa Adam\" 'Muzi' <Zavod>");
    EXPECT_EQ(field(race.race_name, race_name_width), "Zavod");
    EXPECT_EQ(field(race.participants[1].name, name_width), "Alfa Adam");
    EXPECT_EQ(field(race.participants[1].category, category_width), "Muzi");
}

// The inputs are longer than their fields: 30 characters go into 22 for the race name, 25 into 20
// for the name and 15 into 13 for the category.
TEST_F(StartList, TextsCutToTheirFieldsWithoutTerminator) {
    std::string text = "<";
    text.append(30, 'Z').append(">\n1 +0 \"").append(25, 'N').append("\" '");
    text.append(15, 'K').append("'\n2 +0 \"Ab\" 'Cd'");
    load(text);
    // The strings are built with the full field width, so all bytes of the field are compared.
    // field() would stop at the first NUL and hide what stands behind it.
    EXPECT_EQ(std::string(race.race_name, race_name_width), std::string(22, 'Z'));
    EXPECT_EQ(std::string(race.participants[1].name, name_width), std::string(20, 'N'));
    EXPECT_EQ(std::string(race.participants[1].category, category_width), std::string(13, 'K'));
    // Shorter texts are NUL-filled to the width.
    EXPECT_EQ(std::string(race.participants[2].name, name_width),
              std::string("Ab").append(18, '\0'));
    // Two characters and 11 NULs make up the 13 bytes of the category field.
    EXPECT_EQ(std::string(race.participants[2].category, category_width),
              std::string("Cd").append(11, '\0'));
}

// A second load over the same race rebuilds what comes from the list, which is the texts, start
// times and orders, and leaves what was measured or computed. There is deliberately no reset
// between the two loads.
TEST_F(StartList, ReadAgainOverRestoredRaceKeepsResults) {
    load(example_start_list);
    // Results of a computed lap, as a restored snapshot brings them.
    race.lap_count = 1;
    race.gmethod_on = flag_set;
    for (int n : {1, 2, 3}) {
        race.participants[n].finish_time = 1000 + n;
        race.participants[n].lap_time[0] = 900 + n;
        race.participants[n].lap_time[1] = 900 + n;
        race.participants[n].place[0] = static_cast<int16_t>(n);
        race.participants[n].category_place[0] = static_cast<int16_t>(n);
    }
    // The cursor and the display flag describe a view of the old list. They are set to other
    // values here so that their return to 0 after the load can be seen.
    race.list_cursor = 4;
    race.show_finish_times = flag_set;

    // The new list reverses the order, leaves out number 2 and gives number 1 no category. Number
    // 3 starts at 0 and number 1 follows at 600.
    load("<Jarni casovka II>\n3 +0 \"Gama Cyril\" 'Muzi'\n1 +60 \"Alfa Adam\"\n");

    EXPECT_EQ(field(race.race_name, race_name_width), "Jarni casovka II");
    EXPECT_EQ(listed(), (std::vector<std::string>{"3@0", "1@600"}));
    // Number 2 is gone from the list, so its start time and name must go too and not linger from
    // the first load.
    EXPECT_EQ(race.participants[2].start_time, no_time);
    EXPECT_EQ(field(race.participants[2].name, name_width), "");
    // The old category "Muzi" is cleared because the new list gives none for number 1; texts are
    // replaced and not merged.
    EXPECT_EQ(field(race.participants[1].category, category_width), "");
    EXPECT_EQ(race.list_cursor, 0);
    EXPECT_EQ(race.show_finish_times, 0);
    EXPECT_EQ(race.gmethod_on, flag_set);
    // Number 2 is included although it is no longer listed: its results stay in its slot.
    for (int n : {1, 2, 3}) {
        EXPECT_EQ(race.participants[n].finish_time, 1000 + n);
        EXPECT_EQ(race.participants[n].lap_time[0], 900 + n);
        EXPECT_EQ(race.participants[n].lap_time[1], 900 + n);
        EXPECT_EQ(race.participants[n].place[0], n);
        EXPECT_EQ(race.participants[n].category_place[0], n);
    }
}

// With no list to read, the restored race must stay as it is. The flag no_start_list is what tells
// the rest of the program, and it is set both when the file is absent and when it exists but
// cannot be opened.
TEST_F(StartList, MissingOrUnreadableFileChangesNothing) {
    for (bool unreadable : {false, true}) {
        harness::reset();
        race.participant_count = 1;
        race.view_order[0] = 7;
        race.participants[7].start_time = 300;
        copy_to_field(race.race_name, race_name_width, "Obnoveny");
        if (unreadable) {
            memory_platform::put_file("lapo.sls", "1 +0");
            memory_platform::fail_open_read("lapo.sls");
        }
        InputError error;
        // The loader is called directly, because load() would put a file in place first and so
        // undo the missing case.
        EXPECT_EQ(load_start_list(error), START_LIST_MISSING);
        EXPECT_EQ(race.no_start_list, flag_set) << unreadable;
        EXPECT_EQ(race.participant_count, 1) << unreadable;
        EXPECT_EQ(race.participants[7].start_time, 300) << unreadable;
        EXPECT_EQ(field(race.race_name, race_name_width), "Obnoveny") << unreadable;
    }
}

TEST_F(StartList, LargeAndOddFilesAreRead) {
    // A comment of three megabytes, a name of two, and NUL bytes in a text.
    const char tail[] = "\"\n2 +30 \"Al\0fa\" '\xe9\xe8'";
    std::string text = "; ";
    text.append(3'000'000, 'x').append("\n1 +0 \"").append(2'000'000, 'n');
    // The explicit size carries the NUL inside the name into the file and drops the terminator of
    // the array. The tail begins with the quote that closes the name of two million characters.
    text.append(tail, sizeof tail - 1);
    load(text);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1@0", "2@300"}));
    EXPECT_EQ(std::string(race.participants[1].name, name_width), std::string(20, 'n'));
    // The NUL ends the name for readers of the field, so "fa" behind it does not show.
    EXPECT_EQ(field(race.participants[2].name, name_width), "Al");
    EXPECT_EQ(field(race.participants[2].category, category_width), "\xe9\xe8");
}

TEST_F(StartList, DemoRaceParses) {
    // Binary mode hands the loader the bytes as they are on disk, line ends included.
    std::ifstream demo(LAPO_SOURCE_DIR "/examples/demo/lapo.sls", std::ios::binary);
    ASSERT_TRUE(demo) << "examples/demo/lapo.sls";
    std::stringstream bytes;
    bytes << demo.rdbuf();
    load(bytes.str());
    EXPECT_EQ(field(race.race_name, race_name_width), "Podzimni casovka 2026");
    // The test stops here if the count is wrong, since the loop below depends on it.
    ASSERT_EQ(race.participant_count, 30);
    listed();
    for (int i = 0; i < race.participant_count; ++i) {
        const Participant& p = race.participants[race.view_order[i]];
        // The starts are evenly spaced and begin one interval after zero: 300 for the first
        // entrant and 9000 for the thirtieth.
        EXPECT_EQ(p.start_time, 300 * (i + 1)) << i;
        EXPECT_GT(field_length(p.name, name_width), 0) << i;
        EXPECT_GT(field_length(p.category, category_width), 0) << i;
    }
}

TEST_F(StartList, StartUpShowsTheListedEntrants) {
    memory_platform::put_file("lapo.sls", example_start_list);
    harness::start();
    // The expected text is exactly 40 characters long, so the comparison ends with the digit of
    // the count.
    EXPECT_EQ(harness::line(24).substr(0, 40), " Novy zavod ! Celkovy pocet ucastniku: 6");
    const std::string first_row = harness::line(3);
    EXPECT_NE(first_row.find("[ 1]  Alfa Adam"), std::string::npos) << first_row;
    EXPECT_NE(first_row.find("Muzi"), std::string::npos) << first_row;
    EXPECT_NE(harness::line(8).find("[22]  Zeta Zuzana"), std::string::npos) << harness::line(8);
}

// ---- Faulty start lists: the first fault, with its line ---------------------

struct ErrorCase {
    const char* input;
    const char* message;
};

// Groups the tests in which start-up ends the process; it inherits the reset before each test.
class StartListDeath : public StartList {};

TEST_F(StartList, FirstErrorNamesItsLine) {
    const std::vector<ErrorCase> cases = {
        {"+10", "ve startlistu radek 1 je neocekavany zapis"},
        {"1 +10\n,", "ve startlistu radek 2 je neocekavany zapis"},
        {"1, +10", "ve startlistu radek 1 je neocekavany zapis"},
        {"1..+5", "ve startlistu radek 1 je neocekavany zapis"},
        {"\n, 1", "ve startlistu radek 2 je neocekavany zapis"},
        {"1..4..6", "ve startlistu radek 1 je neocekavany zapis"},
        {"1..<Zavod>", "ve startlistu radek 1 je neocekavany zapis"},
        {"\n7 <Zavod> +10", "ve startlistu radek 2 je neocekavany zapis"},
        {"1 +0\n5..3 +10", "ve startlistu radek 2 je klesajici interval cisel"},
        {"100 +10", "ve startlistu radek 1 prekroceno maximalni cislo, tj. 99"},
        {"98..100 +10", "ve startlistu radek 1 prekroceno maximalni cislo, tj. 99"},
        // A single number is tested when the token behind it arrives.
        {"1 +0\n100\n\n+10", "ve startlistu radek 4 prekroceno maximalni cislo, tj. 99"},
        {"1 +0\n\n150", "ve startlistu radek 3 prekroceno maximalni cislo, tj. 99"},
        {"4294967295..5 +10", "ve startlistu radek 1 prekroceno maximalni cislo, tj. 99"},
        {"1, 1 +10", "ve startlistu radek 1 podruhe zadano stejne cislo 1"},
        {"3..5,\n4\n\n'Muzi'", "ve startlistu radek 4 podruhe zadano stejne cislo 4"},
        {"<A>\n<B>", "ve startlistu radek 2 podruhe zadan nazev zavodu"},
        {"1 +10\n\n1 +10", "ve startlistu radek 3 druha doba startu u cisla 1"},
        {"2..4 +10 +20", "ve startlistu radek 1 druha doba startu u cisla 2"},
        {"1 \"Alfa\"\n1 +10 \"Beta\"", "ve startlistu radek 2 druhe jmeno u cisla 1"},
        {"5 'Muzi'\n4..6 +10 'Zeny'", "ve startlistu radek 2 druha kategorie u cisla 5"},
        {"1 +0\n\nX", "ve startlistu radek 3 je neznamy znak X"},
        {"1 +0 -5", "ve startlistu radek 1 je neznamy znak -"},
        {"1 + 30", "ve startlistu radek 1 neni za znakem + zadana doba"},
        {"\n\n1.5 +30", "ve startlistu radek 3 je jen jedna tecka misto dvou"},
        {"1 +0\n\"Alfa Adam\n'Muzi'", "ve startlistu radek 2 je neukonceny retezec"},
        {"1 +0\r\n<Zavod", "ve startlistu radek 2 je neukonceny retezec"},
    };
    // The race is not reset between cases. Many of them use number 1 again, so a start time or
    // text left over from an earlier case would show up as a false second entry.
    for (const ErrorCase& c : cases) EXPECT_EQ(message_of(load(c.input)), c.message) << c.input;
}

TEST_F(StartListDeath, MessageCarriesTheProgramLines) {
    memory_platform::put_file("lapo.sls", "X");
    // The statement runs in a child process, whose exit code and error output are checked. The
    // pattern is anchored at both ends, so nothing may be printed before or after it; the rest of
    // the version line is left open.
    EXPECT_EXIT(harness::start(), ::testing::ExitedWithCode(2),
                "^\nLapo v1\\.06[^\n]*\nProgram pro mereni a vyhodnocovani sportovnich zavodu\n\n"
                "Chyba zadani: ve startlistu radek 1 je neznamy znak X\n$");
}

TEST_F(StartListDeath, StartUpWithFaultyListEndsBeforeTheScreen) {
    memory_platform::put_file("lapo.sls", "1 +0\n2 +0\n2 +30");
    // If start-up returned in spite of the fault, the child would end with 0 in place of 2 and the
    // test would fail.
    EXPECT_EXIT(
        {
            harness::start();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(2),
        "Chyba zadani: ve startlistu radek 3 druha doba startu u cisla 2\n$");
}

// Files that must neither hang the start-up, nor drive the operator's
// terminal through the message, nor start a race from half a list.
TEST_F(StartList, OddFilesAndReadFailures) {
    std::string long_list;
    for (int n = 0; n < 60; ++n) {
        std::string line(n < 10 ? 1 : 0, ' ');
        line.append(std::to_string(n)).append(" +30 ; ");
        long_list += line + std::string(99 - line.size(), 'x') + "\n";
    }
    // More than one block of the reader: the first block ends within line 41.
    ASSERT_EQ(long_list.size(), 6000u);
    // One way a file can misbehave: put arranges it on the fresh machine, and the result and
    // message are what the loader should then give. An empty message stands for no error code.
    struct Case {
        const char* what;
        std::function<void()> put;
        int16_t result;
        const char* message;
    };
    const Case cases[] = {
        {"a FIFO or device", [] { memory_platform::put_special("lapo.sls"); }, START_LIST_MISSING,
         ""},
        {"an ESC byte", [] { memory_platform::put_file("lapo.sls", "1 +0\n\x1b[2J"); },
         START_LIST_FAULTY, "ve startlistu radek 2 je neznamy znak <27>"},
        {"a NUL byte", [] { memory_platform::put_file("lapo.sls", std::string("1 +0 \0", 6)); },
         START_LIST_FAULTY, "ve startlistu radek 1 je neznamy znak <0>"},
        {"a read error after the first block",
         [&] {
             // The lambda takes long_list by reference, which holds because it is called within
             // this test.
             memory_platform::put_file("lapo.sls", long_list);
             memory_platform::fail_call(memory_platform::FileOp::read, 1);
         },
         START_LIST_FAULTY, "soubor lapo.sls se startlistem nejde docist, chyba cteni na radku 41"},
        {"a read error at once",
         [] {
             memory_platform::put_file("lapo.sls", "1 +0 \"Alfa\"");
             memory_platform::fail_call(memory_platform::FileOp::read);
         },
         START_LIST_FAULTY, "soubor lapo.sls se startlistem nejde docist, chyba cteni na radku 1"},
    };
    for (const Case& c : cases) {
        harness::reset();
        c.put();
        InputError error;
        EXPECT_EQ(load_start_list(error), c.result) << c.what;
        EXPECT_EQ(error.code == 0 ? std::string() : message_of(error), c.message) << c.what;
    }
}

TEST_F(StartList, JunkIsReadOrRefusedWithALine) {
    // Bytes drawn mostly from the characters that begin tokens, so that the
    // parser gets deep, with NULs, Ctrl-Z and high bytes among them.
    const char alphabet[] =
        "0123456789 ,.+\"'<>;\n\r\t\x1a"
        "\0"
        "\xff"
        "\x80"
        "Ab";
    // sizeof counts past the NUL in the middle, where strlen would stop; the 1 taken off is the
    // terminator at the end.
    const size_t alphabet_size = sizeof alphabet - 1;
    // A fixed seed makes the same 60 files in each run, so a failing file number can be
    // reproduced.
    uint32_t seed = 12345;
    for (int file = 0; file < 60; ++file) {
        std::string bytes;
        // The lengths grow from 1 to 2184 bytes.
        int length = 1 + file * 37;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The index is taken from the upper bits because the low bits of such a generator
            // repeat after a short period.
            bytes += alphabet[(seed >> 16) % alphabet_size];
        }
        harness::reset();
        InputError error = load(bytes);
        if (error.code != 0) {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix. Whatever the fault, the message must name a line of the start list.
            EXPECT_EQ(message_of(error).rfind("ve startlistu radek ", 0), 0u) << file;
            EXPECT_GE(error.code, INPUT_ERROR_UNEXPECTED) << file;
        }
        EXPECT_LE(race.participant_count, participant_slots) << file;
    }
    // A long file of lines and a binary tail: the line is still counted right.
    std::string lines;
    // The numbers repeat every 100 lines without being refused, because each stands in its own
    // group and gets neither time nor text.
    for (int i = 0; i < 20000; ++i) lines += std::to_string(i % 100) + " ; radek bez startu\n";
    EXPECT_EQ(message_of(load(lines + std::string("\x01\x02", 2))),
              "ve startlistu radek 20001 je neznamy znak <1>");
}

}  // namespace
