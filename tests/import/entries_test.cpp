// The entries file: what the source tells of each entrant beyond lapo.sls,
// from tables and IOF StartLists, and its reader.
#include <gtest/gtest.h>

#include <string>

#include "headless/entries_file.hpp"
#include "import/iof_input.hpp"
#include "import/start_list_plan.hpp"
#include "import/table_input.hpp"

namespace {

// Runs both steps behind the entries file: the plan gives each entrant a number and list name, and
// plan_entries joins that with what the source says. The check here is an EXPECT because gtest's
// ASSERT macros return without a value and so cannot stand in a function that returns a string.
std::string entries_of(const SourceList& source, ImportOptions options = {}) {
    ImportPlan plan = plan_start_list(source, options);
    EXPECT_TRUE(plan.errors.empty()) << (plan.errors.empty() ? "" : plan.errors[0]);
    return entries_text(plan_entries(plan, source, "prihlasky.csv (UTF-8)", "2026-05-01 09:00"));
}

// Two places must agree: the name and time in the zdroj line are the ones entries_of passes, so
// change them together. The third line names 13 columns, and every row expected below has 13
// fields, with empty ones kept as bare tabs.
const char* const head =
    "lapo.ent 1\n"
    "zdroj\tprihlasky.csv (UTF-8)\t2026-05-01 09:00\n"
    "cislo\tstartovni_cislo\tjmeno_v_listine\tjmeno\tprijmeni\tkrestni\tkategorie\toddil\t"
    "id_oddilu\tstat_oddilu\tnarodnost\tid\ttyp_id\n";

TEST(EntriesFile, FromATableWithClubsIdsAndLongNames) {
    // The quoted club cell holds a real tab, which would split the row if written as it is; the
    // entry shows it as a backslash and a t. The chip 2345 goes nowhere in the entries file.
    TableResult table = read_table(
        "St. č.;Příjmení;Jméno;Oddíl;Reg. č.;Čip;Start\n"
        "7;Nováková-Procházková;Eva Marie;SK Praha;PRG8551;2345;+0\n"
        "8;Øster;Åse;\"Klub\tTab\";;;+30\n",
        {});
    ASSERT_TRUE(table.usable);
    // The surname alone is 20 characters (8, a hyphen, 11), so the list name ends before Eva
    // Marie. The id type is the header of the id's column, and stays empty for rider 8, who has no
    // id.
    EXPECT_EQ(entries_of(table.list),
              std::string(head) +
                  // lapo.sls holds 20 characters of the name; the entry all of it.
                  "7\t7\tNováková-Procházková\tNováková-Procházková Eva Marie\t"
                  "Nováková-Procházková\tEva Marie\t\tSK Praha\t\t\t\tPRG8551\tReg. č.\n"
                  "8\t8\tOster Ase\tØster Åse\tØster\tÅse\t\tKlub\\tTab\t\t\t\t\t\n");
}

TEST(EntriesFile, FromAnIofListWithTheRealBibs) {
    IofResult iof = read_iof(R"(<?xml version="1.0" encoding="UTF-8"?>
<StartList xmlns="http://www.orienteering.org/datastandard/3.0" iofVersion="3.0">
  <Event><Name>Cena</Name></Event>
  <ClassStart>
    <Class><Name>Women Elite Long</Name></Class>
    <PersonStart>
      <Person>
        <Id type="IOF">5201</Id>
        <Name><Family>Nguyễn Thị</Family><Given>Minh Anh</Given></Name>
        <Nationality code="VIE">Vietnam</Nationality>
      </Person>
      <Organisation><Id>77</Id><Name>OK Hanoi</Name><Country code="VIE">Vietnam</Country></Organisation>
      <Start><BibNumber>101</BibNumber><StartTime>2026-05-01T10:00:00Z</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Name><Family>Roe</Family><Given>Jo</Given></Name></Person>
      <Start><BibNumber>140</BibNumber><StartTime>2026-05-01T10:01:00Z</StartTime></Start>
    </PersonStart>
  </ClassStart>
</StartList>
)",
                             "", 0);
    ASSERT_TRUE(iof.usable);
    // The list number is the bib's last two digits, 101 giving 1 and 140 giving 40, while the
    // second column keeps the whole bib.
    ImportOptions two_digits;
    two_digits.last_two_digits = true;
    // The list name loses the letters' marks, the entry's own name keeps them. Jo Roe has no club,
    // country or id, so that row ends in six empty fields.
    EXPECT_EQ(entries_of(iof.list, two_digits),
              std::string(head) +
                  "1\t101\tNguyen Thi Minh Anh\tNguyễn Thị Minh Anh\tNguyễn Thị\tMinh Anh\t"
                  "Women Elite Long\tOK Hanoi\t77\tVIE\tVIE\t5201\tIOF\n"
                  "40\t140\tRoe Jo\tRoe Jo\tRoe\tJo\tWomen Elite Long\t\t\t\t\t\t\n");
}

TEST(EntriesFile, ReadsBackWhatItWrote) {
    EntriesFile file;
    file.source = "a\\b.csv (UTF-8)";
    file.time = "2026-05-01 09:00";
    EntryRecord entry;
    entry.number = 5;
    entry.bib = "105";
    entry.list_name = "Novak Jan";
    // Tab and line feed are the file's own separators, and the last backslash stands right before
    // the tab that ends the field, where a careless reader would join the two.
    entry.name = "Novák\tJan\nml.\\";
    entry.club = "SK\r";
    entry.person_id = "X1";
    entry.person_id_type = "IOF";
    file.entries.push_back(entry);
    EntriesFile back;
    std::string why;
    ASSERT_TRUE(read_entries(entries_text(file), back, why)) << why;
    EXPECT_EQ(back.source, file.source);
    EXPECT_EQ(back.time, file.time);
    // Stops the test on a wrong count, since the lines below index entries[0].
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].name, entry.name);
    EXPECT_EQ(back.entries[0].club, entry.club);
    EXPECT_EQ(back.entries[0].bib, "105");
    // An entry belongs to a list line only when number and list name both agree; the two checks
    // below change one of them at a time.
    EXPECT_TRUE(entry_matches(back.entries[0], 5, "Novak Jan"));
    // The list edited by hand: another name at the number, or the name elsewhere.
    EXPECT_FALSE(entry_matches(back.entries[0], 5, "Novak Petr"));
    EXPECT_FALSE(entry_matches(back.entries[0], 6, "Novak Jan"));
}

TEST(EntriesFile, ReaderRefusesWhatIsNoEntriesFile) {
    // The head without its version line, so that a case can put another version before the same
    // body.
    const std::string body = std::string(head).substr(std::string("lapo.ent 1\n").size());
    const std::string row = "1\t1\tA\tA\t\t\t\t\t\t\t\t\t\n";
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"cislo;jmeno\n", "radek 1: neni soubor lapo.ent"},
        {"lapo.ent 2\n" + body, "radek 1: \"lapo.ent 2\" je jina verze"},
        {"lapo.ent 1\nzdroj\tx\n", "radek 2: chybi \"zdroj\""},
        {"lapo.ent 1\nzdroj\tx\ty\ncislo\tjmeno\n", "radek 3: hlavicka"},
        {std::string(head) + "1\t1\tA\n", "radek 4: 3 poli misto 13"},
        {std::string(head) + "100\t100\tA\tA\t\t\t\t\t\t\t\t\t\n", "radek 4: cislo \"100\""},
        {std::string(head) + "1\t1\tA\\x\tA\t\t\t\t\t\t\t\t\t\n", "radek 4: pole jmeno_v_listine"},
        {std::string(head) + row + row, "radek 5: cislo 1 je v souboru podruhe"},
    };
    for (const auto& c : cases) {
        EntriesFile file;
        std::string why;
        EXPECT_FALSE(read_entries(c.text, file, why)) << c.text;
        // Looks for a part of the message, so its wording may grow as long as the line and the
        // cause stay in it.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
