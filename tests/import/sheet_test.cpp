// Workbooks given in place of their CSV: XLSX written by libxlsxwriter,
// ODS and flat ODS written here by hand, the files of spreadsheets that are
// refused, and cells by their number formats.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/cell_format.hpp"
#include "import/sheet_input.hpp"
#include "import/start_list_plan.hpp"
#include "support/stored_zip.hpp"
#include "import/table_input.hpp"
#include "import/input_encoding.hpp"
#include "import/zip_archive.hpp"

namespace {

using Files = stored_zip::Files;

// Shorthand for building archive bytes from name and content pairs. The tests rely on the parts
// being stored uncompressed and in the order given, since the refusal cases look for XML text and
// for the second entry's headers directly in the archive bytes.
std::string zip_of(const Files& files) { return stored_zip::archive_of(files); }

// Reads in binary mode so that no byte of the zip is translated. A file that cannot be opened
// gives an empty string, not an error, so the failure shows up later, when the bytes are checked
// for a spreadsheet kind.
std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream all;
    all << file.rdbuf();
    return all.str();
}

// A workbook written by libxlsxwriter; constant memory writes its strings
// inline, the other way as shared strings.
struct Workbook {
    // The file sits alone in a fresh temporary folder, and bytes() derives the folder from this
    // path when it cleans up.
    std::string path;
    // Valid until bytes() closes the workbook. The library then frees it together with its sheets
    // and formats, so neither the pointers here nor those from format() may be used after that.
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;

    // Makes a folder of its own for each workbook, so two of them do not share book.xlsx. The
    // template is a writable array because mkdtemp replaces the XXXXXX in place.
    explicit Workbook(bool inline_strings) {
        char folder[] = "/tmp/lapo-sheet-XXXXXX";
        path = std::string(mkdtemp(folder)) + "/book.xlsx";
        lxw_workbook_options options = {};
        // In constant memory mode the library flushes a row once a later one is begun, so cells
        // have to be written in ascending row order. The tests keep that order for both modes,
        // which lets the same writing code serve either.
        options.constant_memory = inline_strings ? LXW_TRUE : LXW_FALSE;
        book = workbook_new_opt(path.c_str(), &options);
        sheet = workbook_add_worksheet(book, "Prihlasky");
    }
    // The format belongs to the workbook and needs no release by the caller. The number format
    // code is what later makes the reader see a plain number as a date, a time of day or an
    // offset.
    lxw_format* format(const char* code) {
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, code);
        return f;
    }
    // Finishes the workbook and hands over its bytes; call it once, after the last cell is
    // written. The order matters: closing is what writes the file, the file must be read before it
    // is removed, and rmdir works only on an empty folder.
    std::string bytes() {
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        std::string all = file_bytes(path);
        std::remove(path.c_str());
        rmdir(path.substr(0, path.rfind('/')).c_str());
        return all;
    }
};

// Takes the same two steps as an import does: the kind is found from the bytes alone, then passed
// to the reader. The check is not fatal, so an unrecognised file still reaches read_sheet and the
// caller's own check of ok reports the reader's error.
SheetResult read_of(const std::string& bytes) {
    SheetKind kind = sheet_kind(bytes);
    EXPECT_NE(kind, SheetKind::none);
    return read_sheet(bytes, kind);
}

// The starts the table path plans from a sheet's text: number and offset.
std::vector<std::pair<int, int64_t>> planned(const std::string& text,
                                             ImportOptions options = ImportOptions{}) {
    // Runs the sheet's text through the ordinary table path, so the test covers what the text
    // means to the importer and not just how it looks.
    TableResult table = read_table(text, {});
    EXPECT_TRUE(table.usable);
    ImportPlan plan = plan_start_list(table.list, options);
    // Each planning error becomes a test failure of its own with its text, while the starts are
    // still returned for the caller to compare.
    for (const std::string& e : plan.errors) ADD_FAILURE() << e;
    std::vector<std::pair<int, int64_t>> starts;
    for (const PlannedEntrant& e : plan.entrants) starts.emplace_back(e.number, e.offset);
    return starts;
}

// Attributes for the root element, shared by the zipped and flat documents. The string has no
// space at either end, so whoever adds it supplies the space before it and before the next
// attribute.
const char* const ods_namespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";

// The styles and the table of a LibreOffice sheet: a title row, a blank
// row, the header, and the entrants with starts as times of day (HH:MM),
// offsets (MM:SS) and an elapsed [HH]:MM:SS duration.
std::string ods_body() {
    // The first entrant's start has no style of its own: it takes ce2 from the fifth column's
    // default, ce2 inherits from ce1, and ce1 names N40, hours and minutes. Losing any link would
    // lose the time of day. The annotation must stay out of the name, text:s stands for two
    // spaces, and two paragraphs in a cell are joined by a space. The trailing repeats fill the
    // sheet to 1048576 rows of 1024 columns, so a reader that expanded them would produce a huge
    // text.
    return R"(<office:automatic-styles>
 <number:time-style style:name="N40"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>
 <number:time-style style:name="N41"><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <number:time-style style:name="N42" number:truncate-on-overflow="false"><number:hours/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <number:date-style style:name="N37"><number:day/><number:text>. </number:text><number:month/><number:text>. </number:text><number:year number:style="long"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N40"/>
 <style:style style:name="ce2" style:family="table-cell" style:parent-style-name="ce1"/>
 <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N41"/>
 <style:style style:name="ce4" style:family="table-cell" style:data-style-name="N42"/>
 <style:style style:name="ce5" style:family="table-cell" style:data-style-name="N37"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Startovka">
 <table:table-column table:number-columns-repeated="4"/>
 <table:table-column table:default-cell-style-name="ce2"/>
 <table:table-column table:number-columns-repeated="1019"/>
 <table:table-row><table:table-cell office:value-type="string" table:number-columns-spanned="3"><text:p>Jarn&#237; <text:span>&#269;asovka</text:span></text:p></table:table-cell><table:covered-table-cell table:number-columns-repeated="2"/><table:table-cell table:number-columns-repeated="1019"/></table:table-row>
 <table:table-row table:number-rows-repeated="1"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
 <table:table-header-rows><table:table-row>
  <table:table-cell office:value-type="string"><text:p>&#268;&#237;slo</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Jm&#233;no</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Kategorie</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Narozen</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Start</text:p></table:table-cell>
 </table:table-row></table:table-header-rows>
 <table:table-row>
  <table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Nov&#225;k<text:s text:c="2"/>Jan</text:p><office:annotation><text:p>zaplaceno</text:p></office:annotation></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Mu&#382;i</text:p><text:p>A</text:p></table:table-cell>
  <table:table-cell office:value-type="date" office:date-value="1990-03-07" table:style-name="ce5"><text:p>7. 3. 1990</text:p></table:table-cell>
  <table:table-cell office:value-type="time" office:time-value="PT10H00M00S"><text:p>10:00</text:p></table:table-cell>
 </table:table-row>
 <table:table-row table:number-rows-repeated="2">
  <table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Stejn&#253; "Dvojn&#237;k"</text:p></table:table-cell>
  <table:table-cell table:number-columns-repeated="2"/>
  <table:table-cell office:value-type="time" office:time-value="PT10H01M00S" table:style-name="ce1"><text:p>10:01</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell office:value-type="float" office:value="3"/>
  <table:table-cell office:value-type="string"><text:p>Offset</text:p></table:table-cell>
  <table:table-cell/><table:table-cell/>
  <table:table-cell office:value-type="time" office:time-value="PT00H01M30S" table:style-name="ce3"/>
  <table:table-cell office:value-type="time" office:time-value="PT25H00M00S" table:style-name="ce4"/>
 </table:table-row>
 <table:table-row table:number-rows-repeated="1048569"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>
<table:table table:name="Druhy"/>
</office:spreadsheet></office:body>)";
}

// The text the table reader gets from ods_body's sheet, a line per row.
const char* const ods_text =
    "Jarn\xC3\xAD \xC4\x8D"
    "asovka\t\n"
    "\n"
    "\xC4\x8C\xC3\xADslo\tJm\xC3\xA9no\tKategorie\tNarozen\tStart\n"
    "1\tNov\xC3\xA1k  Jan\tMu\xC5\xBEi A\t7. 3. 1990\t10:00:00\n"
    "7\t\"Stejn\xC3\xBD \"\"Dvojn\xC3\xADk\"\"\"\t\t\t10:01:00\n"
    "7\t\"Stejn\xC3\xBD \"\"Dvojn\xC3\xADk\"\"\"\t\t\t10:01:00\n"
    "3\tOffset\t\t\t+1:30\t+25:00:00\n";

TEST(ImportSheet, ExcelWorkbookOfCzechExcelGivesItsFirstSheet) {
    // Both ways of storing strings must give the same text, so one expectation serves both rounds.
    for (bool inline_strings : {false, true}) {
        Workbook book(inline_strings);
        // The three codes cover a time of day, a date and a date with time. The cells below hold
        // bare day counts, and the code alone decides how each is written out.
        lxw_format* clock = book.format("h:mm");
        lxw_format* date = book.format("d.m.yyyy");
        lxw_format* stamp = book.format("yyyy-mm-dd hh:mm:ss");
        const char* header[] = {"St. \xC4\x8D\xC3\xADslo",
                                "P\xC5\x99\xC3\xADjmen\xC3\xAD",
                                "Jm\xC3\xA9no",
                                "Kategorie",
                                "Narozen",
                                "Start"};
        for (int c = 0; c < 6; ++c) worksheet_write_string(book.sheet, 0, c, header[c], nullptr);
        struct Entrant {
            int number;
            const char* surname;
            const char* given;
            double start;  // a fraction of the day
        } entrants[] = {
            {1, "Nov\xC3\xA1k", "Jan", 10.0 / 24},
            {2, "Dvo\xC5\x99\xC3\xA1k", "Tom\xC3\xA1\xC5\xA1", 10.0 / 24 + 1.0 / 1440},
            {11,
             "\xC4\x8C"
             "ern\xC3\xA1, ml.",
             "Eva\tAdam", 10.0 / 24 + 2.0 / 1440},
        };
        // Rows go in ascending order, as constant memory mode needs. The third entrant's given
        // name contains a tab, which is the separator of the resulting text, so that field comes
        // back in quotes; the comma in the surname needs none.
        for (int r = 0; r < 3; ++r) {
            const Entrant& e = entrants[r];
            worksheet_write_number(book.sheet, r + 1, 0, e.number, nullptr);
            worksheet_write_string(book.sheet, r + 1, 1, e.surname, nullptr);
            worksheet_write_string(book.sheet, r + 1, 2, e.given, nullptr);
            worksheet_write_string(book.sheet, r + 1, 3, "Mu\xC5\xBEi", nullptr);
            // Dates are day serials: 32939 is 7.3.1990, and adding the row index gives the two
            // following days.
            worksheet_write_number(book.sheet, r + 1, 4, 32939 + r, date);
            worksheet_write_number(book.sheet, r + 1, 5, e.start, clock);
        }
        // A row left empty, then one with a cell far to the right.
        worksheet_write_number(book.sheet, 5, 7, 46143 + 10.0 / 24, stamp);
        // A second sheet, so the note has to say that the first of two was taken. It must be added
        // before bytes() closes the workbook.
        workbook_add_worksheet(book.book, "Druhy");
        SheetResult sheet = read_of(book.bytes());
        ASSERT_TRUE(sheet.ok) << sheet.error;
        EXPECT_EQ(sheet.format, "XLSX");
        EXPECT_EQ(sheet.note, "sesit XLSX, list \"Prihlasky\" (prvni z 2)");
        EXPECT_EQ(sheet.text,
                  "St. \xC4\x8D\xC3\xADslo\tP\xC5\x99\xC3\xADjmen\xC3\xAD\tJm\xC3\xA9no\tKategorie"
                  "\tNarozen\tStart\n"
                  "1\tNov\xC3\xA1k\tJan\tMu\xC5\xBEi\t7.3.1990\t10:00:00\n"
                  "2\tDvo\xC5\x99\xC3\xA1k\tTom\xC3\xA1\xC5\xA1\tMu\xC5\xBEi\t8.3.1990\t10:01:00\n"
                  "11\t\xC4\x8C"
                  "ern\xC3\xA1, ml.\t\"Eva\tAdam\"\tMu\xC5\xBEi\t9.3.1990\t10:02:00\n"
                  "\n"
                  "\t\t\t\t\t\t\t2026-05-01 10:00:00\n")
            << (inline_strings ? "inline strings" : "shared strings");
        // h:mm cells are hours and minutes: riders a minute apart.
        std::vector<std::pair<int, int64_t>> want = {{1, 0}, {2, 60}, {11, 120}};
        // Cuts at the blank line and keeps the newline of the last entrant, so the lone timestamp
        // row does not reach the planner. The starts 10:00, 10:01 and 10:02 become 0, 60 and 120
        // seconds, counted from the earliest.
        EXPECT_EQ(planned(sheet.text.substr(0, sheet.text.find("\n\n") + 1)), want);
    }
}

TEST(ImportSheet, OpenDocumentSheetZippedOrFlat) {
    std::string content = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                          "<office:document-content " + ods_namespaces +
                          " office:version=\"1.2\">" + ods_body() + "</office:document-content>";
    // The archive form: the mimetype part comes first and names the document type, and the cells
    // are in content.xml. The cell styles used are in content.xml too, so styles.xml can be an
    // empty root.
    std::string zipped =
        zip_of({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"content.xml", content},
                {"styles.xml", std::string("<office:document-styles ") + ods_namespaces + "/>"}});
    // The flat form is one XML file with the same styles and table, but under an office:document
    // root that carries the type as an attribute instead of a separate part.
    std::string flat = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                       "<office:document " + ods_namespaces +
                       " office:version=\"1.2\" office:mimetype=\"application/"
                       "vnd.oasis.opendocument.spreadsheet\">" +
                       ods_body() + "</office:document>";
    // Both containers must give an identical result, including the format name ODS for the flat
    // one.
    for (const std::string& bytes : {zipped, flat}) {
        SheetResult sheet = read_of(bytes);
        ASSERT_TRUE(sheet.ok) << sheet.error;
        EXPECT_EQ(sheet.format, "ODS");
        EXPECT_EQ(sheet.note, "sesit ODS, list \"Startovka\" (prvni z 2)");
        // A whole comparison also proves what is absent: no annotation text, no columns from the
        // repeated empty cells and no lines from the repeated rows at the end. The row with a
        // repeat of 2 has to appear twice.
        EXPECT_EQ(sheet.text, ods_text);
    }
    // The rows of the messages are the sheet's, below its title.
    std::string text = ods_text;
    TableResult table = read_table("\n\n" + text.substr(text.find("\n\n") + 2), {});
    ASSERT_TRUE(table.usable);
    // The two identical rows with number 7 both count here, as reading a table does not merge
    // duplicates. The check is fatal because the next lines index entrants 0 and 3.
    ASSERT_EQ(table.list.entrants.size(), 4u);
    EXPECT_EQ(table.list.entrants[0].row, 4);
    EXPECT_EQ(table.list.entrants[3].row, 7);
}

// Pins the text for single values, without a workbook around them. A time of day is written with
// seconds even when the code omits them, while codes without hours, or with elapsed units in
// brackets, give an offset with a plus sign. So 10/24 as h:mm is 10:00:00, but 90 seconds as mm:ss
// is +1:30.
TEST(ImportSheet, CellsAsTheirNumberFormatShowsThem) {
    struct Case {
        // A count of days whose fraction is the time. Serials 1 and 61 give 1 January and 1 March
        // 1900 because Excel's calendar counts a 29 February 1900 as day 60. The value
        // 46143.99999999 must round up into the next day, giving 2.5.2026 0:00:00 and not an hour
        // of 24.
        double value;
        // Codes range over literals in quotes, backslash escapes, a locale tag, month and day
        // names and AM/PM. The letters inside quotes, such as those in "den ", must be copied and
        // not taken as date fields.
        const char* code;
        // The wanted text can differ from what the spreadsheet displays: 3723 seconds as m:ss
        // keeps its hour and gives +1:02:03. A negative time and a date serial of 3000000 have no
        // valid date or time, so they fall back to the plain number.
        const char* text;
    } cases[] = {
        {10.0 / 24, "h:mm", "10:00:00"},
        {10.0 / 24 + 30.0 / 86400, "hh:mm:ss", "10:00:30"},
        {1.0 / 1440, "h:mm", "0:01:00"},
        {22.5 / 24, "h:mm AM/PM", "22:30:00"},
        {(10 * 3600 + 30.25) / 86400, "h:mm:ss.00", "10:00:30.25"},
        {(10 * 3600 + 30.4) / 86400, "h:mm:ss", "10:00:30"},
        {90.0 / 86400, "mm:ss", "+1:30"},
        {90.0 / 86400, "[mm]:ss", "+1:30"},
        {3723.0 / 86400, "m:ss", "+1:02:03"},
        {30.0 / 86400, "[h]:mm:ss", "+0:00:30"},
        {25.0 / 24, "[h]:mm", "+25:00:00"},
        {46143 + 10.0 / 24, "d.m.yyyy h:mm", "1.5.2026 10:00:00"},
        {46143 + 0.99999999, "d.m.yyyy h:mm", "2.5.2026 0:00:00"},
        {46143.75, "dd/mm/yy", "01/05/26"},
        {46143, "[$-405]d\\. mmmm yyyy", "1. May 2026"},
        {46143, "dddd d mmm", "Friday 1 May"},
        {46143, "\"den \"d", "den 1"},
        {1, "yyyy-mm-dd", "1900-01-01"},
        {61, "yyyy-mm-dd", "1900-03-01"},
        {10.0 / 24, "\"start \"h:mm\" hod\"", "10:00:00"},
        {12, "General", "12"},
        {12, "000", "12"},
        {0.5, "0.00", "0.5"},
        {1e20, "0", "1e+20"},
        {-0.25, "h:mm", "-0.25"},
        {3e6, "yyyy-mm-dd", "3000000"},
    };
    for (const Case& c : cases) {
        std::string code = c.code;
        // Makes the choice between the two writers by the code. Codes that are not for dates go to
        // number_text, which is not given the code, so 12 under 000 stays 12 and 0.5 under 0.00
        // stays 0.5. The importer needs the value, not its padding.
        std::string got =
            is_date_time_format(code) ? formatted_number(c.value, code) : number_text(c.value);
        EXPECT_EQ(got, c.text) << c.code << " of " << c.value;
    }
    // Built-in formats are known by an id alone, without a code in the file. Id 20 is a time, 14 a
    // date and 4 a plain number format.
    EXPECT_EQ(builtin_number_format(20), "h:mm");
    EXPECT_TRUE(is_date_time_format(builtin_number_format(14)));
    EXPECT_FALSE(is_date_time_format(builtin_number_format(4)));
    // The colour name in brackets contains a d, which outside brackets would be a day field.
    // Taking it for one would turn ordinary red numbers into dates.
    EXPECT_FALSE(is_date_time_format("[Red]0.00"));
}

// A list a spreadsheet holds: numbers, names and categories with Czech
// letters, and starts as times of day or as offsets, in the cells and
// formats the spreadsheets write them.
struct RandomEntrant {
    // Unique within one list and between 0 and 99, so zero occurs as a number too.
    int number;
    std::string name, category;
    int64_t start;  // seconds: of the day, or from the race start
};

// The order counts: the random test casts round % 4 to this type. The first two are times of day,
// which the plan measures from the earliest start; the last two are offsets, which it keeps as
// they are.
enum class StartCells { clock_hours_minutes, clock_with_seconds, duration, seconds };

// Makes a list of 1 to 40 entrants with starts that suit the given kind of cell. It is not empty,
// which the callers use when they read list[0].
std::vector<RandomEntrant> random_list(std::mt19937& random, StartCells cells) {
    // Some literals are split after a hex escape because an escape runs on through any hex digits
    // that follow: the e of "ern" would otherwise be taken into \x8C. The index limits 7, 6 and 5
    // below must match the lengths of these arrays.
    const char* const surnames[] = {"Nov\xC3\xA1k",
                                    "Dvo\xC5\x99\xC3\xA1kov\xC3\xA1",
                                    "\xC5\xA0\xC5\xA5"
                                    "astn\xC3\xBD",
                                    "\xC4\x8C"
                                    "ern\xC3\xA1",
                                    "Kub\xC3\xAD\xC4\x8D"
                                    "ek",
                                    "\xC5\xBD\xC3\xA1"
                                    "k",
                                    "Hor\xC3\xA1k"};
    const char* const given[] = {"Jan",
                                 "Eva",
                                 "\xC5\xBD"
                                 "ofie",
                                 "Ond\xC5\x99"
                                 "ej",
                                 "\xC3\x9A"
                                 "rsula",
                                 "Petr"};
    const char* const categories[] = {"Mu\xC5\xBEi",
                                      "\xC5\xBD"
                                      "eny",
                                      "Junio\xC5\x99i", "H21", "D35"};
    // Shuffling 0 to 99 and taking the first count of them gives distinct numbers in random order,
    // with no need to check for repeats. The count must therefore stay at or below 100.
    std::vector<int> numbers(100);
    for (int i = 0; i < 100; ++i) numbers[static_cast<size_t>(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), random);
    int count = std::uniform_int_distribution<int>(1, 40)(random);
    // In seconds. Times of day begin on a whole minute from 8:00 to 13:00; offsets begin between 0
    // and 150 in steps of 30.
    int64_t first =
        cells == StartCells::clock_hours_minutes || cells == StartCells::clock_with_seconds
            ? std::uniform_int_distribution<int>(8 * 60, 13 * 60)(random) * 60
            : std::uniform_int_distribution<int>(0, 5)(random) * 30;
    // Cells of hours and minutes get whole-minute steps, so no start has seconds the format would
    // hide. The others step by 0 to 60 seconds in fifteens, and a step of 0 gives everyone the
    // same start. At most 39 steps of 60 seconds follow the first start, so times of day end by
    // 13:39 and offsets stay under an hour.
    int64_t step = cells == StartCells::clock_hours_minutes
                       ? 60
                       : std::uniform_int_distribution<int>(0, 4)(random) * 15;
    std::vector<RandomEntrant> list;
    for (int i = 0; i < count; ++i) {
        RandomEntrant e;
        e.number = numbers[static_cast<size_t>(i)];
        e.name = std::string(surnames[random() % 7]) + " " + given[random() % 6];
        e.category = categories[random() % 5];
        // With a count of 10 the multipliers run 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. When the count is a
        // multiple of 7 they repeat, as 0, 7, 0, 7 for 14, which gives shared starts and so tests
        // the order among equals.
        e.start = first + step * ((i * 7) % count);  // not in file order
        list.push_back(e);
    }
    return list;
}

// Most such fractions are not exact in binary, for example 36060 / 86400 for 10:01, so the reader
// has to round to get the whole second back.
double day_fraction(int64_t seconds) { return static_cast<double>(seconds) / 86400.0; }

std::string xlsx_of(const std::vector<RandomEntrant>& list, StartCells cells, bool inline_strings) {
    Workbook book(inline_strings);
    // The code has to agree with the value written below: day fractions for the three time codes,
    // whole seconds for 0. The brackets in [mm]:ss mark elapsed minutes, which do not wrap at the
    // hour.
    const char* code = cells == StartCells::clock_hours_minutes  ? "h:mm"
                       : cells == StartCells::clock_with_seconds ? "hh:mm:ss"
                       : cells == StartCells::duration           ? "[mm]:ss"
                                                                 : "0";
    lxw_format* start = book.format(code);
    const char* header[] = {"\xC4\x8C\xC3\xADslo", "Jm\xC3\xA9no", "Kategorie", "Start"};
    for (int c = 0; c < 4; ++c) worksheet_write_string(book.sheet, 0, c, header[c], nullptr);
    // Row 0 holds the header, so entrants start at row 1 and go down in list order, which the
    // expected order of equal starts depends on.
    for (size_t r = 0; r < list.size(); ++r) {
        const RandomEntrant& e = list[r];
        auto row = static_cast<lxw_row_t>(r + 1);
        worksheet_write_number(book.sheet, row, 0, e.number, nullptr);
        worksheet_write_string(book.sheet, row, 1, e.name.c_str(), nullptr);
        worksheet_write_string(book.sheet, row, 2, e.category.c_str(), nullptr);
        // A start of 90 is written as 90 for plain seconds, but as 90 / 86400 of a day for the
        // time formats.
        worksheet_write_number(
            book.sheet, row, 3,
            cells == StartCells::seconds ? static_cast<double>(e.start) : day_fraction(e.start),
            start);
    }
    return book.bytes();
}

std::string ods_of(const std::vector<RandomEntrant>& list, StartCells cells) {
    // The text goes into the XML without escaping, so it must not contain & or <. None of the
    // names and categories in random_list do.
    auto text_cell = [](const std::string& text) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + text +
               "</text:p></table:table-cell>";
    };
    // The cell carries its value in the attribute and has no text paragraph, so the reader must
    // take office:value and cannot lean on displayed text.
    auto float_cell = [](int64_t value) {
        return "<table:table-cell office:value-type=\"float\" office:value=\"" +
               std::to_string(value) + "\"/>";
    };
    std::string rows = "<table:table-row>" + text_cell("\xC4\x8C\xC3\xADslo") +
                       text_cell("Jm\xC3\xA9no") + text_cell("Kategorie") + text_cell("Start") +
                       "</table:table-row>";
    for (const RandomEntrant& e : list) {
        std::string start;
        if (cells == StartCells::seconds) {
            start = float_cell(e.start);
        } else {
            char value[64];
            // Writes an ISO 8601 duration: 36060 seconds become PT10H01M00S and 90 become
            // PT00H01M30S. The casts make the arguments match %lld whatever type int64_t is on the
            // platform.
            std::snprintf(value, sizeof value, "PT%02lldH%02lldM%02lldS",
                          static_cast<long long>(e.start / 3600),
                          static_cast<long long>(e.start / 60 % 60),
                          static_cast<long long>(e.start % 60));
            // Times of day and offsets have the same form of value, so the style alone tells the
            // reader which one a cell is. The names must match the styles defined in the content
            // below, where ce1, ce2 and ce3 lead to N1, N2 and N3.
            const char* style = cells == StartCells::clock_hours_minutes  ? "ce1"
                                : cells == StartCells::clock_with_seconds ? "ce2"
                                                                          : "ce3";
            start =
                std::string("<table:table-cell office:value-type=\"time\" office:time-value=\"") +
                value + "\" table:style-name=\"" + style + "\"/>";
        }
        rows += "<table:table-row>" + float_cell(e.number) + text_cell(e.name) +
                text_cell(e.category) + start + "</table:table-row>";
    }
    // N3 has minutes and seconds with truncate-on-overflow set to false, the OpenDocument
    // counterpart of the [mm]:ss code in xlsx_of. The table has no column defaults, so the start
    // cells name their style themselves.
    std::string content =
        std::string("<office:document-content ") + ods_namespaces +
        "><office:automatic-styles>"
        "<number:time-style style:name=\"N1\"><number:hours/><number:text>:</number:text>"
        "<number:minutes number:style=\"long\"/></number:time-style>"
        "<number:time-style style:name=\"N2\"><number:hours number:style=\"long\"/><number:text>:"
        "</number:text><number:minutes number:style=\"long\"/><number:text>:</number:text>"
        "<number:seconds number:style=\"long\"/></number:time-style>"
        "<number:time-style style:name=\"N3\" "
        "number:truncate-on-overflow=\"false\"><number:minutes "
        "number:style=\"long\"/><number:text>:</number:text><number:seconds "
        "number:style=\"long\"/></number:time-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:data-style-name=\"N3\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet><table:table "
        "table:name=\"List1\">" +
        rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
    return zip_of(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

// Random lists as workbooks of either kind give back exactly that list.
TEST(ImportSheet, RandomListsComeBackFromEitherWorkbook) {
    // The fixed seed repeats the same lists on every run of one build. Another standard library
    // may draw different ones, which does no harm because the expectations are computed from the
    // list itself.
    std::mt19937 random(2026);
    // The kind of start cell repeats every 4 rounds and the kind of workbook every 3, so 12 rounds
    // meet each pairing once and 24 meet each twice. Changing the count or either divisor can
    // leave pairings out.
    for (int round = 0; round < 24; ++round) {
        auto cells = static_cast<StartCells>(round % 4);
        std::vector<RandomEntrant> list = random_list(random, cells);
        // Remainder 0 writes XLSX with shared strings, 1 XLSX with inline strings, and 2 an ODS.
        std::string bytes =
            round % 3 == 2 ? ods_of(list, cells) : xlsx_of(list, cells, round % 3 == 1);
        SCOPED_TRACE("round " + std::to_string(round));
        SheetResult sheet = read_of(bytes);
        ASSERT_TRUE(sheet.ok) << sheet.error;
        TableResult table = read_table(sheet.text, {});
        ASSERT_TRUE(table.usable);
        ImportPlan plan = plan_start_list(table.list, ImportOptions{});
        // The message reads plan.errors[0] only when the check fails, and then there is at least
        // one error.
        ASSERT_TRUE(plan.errors.empty()) << plan.errors[0] << "\n" << sheet.text;
        // In start order, those of one start in the order of the sheet.
        bool clock =
            cells == StartCells::clock_hours_minutes || cells == StartCells::clock_with_seconds;
        // The earliest start, used as the origin for times of day. With starts of 10:02 and 10:00
        // the offsets are 120 and 0, whereas offset cells of 120 and 30 stay 120 and 30.
        int64_t zero = list[0].start;
        for (const RandomEntrant& e : list) zero = std::min(zero, e.start);
        std::vector<RandomEntrant> want = list;
        // The sort must be stable: entrants with equal starts are expected in sheet order, and a
        // plain sort could swap them and fail the test at random.
        std::stable_sort(
            want.begin(), want.end(),
            [](const RandomEntrant& a, const RandomEntrant& b) { return a.start < b.start; });
        // Fatal, because the loop below indexes the plan by the positions of the wanted list.
        ASSERT_EQ(plan.entrants.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const PlannedEntrant& got = plan.entrants[i];
            EXPECT_EQ(got.number, want[i].number) << i;
            EXPECT_EQ(got.offset, want[i].start - (clock ? zero : 0)) << i;
            // The plan holds names as CP852 bytes while the list is UTF-8, so the wanted text is
            // converted before comparing.
            EXPECT_EQ(got.name, utf8_to_cp852(want[i].name).bytes) << i;
            EXPECT_EQ(got.category, utf8_to_cp852(want[i].category).bytes) << i;
        }
    }
}

TEST(ImportSheet, SpreadsheetFilesThatAreNotReadSayHowToSaveThem) {
    std::string content = std::string("<office:document-content ") + ods_namespaces + ">" +
                          ods_body() + "</office:document-content>";
    // A well-formed archive that the damaged, encrypted and cut cases are made from, so each of
    // them differs from it in one respect.
    std::string good = zip_of(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
    std::string bad_crc = good;
    // Flips one bit inside the stored XML, turning the second f of office into g. The length stays
    // the same, so the checksum recorded in the archive is what gives the damage away.
    bad_crc[bad_crc.find("<office:body>") + 3] ^= 1;
    std::string encrypted = good;
    // content.xml's flag, in its local header and in the directory.
    encrypted[encrypted.find("PK\x03\x04", 4) + 6] = 1;
    // The inner search finds the directory entry of the mimetype part, and the outer one goes on
    // to that of content.xml. The flags are 8 bytes into a directory entry but 6 into a local
    // header, and their lowest bit means encrypted.
    encrypted[encrypted.find("PK\x01\x02", encrypted.find("PK\x01\x02") + 4) + 8] = 1;
    // One case for each kind of refusal. The cut archive keeps its first half and so loses the
    // directory at its end, while the last case declares an external entity, which must be refused
    // and not resolved.
    struct Case {
        const char* what;
        // A std::string and not a char pointer, because several files contain zero bytes. The XLS
        // signature is given with its length for the same reason and is padded to 512 bytes.
        std::string bytes;
        // A fragment to be found in the message, so the wording around it may change without
        // breaking the case.
        const char* error;
    } cases[] = {
        {"Excel 97-2003",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         "ve starem formatu XLS"},
        {"an HTML table saved as .xls",
         "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><body><table><tr><td>Bib</td>"
         "</tr></table></body></html>",
         "tabulka HTML"},
        {"a bare HTML table", "\xEF\xBB\xBF  <TABLE><TR><TD>1</TD></TR></TABLE>", "tabulka HTML"},
        {"Excel 2003 XML",
         "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n<Workbook "
         "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"/>",
         "Excel 2003"},
        {"a zip of something else", zip_of({{"seznam.csv", "cislo;jmeno\n1;A\n"}}),
         "ne sesit XLSX ani ODS"},
        {"an OpenDocument text", zip_of({{"mimetype", "application/vnd.oasis.opendocument.text"}}),
         "neni sesit"},
        {"a Word document",
         zip_of({{"[Content_Types].xml", "<Types/>"},
                 {"_rels/.rels",
                  "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats."
                  "org/officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"word/document.xml\"/></Relationships>"}}),
         "dokument Office (word/document.xml)"},
        {"an Excel binary workbook",
         zip_of({{"[Content_Types].xml", "<Types/>"},
                 {"_rels/.rels",
                  "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats."
                  "org/officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"xl/workbook.bin\"/></Relationships>"},
                 {"xl/workbook.bin", "\x83\x01"}}),
         "XLSB"},
        {"a workbook without its sheet",
         zip_of({{"[Content_Types].xml", "<Types/>"},
                 {"xl/workbook.xml",
                  "<workbook><sheets><sheet name=\"A\" r:id=\"rId1\" "
                  "xmlns:r=\"r\"/></sheets></workbook>"}}),
         "prvni list nema v sesitu svuj soubor"},
        {"a damaged part", bad_crc, "content.xml v archivu ma spatny kontrolni soucet"},
        {"a part with a password", encrypted, "je zasifrovany"},
        {"a cut archive", good.substr(0, good.size() / 2), "archiv ZIP je poskozeny"},
        {"an entity in a part",
         zip_of({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                 {"content.xml",
                  "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"}}),
         "XML deklaruje entitu \"e\""},
    };
    for (const Case& c : cases) {
        SheetKind kind = sheet_kind(c.bytes);
        // Files that cannot be read must still be recognised as a spreadsheet's. A result of none
        // would send them on as ordinary text, and the user would not get the specific reason.
        ASSERT_NE(kind, SheetKind::none) << c.what;
        SheetResult sheet = read_sheet(c.bytes, kind);
        EXPECT_FALSE(sheet.ok) << c.what;
        EXPECT_NE(sheet.error.find(c.error), std::string::npos) << c.what << ": " << sheet.error;
        // Besides its own reason, each refusal must tell the user how to save the list so that it
        // can be imported.
        EXPECT_NE(sheet.error.find("jako CSV (UTF-8)"), std::string::npos)
            << c.what << ": " << sheet.error;
    }
    // Tables and IOF XML are no spreadsheet's files.
    for (const char* text :
         {"cislo;jmeno\n1;A\n", "<?xml version=\"1.0\"?>\n<StartList/>", "PK;zip\n1;A\n"})
        EXPECT_EQ(sheet_kind(text), SheetKind::none) << text;
}

}  // namespace
