// The summary of lapo --check: the list as lapo will use it and each
// warning with its line.
#include "startlist/start_list_check.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.hpp"
#include "startlist/start_list.hpp"
#include "support/harness.hpp"

namespace {

// The line sink for write_start_list_summary, whose context has to point to a vector of strings.
// The tests go through check, which loads a list, collects the summary with this function and
// picks the warning lines out of it; they then compare either the whole text or only those lines.
void add_line(const char* line, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
}

struct Check {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;  // the lines of the notes, "radek ..." and what follows
    // Taken from the notes and not from the printed lines, so the two can be checked against each
    // other.
    int count = 0;
};

// The list must load before the summary is written, since the summary shows the loaded race and
// the notes of that load. A list with a warning still counts as read; only a faulty one fails
// here.
Check check(const std::string& bytes) {
    harness::reset();
    memory_platform::put_file("lapo.sls", bytes);
    InputError error;
    StartListNotes notes;
    EXPECT_EQ(load_start_list_checked(error, notes), START_LIST_READ) << bytes;
    Check c;
    write_start_list_summary(notes, add_line, &c.lines);
    c.count = start_list_warning_count(notes);
    // Once a line starts with "radek " the flag stays set, so the indented lines that continue a
    // warning are collected too. The entrants' table comes before it and is skipped.
    bool in_notes = false;
    for (const std::string& line : c.lines) {
        in_notes = in_notes || line.rfind("radek ", 0) == 0;
        // The closing "Varovani: " line with the total is no warning itself and is left out.
        if (in_notes && line.rfind("Varovani: ", 0) != 0) c.warnings.push_back(line);
    }
    return c;
}

std::string list_file(const std::string& name) {
    // Binary mode keeps the CP852 bytes and line ends as they are on disk.
    std::ifstream in(std::string(LAPO_SOURCE_DIR) + "/tests/startlist/lists/" + name,
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(StartListCheck, ListsTheEntrantsAsLapoWillUseThem) {
    // Start times run on from one group to the next: 2..4 +30 gives 0:30, 1:00 and 1:30, then 20,
    // 22 +600 adds ten minutes each, 11:30 and 21:30. A later line with only a number and a name
    // fills in that entrant without moving the start; 4 and 22 get no name and show a blank
    // column.
    Check c = check(
        "; start list of the spring time trial\n"
        "1 +0 \"Alfa Adam\" 'Muzi'    <Jarni casovka>\n"
        "2..4 +30 'Muzi'\n"
        "2 \"Beta Bedrich\"\n"
        "3 \"Gama Cyril\"\n"
        "20, 22 +600 'Zeny'\n"
        "20 \"Epsilon Eva\"\n");
    EXPECT_EQ(c.lines, (std::vector<std::string>{
                           "Startlist lapo.sls, kodovani ASCII",
                           "",
                           "Poradi Cislo  Start  Jmeno                 Kategorie",
                           "     1     1   0:00  Alfa Adam             Muzi",
                           "     2     2   0:30  Beta Bedrich          Muzi",
                           "     3     3   1:00  Gama Cyril            Muzi",
                           "     4     4   1:30                        Muzi",
                           "     5    20  11:30  Epsilon Eva           Zeny",
                           "     6    22  21:30                        Zeny",
                           "",
                           "Nazev zavodu: Jarni casovka",
                           "Celkovy pocet ucastniku: 6",
                           "Startlist je v poradku.",
                       }));
    EXPECT_EQ(c.count, 0);
}

TEST(StartListCheck, WarningsNameTheirLines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"a name cut to its field, with what it loses",
         "1 +0\n1 \"Novakova-Dvorakova Johana\"\n",
         {"radek 2: jmeno delsi nez 20 znaku, zkraceno na \"Novakova-Dvorakova J\"",
          "          odpada \"ohana\""}},
        {"a category and the race name; a text of the full width is whole",
         "<Velka cena mesta Trebone>\n1 +0 'Veterani nad 50' \"Dvoracek Jaroslav 12\"\n",
         {"radek 1: nazev zavodu delsi nez 22 znaku, zkraceno na \"Velka cena mesta Trebo\"",
          "          odpada \"ne\"",
          "radek 2: kategorie delsi nez 13 znaku, zkraceno na \"Veterani nad \"",
          "          odpada \"50\""}},
        {"a text longer than the reader keeps",
         "1 +0 \"" + std::string(20, 'a') + std::string(70, 'b') + "\"\n",
         {"radek 1: jmeno delsi nez 20 znaku, zkraceno na \"aaaaaaaaaaaaaaaaaaaa\"",
          "          odpada \"" + std::string(60, 'b') + "\" a dalsi"}},
        {"the group that dropped 15 riders", "1..30 +30 'Muzi'\n31..45 'Zeny'\n",
         {"radek 2: kategorie u cisel 31..45, ktera nejsou na startlistu (chybi +s)"}},
        {"a group without attributes, then the next number opens a group",
         "1 2 +30\n7, 9..11\n  +10\n",
         {"radek 1: skupina bez intervalu startu (+s), cislo 1 neni na startlistu"}},
        {"a bare group of several numbers", "1 +0\n5, 8..9 <Zavod>\n",
         {"radek 2: skupina bez intervalu startu (+s), cisla 5, 8..9 nejsou na startlistu"}},
        {"a name and a category for numbers on no list, over two lines",
         "1..3 +30\n7 \"Novak Jan\"\n7 'Muzi'\n8 'Muzi' \"Bez cisla\"\n",
         {"radek 2: jmeno u cisla 7, ktere neni na startlistu (chybi +s)",
          "radek 4: jmeno a kategorie u cisla 8, ktere neni na startlistu (chybi +s)"}},
        {"names for numbers listed later are no fault",
         "2 \"Beta\"\n3 'Muzi'\n1..3 +30\n", {}},
        {"a Windows list",
         "1 +0 \"Nov\xE1k\"\n2 +0 \"Dvo\xF8\xE1k\"\n3 +0 \"Jan\"\n4 +0 'Mu\x9Ei'\n",
         {"radek 1: text \"Nov\xE1k\" vypada jako kodovani CP1250 (Windows), lapo cte CP852",
          "          stejne tak na dalsich 2 radcich",
          "          prevod do UTF-8: iconv -f CP1250 -t UTF-8 lapo.sls > lapo-utf8.sls"}},
        // Only a warning: the same bytes read as lapo-import wrote them.
        {"a Windows list under lapo-import's comment",
         "; Startovni listina ze souboru prihlasky.csv (CP1250), lapo-import 2026-05-01 10:00\n"
         "1 +0 \"Nov\xE1k\"\n2 +0 \"Dvo\xF8\xE1k\"\n4 +0 'Mu\x9Ei'\n",
         {}},
        {"German names in CP852: sharp s would be a in CP1250",
         "1 +0 \"Wei\xE1 Hans\" 'Herren'\n2 +0 \"Strau\xE1 Eva\"\n3 +0 \"Gro\xE1mann\"\n", {}},
        {"a byte CP1250 lacks: u with diaeresis",
         "1 +0 \"M\x81ller\"\n2 +0 \"Dvo\xF8\xE1k\"\n3 +0 'Mu\x9Ei'\n4 +0 \"Nov\xE1k\"\n", {}},
        {"a category in double quotes names the whole group", "1..5 +30 \"Muzi\"\n7 +30 \"Novak\"\n",
         {"radek 1: jmeno \"Muzi\" maji vsechna cisla 1..5",
          "          je-li to kategorie, pise se v apostrofech: 'Muzi'"}},
        {"UTF-8 kept CP852 by an emoji",
         "1 +0 \"Dvo\xC5\x99\xC3\xA1k\"\n\n; \xF0\x9F\x9A\xB4 go\n",
         {"radek 3: znak U+1F6B4 neni latinka, a tak se soubor UTF-8 cte jako CP852",
          "          jmena se prectou spatne: znak odstrante, nebo ulozte soubor jako UTF-8 s BOM"}},
        {"a Czech CP852 list is no Windows list", list_file("czech-cp852.sls"), {}},
        {"all Czech letters in CP852",
         "1 +0 \"\xA0\x9F\xD4\x82\xD8\xA1\xE5\xA2\xFD\xE7\x9C\xA3\x85\xEC\xA7\"\n"
         "2 +0 \"\xB5\xAC\xD2\x90\xB7\xD6\xD5\xE0\xFC\xE6\x9B\xE9\xDE\xED\xA6\"\n",
         {}},
    };
    for (const Case& c : cases) {
        Check result = check(c.bytes);
        EXPECT_EQ(result.warnings, c.warnings) << c.what;
        // One warning may take several lines, so the count is compared only as none or some, not
        // with the number of lines.
        EXPECT_EQ(result.count > 0, !c.warnings.empty()) << c.what;
    }
}

TEST(StartListCheck, ControlBytesNeverReachTheOutput) {
    Check c = check("1 +0 \"\x1B[2J\tX\" '\x7F'\n");
    EXPECT_EQ(c.lines[3], "     1     1   0:00  ?[2J?X                ?");
}

TEST(StartListCheck, ManyWarningsAreCounted) {
    std::string bytes;
    // Numbers 0..99 each get a name of 25 letters, 5 over the field, so every line gives one
    // warning.
    for (int n = 0; n < 100; ++n) bytes += std::to_string(n) + " +1 \"" + std::string(25, 'x') + "\"\n";
    Check c = check(bytes);
    EXPECT_EQ(c.count, 100);
    EXPECT_EQ(c.lines.back(), "Varovani: 100");
    // 64 warnings are written out and the other 100 - 64 = 36 are only counted here, while the
    // last line still gives the full total.
    EXPECT_EQ(c.lines[c.lines.size() - 2], "... a dalsich 36 varovani");
}

}  // namespace
