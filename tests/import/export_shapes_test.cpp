// Tables in the shapes organisers get them from entry systems, timing
// programs, federations and spreadsheets (our own small files): each one
// gives the list lapo reads back, or a refusal that names its way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_import.hpp"

namespace {

using table_import::Options;

// One table, how it is imported, and what must come of it. The start of want decides which checks
// the test makes, so a row needs no separate flag for a refusal.
struct Case {
    // Goes only into failure messages, to tell which of the many rows failed.
    const char* shape;
    // Raw file content, not always UTF-8: some rows hold CP1250 or UTF-16LE, or begin with a byte
    // order mark.
    std::string bytes;
    Options options;
    // The list as lapo reads it ("<race>" and a line per entrant), or
    // "refused: " and a text the refusal says.
    std::string want;
    // A row that leaves it out gets the empty string, and the test then skips this check. It
    // serves mostly for notes given along with an accepted list.
    std::string said = "";  // a text the messages must also hold
};

// The file name matters even though the bytes are passed directly: without a title the race is
// called after it, less its extension, so "Lauf 2026.csv" gives <Lauf 2026>.
Options with_file(const char* file) {
    Options options;
    options.file = file;
    return options;
}

// Settles cells such as 10:00, which could be ten o'clock or ten minutes after the first start.
// The default file name is why the expected lists begin with <prihlasky>.
Options start_format(const char* format, const char* file = "prihlasky.csv") {
    Options options = with_file(file);
    options.start_format = format;
    return options;
}

// For tables without starts: riders get them in file order, a fixed number of seconds apart. With
// 30 the first two start at 0:00 and 0:30.
Options interval(int seconds, const char* file = "prihlasky.csv") {
    Options options = with_file(file);
    options.interval = seconds;
    return options;
}

// The last line gets its line end too, as in a file saved by a spreadsheet. Cells are not quoted
// here, so a row that needs quotes must bring its own.
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The same with a bare line feed, so that both kinds of line end go through the import.
std::string lf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Kept here in UTF-8; the cases turn it into CP1250 before the import. It is shared by three of
// them, which differ only in options: none is refused, h:mm is read, and a zero of the day is read
// as well.
const std::string czech_excel_hmm = crlf({
    "Číslo;Jméno;Kat.;Start",
    "1;Novák Jan;M20;10:00",
    "2;Dvořák Tomáš;M20;10:01",
    "3;Černá Eva;Z20;10:02",
});
// Starts are counted from the earliest one: 10:00 becomes 0:00 and 10:01, read as h:mm, becomes
// 1:00, a whole minute. The text has no line end after the last entrant, and the comparison is
// exact.
const std::string czech_excel_hmm_list =
    "<prihlasky>\n1 0:00 Novák Jan / M20\n2 1:00 Dvořák Tomáš / M20\n3 2:00 Černá Eva / Z20";

// The Start column exists but each cell in it is blank, which must be told from a missing column:
// the refusal names the column as empty. With an interval of 60 the same rows import at 0:00 and
// 1:00.
const std::string empty_start = lf({
    "St. č.;Příjmení;Jméno;Kategorie;Start",
    "4;Malá;Iva;Z;",
    "9;Velký;Petr;M;",
});

// Both headers can mean the start number and the values differ, 5 against 105, so a silent choice
// could give riders the wrong number. Everything else in the table is plain, which leaves this as
// the one reason to refuse.
const std::string two_bibs = lf({
    "Bib;Startnummer;Name;Class;Start",
    "5;105;Brandt Lea;W30;+0",
    "6;106;Roth Jonas;M30;+30",
});

const std::string midnight = lf({
    "Bib;Name;Class;Start",
    "1;Nacht Anna;D21;23:58:00",
    "2;Mond Ben;H21;23:59:00",
    "3;Stern Carla;D21;00:00:00",
    "4;Eule Dirk;H21;00:01:00",
});
// Times after midnight count as the next day: 00:00:00 lies two minutes after 23:58:00 and gives
// 2:00, and 00:01:00 gives 3:00. Both the h:mm:ss and the h:mm table must come to this list.
const std::string midnight_list =
    "<noc>\n1 0:00 Nacht Anna / D21\n2 1:00 Mond Ben / H21\n3 2:00 Stern Carla / D21\n"
    "4 3:00 Eule Dirk / H21";

std::vector<Case> cases() {
    // The zero is a minute before the first start, so 10:00 gives 1:00 and not 0:00. Being a time
    // of day, it also settles that the cells are h:mm, with no start format given.
    Options zero = with_file("prihlasky.csv");
    zero.zero = "09:59:00";
    Options bib = with_file("startlist.csv");
    // The answer that the refusal of two_bibs asks for: it names the column to take as the number.
    bib.columns = "cislo=Bib";
    // The title takes the place of the file name, so this list begins with <Jarní časovka> and not
    // <prihlasky>.
    Options titled = start_format("m:ss");
    titled.title = "Jarní časovka";
    Options hmm_midnight = start_format("h:mm", "noc.csv");
    // Rows come in groups: a table that is refused, then the same table with the option the
    // refusal named. Lists are expected in order of start, not of the file or the number, so
    // 10:00, 10:02, 10:01 for bibs 1, 2, 3 gives 1, 3, 2. Unsorted times on one day are accepted,
    // but a time before midnight placed after one past it is refused. A cell of 24:00 cannot be a
    // time of day, which makes the whole column offsets. When adding a row, keep its options and
    // file name in step with the race name it expects.
    return {
        {"orienteering event software, English, semicolons; Time is the result, Short the class",
         crlf({"Stno;Chip;Database Id;Surname;First name;YB;S;Block;nc;Start;Finish;Time;"
               "Classifier;Club no.;Cl.name;City;Nat;Cl. no.;Short;Long",
               "1;2045123;;Wood;George;1988;M;;0;10:00:00;;;0;12;OK Sever;Brno;CZE;1;H21;Men 21",
               "2;2045124;;Lind;Anna;1991;F;;0;10:02:00;;;0;12;OK Sever;Brno;CZE;2;D21;Women 21",
               "3;2045125;;Kovář;Jiří;1979;M;;0;10:01:00;;;0;14;SK Jih;Tábor;CZE;1;H21;Men 21"}),
         with_file("startlist.csv"),
         "<startlist>\n1 0:00 Wood George / H21\n3 1:00 Kovář Jiří / H21\n2 2:00 Lind Anna / D21"},
        {"orienteering event software, German",
         crlf({"Stnr;Chip;Datenbank Id;Nachname;Vorname;Jg;G;Block;AK;Start;Ziel;Zeit;Wertung;"
               "Club-Nr.;Abk;Ort;Nat;Katnr;Kurz;Lang",
               "11;8123;;Müller;Jürgen;1970;M;;;11:30:00;;;0;3;OLG;Graz;AUT;4;H50;Herren 50",
               "12;8124;;Weiß;Heike;1972;W;;;11:31:00;;;0;3;OLG;Graz;AUT;5;D50;Damen 50"}),
         with_file("Startliste.csv"),
         "<Startliste>\n11 0:00 Müller Jürgen / H50\n12 1:00 Weiß Heike / D50"},
        {"a triathlon federation: a row counter before the bib, a result Time before the start",
         lf({"No.;Bib;Last Name;First Name;Gender;AgeGroup;Club;Time;Start Time",
             "1;31;Horák;Michal;M;M35-39;TRI Brno;2:01:33;08:00:00",
             "2;35;Veselá;Lucie;F;F30-34;TRI Brno;2:10:05;08:00:30"}),
         with_file("triatlon.csv"),
         "<triatlon>\n31 0:00 Horák Michal / M35-39\n35 0:30 Veselá Lucie / F30-34"},
        {"a Czech federation: Por. counts rows, St. c. is the number",
         lf({"Poř.;St. č.;Příjmení;Jméno;Ročník;Kat.;Oddíl;Start",
             "1;20;Krejčí;Ondřej;1990;M;"
             "TJ Sokol;9:00:00",
             "2;21;Marková;Jana;1993;Z;TJ Sokol;9:00:30"}),
         with_file("zavod.csv"), "<zavod>\n20 0:00 Krejčí Ondřej / M\n21 0:30 Marková Jana / Z"},
        {"a running registration, English, before the draw: no starts",
         lf({"Bib,First Name,Last Name,Gender,Age,Age Group,City", "7,Emma,Stone,F,34,F30,Leeds",
             "8,Liam,Hart,M,41,M40,York"}),
         with_file("registrations.csv"),
         "refused: vstup nema casy startu; intervalovy start v poradi souboru zada --interval"},
        {"the same with --interval",
         lf({"Bib,First Name,Last Name,Gender,Age,Age Group,City", "7,Emma,Stone,F,34,F30,Leeds",
             "8,Liam,Hart,M,41,M40,York"}),
         interval(30, "registrations.csv"),
         "<registrations>\n7 0:00 Stone Emma / F30\n8 0:30 Hart Liam / M40"},
        {"a running registration, German",
         lf({"Startnummer;Nachname;Vorname;Jahrgang;Altersklasse;Verein;Startzeit",
             "41;Schäfer;Anna;1985;W40;LG Nord;10:00:00",
             "42;Groß;Paul;1979;M45;LG Nord;10:00:30"}),
         with_file("Lauf 2026.csv"),
         "<Lauf 2026>\n41 0:00 Schäfer Anna / W40\n42 0:30 Groß Paul / M45"},
        {"a cycling registration: h:mm starts, C. before St. c., Jmeno before Prijmeni",
         lf({"Č.;St. č.;Jméno;Příjmení;Tým;Kategorie;Čas startu",
             "1;14;Jan;Bárta;Kolo Tábor;Elite;"
             "10:00",
             "2;15;Aleš;Kříž;Kolo Tábor;Elite;10:01"}),
         with_file("casovka.csv"),
         "refused: radek 2: cas startu \"10:00\" muze byt cas dne h:mm i odstup m:ss; urci to "
         "--start-format h:mm nebo --start-format m:ss"},
        {"the same with --start-format h:mm",
         lf({"Č.;St. č.;Jméno;Příjmení;Tým;Kategorie;Čas startu",
             "1;14;Jan;Bárta;Kolo Tábor;Elite;"
             "10:00",
             "2;15;Aleš;Kříž;Kolo Tábor;Elite;10:01"}),
         start_format("h:mm", "casovka.csv"),
         "<casovka>\n14 0:00 Bárta Jan / Elite\n15 1:00 Kříž Aleš / Elite"},
        {"Czech Excel, CP1250, h:mm cells", table_import::encoded(czech_excel_hmm, "CP1250"),
         with_file("prihlasky.csv"), "refused: --start-format h:mm"},
        {"Czech Excel, CP1250, h:mm cells, --start-format h:mm",
         table_import::encoded(czech_excel_hmm, "CP1250"), start_format("h:mm"),
         czech_excel_hmm_list},
        {"Czech Excel, CP1250, h:mm cells and a zero of the day: times of day",
         table_import::encoded(czech_excel_hmm, "CP1250"), zero,
         "<prihlasky>\n1 1:00 Novák Jan / M20\n2 2:00 Dvořák Tomáš / M20\n3 3:00 Černá Eva / Z20",
         "jsou casy dne h:mm (--zero)"},
        {"Czech Excel, UTF-8 with a BOM and sep=;, m:ss cells under Odstup",
         "\xEF\xBB\xBF" + crlf({"sep=;", "St. č.;Závodník;Kategorie;Odstup",
                                "1;Šťastný Jiří;M;0:00", "2;Řezníček Aleš;M;0:30"}),
         with_file("prihlasky.csv"),
         "<prihlasky>\n1 0:00 Šťastný Jiří / M\n2 0:30 Řezníček Aleš / M"},
        {"Czech Excel, m:ss cells under Start",
         crlf({"St. č.;Závodník;Kategorie;Start", "1;Šťastný Jiří;M;0:00",
               "2;Řezníček Aleš;M;0:30"}),
         with_file("prihlasky.csv"), "refused: --start-format m:ss"},
        {"the same with --start-format m:ss and a title",
         crlf({"St. č.;Závodník;Kategorie;Start", "1;Šťastný Jiří;M;0:00",
               "2;Řezníček Aleš;M;0:30"}),
         titled, "<Jarní časovka>\n1 0:00 Šťastný Jiří / M\n2 0:30 Řezníček Aleš / M"},
        {"m:ss cells beyond 23 minutes can only be offsets",
         lf({"Bib,Name,Start", "1,Alder Ann,0:00", "2,Birch Bo,12:00", "3,Cedar Cy,24:00"}),
         with_file("long.csv"), "<long>\n1 0:00 Alder Ann\n2 12:00 Birch Bo\n3 24:00 Cedar Cy",
         "jsou odstupy m:ss"},
        {"Google Sheets: commas, quoted where needed, CR LF",
         crlf({"Bib,Name,Category,Start time", "12,\"Novák, Jan\",M40,10:00:00",
               "13,\"Ježek \"\"Ježura\"\" Karel\",M40,10:00:20"}),
         with_file("Registrace - List 1.csv"),
         "<Registrace - List 1>\n12 0:00 Novák, Jan / M40\n13 0:20 Ježek 'Ježura' Karel / M40"},
        {"LibreOffice: every text quoted",
         lf({"\"Číslo\",\"Jméno\",\"Kategorie\",\"Start\"", "1,\"Horák Michal\",\"Elite\",\"+0\"",
             "2,\"Veselá Lucie\",\"Elite\",\"+45\""}),
         with_file("zavod.csv"),
         "<zavod>\n1 0:00 Horák Michal / Elite\n2 0:45 Veselá Lucie / Elite"},
        {"Excel Unicode text: UTF-16LE, tabs",
         "\xFF\xFE" + table_import::encoded(
                          crlf({"Startovní číslo\tPříjmení\tJméno\tKategorie\tStart",
                                "8\tŽák\tOta\tM\t10:00:00", "9\tŘíhová\tEva\tZ\t10:01:30"}),
                          "UTF-16LE"),
         with_file("seznam.txt"), "<seznam>\n8 0:00 Žák Ota / M\n9 1:30 Říhová Eva / Z"},
        {"times of day across midnight, in file order", midnight, with_file("noc.csv"),
         midnight_list, "casy startu jdou pres pulnoc: od radku 4"},
        {"h:mm across midnight",
         lf({"Bib;Name;Class;Start", "1;Nacht Anna;D21;23:58", "2;Mond Ben;H21;23:59",
             "3;Stern Carla;D21;00:00", "4;Eule Dirk;H21;00:01"}),
         hmm_midnight, midnight_list},
        {"times across midnight against the file's order",
         lf({"Bib;Name;Class;Start", "3;Stern Carla;D21;00:00:00", "1;Nacht Anna;D21;23:58:00",
             "4;Eule Dirk;H21;00:01:00", "2;Mond Ben;H21;23:59:00"}),
         with_file("noc.csv"),
         "refused: radek 3: start \"23:58:00\" je pred pulnoci, v souboru ale az za startem "
         "\"00:00:00\" po pulnoci (radek 2)"},
        {"a file sorted by name on one day keeps every start",
         lf({"Bib;Name;Class;Start", "2;Adam;A;10:02:00", "3;Bara;A;10:00:00",
             "1;Cyril;A;10:01:00"}),
         with_file("den.csv"), "<den>\n3 0:00 Bara / A\n1 1:00 Cyril / A\n2 2:00 Adam / A"},
        {"only sep=;", "sep=;", with_file("prazdna.csv"),
         "refused: radek 1: za radkem \"sep=;\" tabulka nema hlavicku ani zavodniky"},
        {"only sep=; and its line end", "sep=;\r\n", with_file("prazdna.csv"),
         "refused: za radkem \"sep=;\""},
        {"sep=; and blank lines", "sep=;\n\n\n", with_file("prazdna.csv"),
         "refused: za radkem \"sep=;\""},
        // The first byte of é as the delimiter would split the names' letters.
        {"sep= with a letter", "sep=é\ncisloéjmeno\n1éRenée\n", interval(30),
         "refused: radek 1: \"sep=é\" nejmenuje oddelovac"},
        {"many blank lines before the header",
         std::string(200000, '\n') + "cislo;jmeno;start\n1;Alfa;+0\n", with_file("prazdne.csv"),
         "<prazdne>\n1 0:00 Alfa"},
        {"an empty Start column: registrations before the draw", empty_start,
         with_file("prihlasky.csv"),
         "refused: vstup nema casy startu (sloupec \"Start\" je prazdny); intervalovy start v "
         "poradi souboru zada --interval SEKUNDY"},
        {"the empty Start column with --interval", empty_start, interval(60),
         "<prihlasky>\n4 0:00 Malá Iva / Z\n9 1:00 Velký Petr / M"},
        {"two columns that can both be the number", two_bibs, with_file("startlist.csv"),
         "refused: radek 1: sloupce \"Bib\" a \"Startnummer\" mohou byt oba cislo; ktery to je, "
         "urci --columns cislo=SLOUPEC"},
        {"the same with --columns", two_bibs, bib,
         "<startlist>\n5 0:00 Brandt Lea / W30\n6 0:30 Roth Jonas / M30"},
        {"no category column: said", lf({"cislo;jmeno;start", "1;Novak;+0"}), with_file("bez.csv"),
         "<bez>\n1 0:00 Novak", "neni sloupec kategorie"},
    };
}

TEST(ImportExportShapes, EachGivesItsListOrARefusalThatNamesItsWayOut) {
    for (const Case& c : cases()) {
        // One call does the whole import; the status, the list and the messages are then judged
        // separately.
        table_import::Outcome got = table_import::run(c.bytes, c.options);
        const std::string refused = "refused: ";
        // True only when want starts with the prefix: rfind from position 0 can match nowhere
        // else, so the word inside a list would not count.
        if (c.want.rfind(refused, 0) == 0) {
            EXPECT_NE(got.status, 0) << c.shape << "\n" << got.list;
            // The prefix is cut off and the rest sought anywhere in the messages. Some rows give
            // just the option, such as --start-format h:mm, because that hint is what the
            // organiser needs to go on.
            EXPECT_NE(got.messages.find(c.want.substr(refused.size())), std::string::npos)
                << c.shape << ":\n"
                << got.messages;
        } else {
            EXPECT_EQ(got.status, 0) << c.shape << ":\n" << got.messages;
            // The whole list must match, race name, order, offsets and categories included. The
            // messages are printed with a failure since they usually tell why a column was read
            // otherwise.
            EXPECT_EQ(got.list, c.want) << c.shape << ":\n" << got.messages;
        }
        // Stands outside both branches, so a row may ask for a note whether its table is accepted
        // or refused.
        if (!c.said.empty()) {
            EXPECT_NE(got.messages.find(c.said), std::string::npos) << c.shape << ":\n"
                                                                    << got.messages;
        }
    }
}

// Category columns of common exports, in English, German and Czech.
TEST(ImportExportShapes, CategoriesUnderTheirManyHeaders) {
    // The headers vary in language, spacing, a closing dot and marks on letters, as in Třída and
    // Trida. Only the header changes between rounds, so a failure points at the one printed.
    for (const char* header : {"Age Group", "AgeGroup", "Altersklasse", "Class", "Klasse", "Kat.",
                               "Category", "Kategorie", "Třída", "Trida", "Age category"}) {
        // No file name is given here, and the race is then called prihlasky, as the expected list
        // shows.
        table_import::Outcome got = table_import::run(
            std::string("Bib;Name;") + header + ";Start\n1;Novak Jan;M40;+0\n", Options{});
        EXPECT_EQ(got.list, "<prihlasky>\n1 0:00 Novak Jan / M40") << header << ":\n"
                                                                   << got.messages;
        // This is the note that a table without a category column gets in the cases above; it must
        // not appear when the column was recognised.
        EXPECT_EQ(got.messages.find("neni sloupec kategorie"), std::string::npos) << header;
    }
}

}  // namespace

// Bibs of an entry system (101..140): typed in lapo as their last two
// digits when those are unique, refused naming the bibs that share them.
TEST(ImportExportShapes, BibsOver99AsTheirLastTwoDigits) {
    // Table and expected list are built side by side, from the same bib and offset, so they cannot
    // drift apart.
    std::string hundreds = "Bib;Name;Start\n";
    std::string read_as = "<prihlasky>";
    for (int bib = 101; bib <= 140; ++bib) {
        // Riders start 30 seconds apart: bib 101 at 0, bib 103 at 60, and bib 140 at 39 times 30,
        // which is 1170 seconds.
        const int offset = (bib - 101) * 30;
        hundreds += std::to_string(bib) + ";Rider " + std::to_string(bib) + ";+" +
                    std::to_string(offset) + "\n";
        // The line end goes before each entrant, so the text has none at its end, like the list it
        // is compared with. Bib 101 is listed as 1, without the zero that the message shows in 01.
        // The rider's name keeps the full bib and so proves that number and rider stayed together.
        read_as += "\n" + std::to_string(bib - 100) + " " + offset_text(offset) + " Rider " +
                   std::to_string(bib);
    }
    // Two clashes of different kinds: 1 with 101, where one bib was already short enough, and 105
    // with 205, where both are cut to 5. Bib 7 clashes with none and must not be named.
    const std::string shared = "Bib;Name;Start\n1;A;+0\n101;B;+30\n105;C;+60\n205;D;+90\n7;E;+120\n";
    Options two_digits;
    two_digits.last_two_digits = true;
    const struct {
        const char* what;
        // A reference, so the four rows share the two texts above without copies; both outlive the
        // array.
        const std::string& bytes;
        Options options;
        // Stricter than the test of shapes, which takes any status but 0 as a refusal: here it
        // must be exactly 2.
        int status;
        std::string list;
        std::string said;
    } cases[] = {
        {"unique last digits, no option", hundreds, Options{}, 2, "",
         "startovni cisla nad 99 (40): lapo bere cisla 0 az 99; posledni dve cislice jsou u vsech "
         "ruzne, volba --last-two-digits je prevede (cislo 101 se v lapo zadava jako 01)"},
        {"unique last digits, --last-two-digits", hundreds, two_digits, 0, read_as,
         "40 startovnich cisel nad 99 se v lapo zadava poslednimi dvema cislicemi: cislo 101 se v "
         "lapo zadava jako 01"},
        {"shared last digits, no option", shared, Options{}, 2, "",
         "tato je maji stejne: 1 a 101, 105 a 205"},
        {"shared last digits, --last-two-digits", shared, two_digits, 2, "",
         "tato je maji stejne: 1 a 101, 105 a 205"},
    };
    // Each table runs without the option and with it. For unique endings the option turns the
    // refusal into a list; for shared ones it changes nothing, as two riders would get one number.
    for (const auto& c : cases) {
        table_import::Outcome got = table_import::run(c.bytes, c.options);
        EXPECT_EQ(got.status, c.status) << c.what << ":\n" << got.messages;
        // Checked for refusals as well: their expected list is empty, so a refused import must not
        // leave part of a list behind.
        EXPECT_EQ(got.list, c.list) << c.what;
        EXPECT_NE(got.messages.find(c.said), std::string::npos) << c.what << ":\n" << got.messages;
    }
}
