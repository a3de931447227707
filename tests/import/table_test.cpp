// Tables of entrants as spreadsheets save them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/table_input.hpp"

namespace {

// Feeds small literal tables to read_table and single cells to parse_start_text, and compares the
// results with values written out by hand. Most table tests go through rows_of, which reduces the
// entrants to Row, and expect_rows, which compares them one by one. The row in a Row is the
// entrant's line in the file, with the header and any line before it counted, so the first entrant
// under a plain header is on 2.
struct Row {
    int row;
    std::string number, name, category, start;
};

// The check on usable does not stop the helper, because a fatal gtest assertion cannot be used in
// a function that returns a value. A refused table shows its first error here and then usually
// fails again on the row count.
std::vector<Row> rows_of(const std::string& text, const std::vector<ColumnChoice>& choices = {}) {
    TableResult table = read_table(text, choices);
    EXPECT_TRUE(table.usable) << (table.list.errors.empty() ? "" : table.list.errors[0]);
    std::vector<Row> rows;
    for (const SourceEntrant& e : table.list.entrants)
        rows.push_back(Row{e.row, e.number, e.name, e.category, e.start.text});
    return rows;
}

void expect_rows(const std::vector<Row>& got, const std::vector<Row>& want, const char* what) {
    // The sizes must match before the loop, which indexes got by the length of want. A failure
    // here leaves only this helper; the calling test goes on to its next case.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].row, want[i].row) << what << " entrant " << i;
        EXPECT_EQ(got[i].number, want[i].number) << what << " entrant " << i;
        EXPECT_EQ(got[i].name, want[i].name) << what << " entrant " << i;
        EXPECT_EQ(got[i].category, want[i].category) << what << " entrant " << i;
        EXPECT_EQ(got[i].start, want[i].start) << what << " entrant " << i;
    }
}

// The same two entrants in four spellings must give the same rows. "Svoboda, Petr" holds a comma,
// so it is quoted only where the comma is the delimiter.
TEST(ImportTable, DelimiterComesFromTheHeader) {
    const std::vector<Row> want = {{2, "1", "Novak Jan", "Muzi", "10:00:00"},
                                   {3, "2", "Svoboda, Petr", "Muzi", "10:00:30"}};
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"semicolons and CR LF, as Czech Excel",
         "Cislo;Jmeno;Kategorie;Start\r\n1;Novak Jan;Muzi;10:00:00\r\n2;Svoboda, "
         "Petr;Muzi;10:00:30\r\n"},
        {"commas, quoted where a field holds one, as LibreOffice",
         "Cislo,Jmeno,Kategorie,Start\n1,Novak Jan,Muzi,10:00:00\n2,\"Svoboda, "
         "Petr\",Muzi,10:00:30\n"},
        {"tabs",
         "Cislo\tJmeno\tKategorie\tStart\n1\tNovak Jan\tMuzi\t10:00:00\n2\tSvoboda, "
         "Petr\tMuzi\t10:00:30"},
        {"a header with a comma inside quotes, semicolons between",
         "\"Cislo, st.\";Jmeno;Kategorie;Start\n1;Novak Jan;Muzi;10:00:00\n2;Svoboda, "
         "Petr;Muzi;10:00:30\n"},
    };
    for (const Case& c : cases) {
        std::vector<ColumnChoice> choices;
        // The case is recognised by its label, so rewording that label would drop the column
        // choice. The choice names the number column by its position, 1, as the header "Cislo,
        // st." is not one of the plain names used in the other cases.
        if (std::string(c.what).find("header with a comma") != std::string::npos)
            choices.push_back(ColumnChoice{Field::number, "1"});
        expect_rows(rows_of(c.text, choices), want, c.what);
    }
}

// The delimiter is the one the header line has most of outside quotes: a
// quoted header may hold more of another, and so may the rows below.
TEST(ImportTable, DelimiterIsCountedOutsideQuotesOnTheHeaderLineAlone) {
    // In the first case the header has 2 semicolons and 4 commas, all of them inside quotes. In
    // the second the first row has 5 commas against 2 semicolons in the header, and in the third
    // the row has 3 semicolons against a single tab.
    struct Case {
        const char* what;
        std::string text;
        const char* said;
        std::vector<Row> want;
    } cases[] = {
        {"commas inside a quoted header outnumber its semicolons",
         "Cislo;Jmeno;\"Klub, oddil, mesto, kraj, zeme\"\n1;Novak Jan;TJ Brno\n2;Svoboda "
         "Petr;SK Jih\n",
         "oddelovac sloupcu: strednik",
         {{2, "1", "Novak Jan", "", ""}, {3, "2", "Svoboda Petr", "", ""}}},
        {"rows with more commas than the header has semicolons",
         "Cislo;Jmeno;Kategorie\n1;Novak, Jan, ml., Praha, CZ;M, 40+\n2;Svoboda, Petr, st., "
         "Brno;M, 50+\n",
         "oddelovac sloupcu: strednik",
         {{2, "1", "Novak, Jan, ml., Praha, CZ", "M, 40+", ""},
          {3, "2", "Svoboda, Petr, st., Brno", "M, 50+", ""}}},
        {"rows with more semicolons than the header has tabs",
         "Cislo\tJmeno\n1\tNovak; Jan; ml.; Praha\n",
         "oddelovac sloupcu: tabulator",
         {{2, "1", "Novak; Jan; ml.; Praha", "", ""}}},
    };
    for (const Case& c : cases) {
        TableResult table = read_table(c.text, {});
        ASSERT_TRUE(table.usable) << c.what;
        // The delimiter note has to come first in the list of notes. Using at() makes an empty
        // list throw instead of reading past its end.
        EXPECT_EQ(table.list.notes.at(0), c.said) << c.what;
        expect_rows(rows_of(c.text), c.want, c.what);
    }
}

TEST(ImportTable, QuotedFieldsFollowRfc4180) {
    // A quoted field may hold the delimiter, a doubled quote and a line
    // break; the rows after it keep the file's line numbers.
    std::string text =
        "cislo;jmeno;kategorie;start\r\n"
        "1;\"Novak; Jan\";\"Muzi \"\"A\"\"\";+0\r\n"
        "2;\"Svoboda\r\nPetr\";Muzi;+30\r\n"
        "\r\n"
        "3;Dvorak;\"\";+60\r\n";
    expect_rows(rows_of(text),
                {{2, "1", "Novak; Jan", "Muzi \"A\"", "+0"},
                 {3, "2", "Svoboda\nPetr", "Muzi", "+30"},
                 {6, "3", "Dvorak", "", "+60"}},
                "quoted");
}

TEST(ImportTable, HeadersInCzechOrEnglishInAnyCase) {
    // Some literals are split after a hex escape because the next letters, as in "da" or "as",
    // begin with hex digits and would otherwise be read as part of the escape.
    struct Case {
        const char* header;
        Row want;
    } cases[] = {
        {"St. \xC4\x8D\xC3\xADslo;P\xC5\x99\xC3\xADjmen\xC3\xAD;Jm\xC3\xA9no;T\xC5\x99\xC3\xAD"
         "da;\xC4\x8C"
         "as",
         {2, "7", "A B", "C", "10:00:00"}},
        {"STARTOVNI CISLO;Prijmeni;Krestni jmeno;KATEGORIE;Cas startu",
         {2, "7", "A B", "C", "10:00:00"}},
        {"Bib;Surname;First name;Class;Start time", {2, "7", "A B", "C", "10:00:00"}},
        {"Start number;Last name;Given name;Category;Start", {2, "7", "A B", "C", "10:00:00"}},
        {"bib;family;given;class;offset", {2, "7", "A B", "C", "10:00:00"}},
    };
    for (const Case& c : cases) {
        // The data row is the same for all headers, so only the recognition of the header differs.
        // Family and given name are joined with a space, family first: "A B".
        std::string text = std::string(c.header) + "\n7;A;B;C;10:00:00\n";
        expect_rows(rows_of(text), {c.want}, c.header);
    }
    // One name column: the whole name, whatever it is called.
    expect_rows(rows_of("Jm\xC3\xA9no;\xC4\x8C\xC3\xADslo\nNovak Jan;3\n"),
                {{2, "3", "Novak Jan", "", ""}}, "jmeno alone");
    // "Name" on its own means the whole name, and the columns may come in either order.
    expect_rows(rows_of("Name,Bib\nJan Novak,3\n"), {{2, "3", "Jan Novak", "", ""}}, "name alone");
}

TEST(ImportTable, ColumnsNamedByTheOperator) {
    std::vector<ColumnChoice> choices;
    std::string why;
    ASSERT_TRUE(parse_column_choices("cislo=Startovka,jmeno=2,start=Odjezd", choices, why)) << why;
    // A choice can give a header or a position counted from 1. It also wins over a header that
    // would be recognised: the number is 5 from "Startovka", not 99 from "Cislo".
    expect_rows(rows_of("Startovka;Zavodnik a klub;Odjezd;Cislo\n5;Novak Jan;+30;99\n", choices),
                {{2, "5", "Novak Jan", "", "+30"}}, "--columns");

    std::vector<ColumnChoice> unknown;
    EXPECT_FALSE(parse_column_choices("klub=3", unknown, why));
    EXPECT_NE(why.find("nezname pole"), std::string::npos) << why;
    EXPECT_FALSE(parse_column_choices("cislo", unknown, why));

    // The choice is well formed, so parsing accepts it; only read_table can see that the table has
    // no such header. wrong_use then marks it as a mistake in the options and not in the input.
    std::vector<ColumnChoice> missing;
    ASSERT_TRUE(parse_column_choices("number=Startovka", missing, why));
    TableResult table = read_table("Cislo;Jmeno\n1;A\n", missing);
    EXPECT_FALSE(table.usable);
    EXPECT_TRUE(table.wrong_use);
}

TEST(ImportTable, ExcelsSeparatorLineAndMissingColumns) {
    expect_rows(rows_of("sep=,\r\ncislo,jmeno\r\n4,\"Novak; Jan\"\r\n"),
                {{3, "4", "Novak; Jan", "", ""}}, "sep line");

    TableResult no_number = read_table("jmeno;start\nNovak;+0\n", {});
    ASSERT_TRUE(no_number.usable);
    // A missing number or category column is a warning and leaves the table usable. The number is
    // warned about first, and the size is asserted before the two are indexed.
    ASSERT_EQ(no_number.list.warnings.size(), 2u);
    EXPECT_NE(no_number.list.warnings[0].find("neni sloupec cisla"), std::string::npos);
    EXPECT_NE(no_number.list.warnings[1].find("neni sloupec kategorie"), std::string::npos);
    EXPECT_TRUE(no_number.list.has_start_column);

    // With no delimiter in the header there is nothing to split, so this is an error and not a set
    // of warnings.
    TableResult one_column = read_table("Zavodnici\nNovak\n", {});
    EXPECT_FALSE(one_column.usable);
    ASSERT_EQ(one_column.list.errors.size(), 1u);
    EXPECT_NE(one_column.list.errors[0].find("neni oddelovac"), std::string::npos);
}

TEST(ImportTable, StartTextsOfTimesAndOffsets) {
    // Two parts such as 1:30 are unsure and carry the minutes and seconds reading, 90. 24:00
    // cannot be a clock time, so it is an offset of 1440; a plus sign or a fraction after two
    // parts also makes an offset. The fraction flag needs a digit other than zero, so "30,0"
    // leaves it unset, and the seconds are cut: 12.25 gives 12.
    struct Case {
        const char* text;
        StartValue::Kind kind;
        int64_t seconds;
        bool fraction;
    } cases[] = {
        {"10:00:30", StartValue::clock, 36030, false},
        {"9:05:00", StartValue::clock, 32700, false},
        {"10:00:30,0", StartValue::clock, 36030, false},
        {"10:00:30.5", StartValue::clock, 36030, true},
        {"1:30", StartValue::unsure, 90, false},
        {"23:59", StartValue::unsure, 1439, false},
        {"24:00", StartValue::offset, 1440, false},
        {"+1:30", StartValue::offset, 90, false},
        {"10:00.5", StartValue::offset, 600, true},
        {"+90", StartValue::offset, 90, false},
        {"90", StartValue::offset, 90, false},
        {"+1:02:03", StartValue::offset, 3723, false},
        {"12.25", StartValue::offset, 12, true},
        {"", StartValue::none, 0, false},
        {"10:61:00", StartValue::malformed, 0, false},
        {"25:00:00", StartValue::malformed, 0, false},
        {"1:5", StartValue::malformed, 0, false},
        {"10:60", StartValue::malformed, 0, false},
        {"zitra", StartValue::malformed, 0, false},
        {"-30", StartValue::malformed, 0, false},
    };
    for (const Case& c : cases) {
        StartValue value = parse_start_text(c.text);
        EXPECT_EQ(value.kind, c.kind) << c.text;
        // For an empty or malformed text only the kind is checked; the zeros in those cases are
        // fillers.
        if (c.kind != StartValue::none && c.kind != StartValue::malformed) {
            EXPECT_EQ(value.seconds, c.seconds) << c.text;
            EXPECT_EQ(value.fraction, c.fraction) << c.text;
        }
    }
}

}  // namespace

namespace {

// The club, its id, the person's id and the nationality under the headers
// of common exports; a chip's number is never taken for an id.
TEST(ImportTable, ClubsAndIdsUnderTheirHeaders) {
    // The chip number 2345 must not turn up in any field, even where it is the only number besides
    // the bib. id_type repeats the header the person's id was found under, and a bare "ID" counts
    // as the person's while "Club ID" goes to the club. Family and given stay empty when the table
    // has one column for the whole name.
    struct Case {
        std::string table;
        std::string family, given, club, club_id, person_id, id_type, nationality;
    } cases[] = {
        {"St. č.;Příjmení;Jméno;Oddíl;Reg. č.;Čip;Start\n1;Nováková;Eva;SK Praha;PRG8501;2345;+0",
         "Nováková", "Eva", "SK Praha", "", "PRG8501", "Reg. č.", ""},
        {"Bib,Surname,First name,Club,Club ID,Registration,Chip,Nationality,Start\n"
         "1,Nováková,Eva,SK Praha,PRG,PRG8501,2345,CZE,+0",
         "Nováková", "Eva", "SK Praha", "PRG", "PRG8501", "Registration", "CZE"},
        {"Startnummer;Nachname;Vorname;Verein;Lizenz;SI;Nation;Start\n"
         "1;Nováková;Eva;SK Praha;PRG8501;2345;CZE;+0",
         "Nováková", "Eva", "SK Praha", "", "PRG8501", "Lizenz", "CZE"},
        {"Bib\tName\tOrganisation\tID\tChip\tStart\n1\tEva Nováková\tSK Praha\tPRG8501\t2345\t+0",
         "", "", "SK Praha", "", "PRG8501", "ID", ""},
        {"Cislo;Jmeno;Klub;Start\n1;Eva Nováková;SK Praha;+0", "", "", "SK Praha", "", "", "", ""},
        {"Bib;Name;Team;SI;Start\n1;Eva Nováková;SK Praha;2345;+0", "", "", "SK Praha", "", "",
         "", ""},
    };
    for (const Case& c : cases) {
        TableResult table = read_table(c.table + "\n", {});
        ASSERT_TRUE(table.usable) << c.table;
        // Asserted before the first entrant is taken by index.
        ASSERT_EQ(table.list.entrants.size(), 1u) << c.table;
        const SourceEntrant& e = table.list.entrants[0];
        EXPECT_EQ(e.family, c.family) << c.table;
        EXPECT_EQ(e.given, c.given) << c.table;
        EXPECT_EQ(e.club, c.club) << c.table;
        EXPECT_EQ(e.club_id, c.club_id) << c.table;
        EXPECT_EQ(e.person_id, c.person_id) << c.table;
        EXPECT_EQ(e.person_id_type, c.id_type) << c.table;
        EXPECT_EQ(e.nationality, c.nationality) << c.table;
    }
}

}  // namespace
