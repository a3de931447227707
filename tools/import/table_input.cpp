// Reading a table of entrants.
#include "table_input.hpp"

#include <cctype>
#include <cstdlib>

#include "text_encoding.hpp"

namespace {

// One row of the table. split_records counts line within the text it is given; read_table then
// adds the lines it took off before.
struct Record {
    int line = 0;  // where it begins
    std::vector<std::string> fields;
};

// Splits the text into records, honouring quotes: a quoted field may hold
// the delimiter, a doubled quote and line breaks.
std::vector<Record> split_records(const std::string& text, char delimiter) {
    std::vector<Record> records;
    Record record;
    std::string field;
    int line = 1;
    record.line = 1;
    size_t i = 0;
    // Tells that a quoted field was read, even an empty one. A last line of just "" thus still
    // makes a record, and a further quote in the same field is taken as an ordinary character.
    bool field_started = false;
    auto end_field = [&] {
        record.fields.push_back(field);
        field.clear();
        field_started = false;
    };
    // Closes the open field first, so a blank line becomes a record with one empty field;
    // read_table skips such records. The new record begins at line, which the caller must have
    // moved on already.
    auto end_record = [&] {
        end_field();
        records.push_back(record);
        record = Record{};
        record.line = line;
    };
    while (i < text.size()) {
        char c = text[i];
        // A quote opens a quoted field just at the field's beginning. In 28" the field already
        // holds text, so the quote stays part of it.
        if (c == '"' && trimmed(field).empty() && !field_started) {
            // A quoted field; blanks before its quote are dropped.
            field.clear();
            field_started = true;
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // "a""b" gives a"b. This test must come before the closing one, which would
                    // otherwise end the field at the first of the two quotes.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Line breaks inside quotes count too, or every record after such a field would
                // report too low a row. Counting before the LF of a CR LF is skipped makes the
                // pair one line.
                if (text[i] == '\n' || text[i] == '\r') ++line;
                // Inside a field a CR LF is one line break.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                field += text[i] == '\r' ? '\n' : text[i];
                ++i;
            }
            // Back to the outer loop with the field still open: what stands between the closing
            // quote and the delimiter is added to it. A quote that is not closed takes in the rest
            // of the text.
            continue;
        }
        if (c == delimiter) {
            end_field();
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Counted before end_record, which gives the next record this line number.
            ++line;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            end_record();
            continue;
        }
        field += c;
        ++i;
    }
    // Writes the last record when the text does not end with a line break. When it does, all three
    // conditions are false and no empty record is added.
    if (!field.empty() || !record.fields.empty() || field_started) end_record();
    return records;
}

// The delimiter of the header line: the most frequent of tab, semicolon
// and comma outside quotes.
char find_delimiter(const std::string& text) {
    int tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (char c : text) {
        // A doubled quote inside a quoted header flips this twice and so changes nothing. The test
        // for quoted comes before the one for a line break, so a header cell with a break in it
        // does not end the count.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        tabs += c == '\t';
        semicolons += c == ';';
        commas += c == ',';
    }
    // A tie goes to the tab first, then to the semicolon. "cislo;jmeno, klub;start" has two
    // semicolons against one comma and is split at semicolons.
    if (tabs >= semicolons && tabs >= commas && tabs > 0) return '\t';
    if (semicolons >= commas && semicolons > 0) return ';';
    if (commas > 0) return ',';
    return 0;
}

// Both sides of a header comparison pass through here, so case, accents, blanks and punctuation do
// not matter: "Start-No." becomes startno.
std::string header_key(const std::string& header) {
    std::string key;
    for (char c : fold_for_match(header)) {
        if (std::isalnum(static_cast<unsigned char>(c))) key += c;
    }
    return key;
}

// One field with the header words that mean it. read_table walks keys up to the nullptr, so a list
// may have at most 15 words and needs that end.
struct KnownHeader {
    Field field;
    const char* keys[16];
};

// Headers folded to lower case letters and digits: "St. číslo" is stcislo.
const KnownHeader known_headers[] = {
    {Field::number,
     {"cislo", "stcislo", "startovnicislo", "startc", "stc", "c", "bib", "bibnumber", "number",
      "startnumber", "startno", "no", nullptr}},
    {Field::surname, {"prijmeni", "surname", "lastname", "familyname", "family", nullptr}},
    {Field::first_name,
     {"krestnijmeno", "krestni", "firstname", "givenname", "given", "first", nullptr}},
    {Field::name,
     {"jmeno", "name", "celejmeno", "jmenoaprijmeni", "prijmeniajmeno", "zavodnik", "zavodnice",
      "ucastnik", "fullname", "competitor", "rider", "jezdec", nullptr}},
    {Field::category, {"kategorie", "kat", "category", "class", "trida", nullptr}},
    {Field::start,
     {"start", "starttime", "startovnicas", "casstartu", "startcas", "cas", "time", "odstup",
      "offset", nullptr}},
};

// Gives the name of the field for the note about the columns found. The return after the switch is
// for a value outside the enum.
const char* field_word(Field field) {
    switch (field) {
    case Field::number: return "cislo";
    case Field::name: return "jmeno";
    case Field::surname: return "prijmeni";
    case Field::first_name: return "krestni jmeno";
    case Field::category: return "kategorie";
    case Field::start: return "start";
    }
    return "";
}

// Must equal the number of values in Field: column_of and chosen in read_table are arrays of this
// size, indexed by the enum's value.
constexpr int field_count = 6;

std::string field_at(const Record& record, int column) {
    // A field without a column (-1) and a row shorter than the header both give an empty text, so
    // callers need no check of their own.
    if (column < 0 || static_cast<size_t>(column) >= record.fields.size()) return "";
    return trimmed(record.fields[static_cast<size_t>(column)]);
}

// True also for a row of bare delimiters, such as ";;;", which a spreadsheet writes for an empty
// row.
bool blank_record(const Record& record) {
    for (const std::string& field : record.fields) {
        if (!trimmed(field).empty()) return false;
    }
    return true;
}

}  // namespace

bool parse_column_choices(const std::string& text, std::vector<ColumnChoice>& choices,
                          std::string& why) {
    size_t from = 0;
    // The "<=" lets an empty item after a last comma be seen and refused; an empty text is refused
    // the same way.
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        std::string item =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // The first '=' divides the item, so a header may contain one itself. It cannot contain a
        // comma, as the items are split there first; such a column can be given by its position.
        size_t equals = item.find('=');
        if (equals == std::string::npos || trimmed(item.substr(equals + 1)).empty()) {
            why = "--columns chce POLE=SLOUPEC, ne \"" + item + "\"";
            return false;
        }
        // The field's name is folded as headers are, so "Příjmení" is accepted for prijmeni.
        std::string key = header_key(item.substr(0, equals));
        Field field = Field::number;
        if (key == "cislo" || key == "number")
            field = Field::number;
        else if (key == "jmeno" || key == "name")
            field = Field::name;
        else if (key == "prijmeni" || key == "surname")
            field = Field::surname;
        else if (key == "krestni" || key == "first")
            field = Field::first_name;
        else if (key == "kategorie" || key == "category")
            field = Field::category;
        else if (key == "start")
            field = Field::start;
        else {
            why = "--columns: nezname pole \"" + item.substr(0, equals) +
                  "\" (cislo, jmeno, prijmeni, krestni, kategorie, start)";
            return false;
        }
        // On a later failure the choices added so far stay in the vector. A field named twice is
        // added twice, and read_table then uses the later one.
        choices.push_back(ColumnChoice{field, trimmed(item.substr(equals + 1))});
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return true;
}

TableResult read_table(const std::string& input, const std::vector<ColumnChoice>& choices) {
    TableResult result;
    SourceList& list = result.list;
    std::string text = input;
    // Excel's own hint of the delimiter, "sep=;", on a line before the header.
    char delimiter = 0;
    int skipped_lines = 0;
    if (text.rfind("sep=", 0) == 0 && text.size() > 4 && text[4] != '\n' && text[4] != '\r') {
        delimiter = text[4];
        // Cutting behind the LF takes a CR before it away too.
        size_t end = text.find('\n');
        text = end == std::string::npos ? "" : text.substr(end + 1);
        skipped_lines = 1;
    }
    // Blank lines before the header.
    while (!text.empty() && (text[0] == '\n' || text[0] == '\r')) {
        // Just the LF is counted, so a CR LF is one line and the rows in the messages agree with
        // the file.
        if (text[0] == '\n') ++skipped_lines;
        text.erase(0, 1);
    }
    // Must follow the removal of blank lines, because find_delimiter looks no further than the
    // first line break outside quotes.
    if (delimiter == 0) delimiter = find_delimiter(text);
    if (delimiter == 0) {
        list.errors.push_back(
            "v hlavicce (prvnim radku) neni oddelovac sloupcu: strednik, carka "
            "ani tabulator");
        return result;
    }
    list.notes.push_back(std::string("oddelovac sloupcu: ") + (delimiter == '\t'  ? "tabulator"
                                                               : delimiter == ';' ? "strednik"
                                                                                  : "carka"));
    std::vector<Record> records = split_records(text, delimiter);
    for (Record& record : records) record.line += skipped_lines;
    const Record& header = records.front();

    // For each Field the index of its column, -1 while there is none. The columns chosen by
    // --columns go in first and the headers fill what is left.
    int column_of[field_count] = {-1, -1, -1, -1, -1, -1};
    for (const ColumnChoice& choice : choices) {
        int found = -1;
        // A column written in digits alone is a position, so a header that is itself just a number
        // has to be given by its position.
        bool position = !choice.column.empty() &&
                        choice.column.find_first_not_of("0123456789") == std::string::npos;
        if (position) {
            long at = std::strtol(choice.column.c_str(), nullptr, 10);
            // Position 0 and positions past the last header leave found at -1. strtol gives its
            // largest value for a number too long for it, which fails this test as well.
            if (at >= 1 && static_cast<size_t>(at) <= header.fields.size())
                found = static_cast<int>(at - 1);
        } else {
            for (size_t k = 0; k < header.fields.size() && found < 0; ++k) {
                if (header_key(header.fields[k]) == header_key(choice.column))
                    found = static_cast<int>(k);
            }
        }
        if (found < 0) {
            list.errors.push_back("--columns: sloupec \"" + choice.column + "\" v hlavicce neni");
            result.wrong_use = true;
            return result;
        }
        column_of[static_cast<int>(choice.field)] = found;
    }
    bool chosen[field_count] = {};
    for (const ColumnChoice& choice : choices) chosen[static_cast<int>(choice.field)] = true;
    for (size_t k = 0; k < header.fields.size(); ++k) {
        std::string key = header_key(header.fields[k]);
        bool taken = false;
        // A column that --columns gave to one field is not matched again by its header. With
        // jmeno=Start the column "Start" serves as the name and not also as the start.
        for (int f = 0; f < field_count; ++f) taken = taken || column_of[f] == static_cast<int>(k);
        if (taken) continue;
        for (const KnownHeader& known : known_headers) {
            int f = static_cast<int>(known.field);
            // The leftmost matching header wins: with both "Start" and "Cas" in the table, "Start"
            // is used if it comes first, and "Cas" is left unused.
            if (chosen[f] || column_of[f] >= 0) continue;
            for (const char* const* word = known.keys; *word != nullptr; ++word) {
                if (key == *word) column_of[f] = static_cast<int>(k);
            }
        }
    }
    // "Prijmeni" beside "Jmeno": then jmeno is the first name.
    int& name = column_of[static_cast<int>(Field::name)];
    int& surname = column_of[static_cast<int>(Field::surname)];
    int& first = column_of[static_cast<int>(Field::first_name)];
    // For the headers Prijmeni, Jmeno the columns become surname 0, first name 1 and no full name,
    // and the rows below join the two. A name column given by --columns is left as the full name.
    // The references change column_of itself, so the note below shows the result.
    if (surname >= 0 && first < 0 && name >= 0 && !chosen[static_cast<int>(Field::name)]) {
        first = name;
        name = -1;
    }
    std::string found_text;
    for (int f = 0; f < field_count; ++f) {
        if (column_of[f] < 0) continue;
        if (!found_text.empty()) found_text += ", ";
        found_text += std::string(field_word(static_cast<Field>(f))) + " = \"" +
                      trimmed(header.fields[static_cast<size_t>(column_of[f])]) + "\"";
    }
    list.notes.push_back("sloupce: " + (found_text.empty() ? std::string("zadne") : found_text));
    // A warning and not an error, because --assign-numbers can still number such a list.
    if (column_of[static_cast<int>(Field::number)] < 0) {
        list.warnings.push_back(
            "v hlavicce neni sloupec cisla (cislo, st. cislo, bib, number); "
            "jiny nazev urci --columns cislo=SLOUPEC");
    }
    if (name < 0 && surname < 0 && first < 0) {
        list.warnings.push_back(
            "v hlavicce neni sloupec jmena (jmeno, prijmeni, name, surname); "
            "startovni listina bude bez jmen");
    }
    int start = column_of[static_cast<int>(Field::start)];
    // Records the column, not its contents; plan_start_list refuses --interval on this alone.
    list.has_start_column = start >= 0;
    int category = column_of[static_cast<int>(Field::category)];
    int number = column_of[static_cast<int>(Field::number)];

    for (size_t r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        if (blank_record(record)) continue;
        SourceEntrant entrant;
        entrant.row = record.line;
        entrant.number = field_at(record, number);
        if (name >= 0) {
            entrant.name = field_at(record, name);
        } else {
            // Reached without a full-name column. The family name comes first, and when one part
            // is empty the other stands alone without a blank.
            std::string family = field_at(record, surname);
            std::string given = field_at(record, first);
            entrant.name = family.empty() ? given : given.empty() ? family : family + " " + given;
        }
        entrant.category = field_at(record, category);
        // Without a start column the kind stays none, which plan_start_list needs to see before it
        // accepts --interval.
        if (start >= 0) entrant.start = parse_start_text(field_at(record, start));
        list.entrants.push_back(entrant);
    }
    // Set even when no entrant was found; plan_start_list reports an empty list.
    result.usable = true;
    return result;
}
