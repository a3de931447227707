// Reading a table of entrants.
#include "import/table_input.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

#include "import/input_encoding.hpp"

namespace {

// A record may span several physical lines, so the line where it begins is kept for messages and
// for the entrant's row. The first record becomes the header, the later ones the entrants.
struct Record {
    int line = 0;  // where it begins
    std::vector<std::string> fields;
};

// Splits the text into records, honouring quotes: a quoted field may hold
// the delimiter, a doubled quote and line breaks.
std::vector<Record> split_records(const std::string& text, char delimiter) {
    // A single pass over the text with one open record and one open field; the two lambdas close
    // them. A quote left unclosed takes the rest of the text into its field.
    std::vector<Record> records;
    Record record;
    std::string field;
    int line = 1;
    record.line = 1;
    size_t i = 0;
    // True once the current field has had its opening quote. It stops a second quoted part from
    // opening in the same field, and it tells a field written as "" from no field at all.
    bool field_started = false;
    auto end_field = [&] {
        record.fields.push_back(field);
        field.clear();
        field_started = false;
    };
    // The last field has no delimiter after it, so it is closed here; a line with two delimiters
    // gives three fields. The next record takes its line from the counter, so the counter must
    // already be past the break when this runs.
    auto end_record = [&] {
        end_field();
        records.push_back(record);
        record = Record{};
        record.line = line;
    };
    while (i < text.size()) {
        char c = text[i];
        // A quote opens a quoted field only at the field's start, with nothing but blanks before
        // it. Further on it is an ordinary character and stays in the text.
        if (c == '"' && trimmed(field).empty() && !field_started) {
            // A quoted field; blanks before its quote are dropped.
            field.clear();
            field_started = true;
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // A doubled quote stands for one quote and does not end the field, so both
                    // characters are passed at once. This test has to come before the closing
                    // branch.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n' || text[i] == '\r') ++line;
                // Inside a field a CR LF is one line break.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                field += text[i] == '\r' ? '\n' : text[i];
                ++i;
            }
            // The field is still open after its closing quote: what follows up to the delimiter or
            // line break is appended, so "ab"c reads as abc.
            continue;
        }
        if (c == delimiter) {
            end_field();
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Must come before end_record, which gives the new record this line number. A CR LF
            // pair counts as one break, otherwise each such line would add an empty record.
            ++line;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            end_record();
            continue;
        }
        field += c;
        ++i;
    }
    // Text that ends with a line break leaves nothing open and adds no record. A last line without
    // a break is still closed here, also when it ends in a delimiter or is just an empty quoted
    // field.
    if (!field.empty() || !record.fields.empty() || field_started) end_record();
    return records;
}

// The delimiter of the header line: the most frequent of tab, semicolon
// and comma outside quotes.
char find_delimiter(const std::string& text) {
    int tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (char c : text) {
        // A doubled quote flips this twice and so leaves it as it was. Delimiters and line breaks
        // inside quotes are skipped, so a quoted header with a break in it does not end the count
        // early.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        tabs += c == '\t';
        semicolons += c == ';';
        commas += c == ',';
    }
    // A tie goes to the tab first, then to the semicolon. A header like St. cislo;Jmeno,
    // prijmeni;Start has two semicolons and one comma, so the semicolon wins. The 0 at the end
    // means that none of the three was found.
    if (tabs >= semicolons && tabs >= commas && tabs > 0) return '\t';
    if (semicolons >= commas && semicolons > 0) return ';';
    if (commas > 0) return ',';
    return 0;
}

// Headers, --columns field names and --columns column names all go through this before they are
// compared, so case, blanks and punctuation do not matter. A header of punctuation alone gives an
// empty key, which matches no word in the table below.
std::string header_key(const std::string& header) {
    std::string key;
    for (char c : fold_for_match(header)) {
        // The cast is needed because isalnum is undefined for a negative char, and bytes above 127
        // are negative where char is signed.
        if (std::isalnum(static_cast<unsigned char>(c))) key += c;
    }
    return key;
}

// Every field of a start list in one row: its key for --columns (Czech and
// English), its word in the messages, and the headers that name it, folded
// to lower case letters and digits ("St. číslo" is stcislo), by how surely:
// a name of the field itself ("St. cislo", "Bib", "Start time"), a plain
// word for it ("Cislo", "Name"), and a word that is the field only when no
// better one is there ("C.", "No.", "Time", which is a result as often as
// a start). A row counter ("Por.", "Poradi") names none of them.
struct FieldRow {
    Field field;
    // Both option names are compared with a header_key result, so they must be written in lower
    // case letters and digits only, or they could never match.
    const char* option;
    const char* option_english;
    const char* word;
    // Each of the three lists must end with nullptr, because listed() walks until it meets one. An
    // array of 20 therefore holds at most 19 words.
    const char* names[20];
    const char* words[16];
    const char* hints[8];
};

// A header word should stand in one row only: the automatic choice looks at each field on its own,
// and a word in two rows would give one column to both fields.
constexpr FieldRow fields[] = {
    {Field::number,
     "cislo",
     "number",
     "cislo",
     {"stcislo", "startovnicislo", "startovnic", "startc", "stc", "bib", "bibnumber", "bibno",
      "startnumber", "startno", "startnr", "startnummer", "stnr", "stno", "startnum", nullptr},
     {"cislo", "number", "nummer", nullptr},
     {"c", "cis", "no", "nr", "num", nullptr}},
    {Field::name,
     "jmeno",
     "name",
     "jmeno",
     {"celejmeno", "jmenoaprijmeni", "prijmeniajmeno", "fullname", "vollername", nullptr},
     {"jmeno", "name", "zavodnik", "zavodnice", "ucastnik", "bezec", "jezdec", "competitor",
      "rider", "runner", "athlete", "teilnehmer", "fahrer", "laufer", nullptr},
     {nullptr}},
    {Field::surname,
     "prijmeni",
     "surname",
     "prijmeni",
     {"prijmeni", "surname", "lastname", "familyname", "family", "nachname", "familienname",
      nullptr},
     {nullptr},
     {nullptr}},
    {Field::first_name,
     "krestni",
     "first",
     "krestni jmeno",
     {"krestnijmeno", "krestni", "firstname", "givenname", "given", "first", "vorname", nullptr},
     {nullptr},
     {nullptr}},
    {Field::category,
     "kategorie",
     "category",
     "kategorie",
     {"kategorie", "kat", "trida", "category", "class", "classname", "agegroup", "agecategory",
      "ageclass", "klasse", "altersklasse", "altersgruppe", "wertungsklasse", nullptr},
     {nullptr},
     // A class's short name beside its long one.
     {"short", "kurz", nullptr}},
    {Field::start,
     "start",
     "start",
     "start",
     {"start", "starttime", "startovnicas", "casstartu", "startcas", "startzeit", "odstup",
      "offset", "startoffset", "startovniodstup", nullptr},
     {nullptr},
     {"cas", "time", "zeit", nullptr}},
    // For the entries file only; a chip's number (Chip, SI) is no id.
    {Field::club,
     "oddil",
     "club",
     "oddil",
     {"oddil", "klub", "club", "clubname", "verein", "organisation", "organization",
      "organisationname", "oddilklub", "nazevoddilu", nullptr},
     {"team", "tym", "mannschaft", nullptr},
     {nullptr}},
    {Field::club_id,
     "idoddilu",
     "clubid",
     "id oddilu",
     {"idoddilu", "oddilid", "kododdilu", "zkratkaoddilu", "clubid", "clubcode", "clubno",
      "organisationid", "organizationid", "vereinsid", "vereinsnummer", nullptr},
     {nullptr},
     {nullptr}},
    {Field::person_id,
     "registrace",
     "id",
     "registrace",
     {"regc", "regcislo", "registrace", "registracnicislo", "registration", "registrationno",
      "regno", "regnr", "personid", "iofid", "lizenz", "lizenznummer", "licence", "license",
      "licencenumber", "licensenumber", nullptr},
     {"id", nullptr},
     {nullptr}},
    {Field::nationality,
     "narodnost",
     "nationality",
     "narodnost",
     {"narodnost", "nationality", "nation", "nationalitat", nullptr},
     {"stat", "country", "land", "nat", nullptr},
     {nullptr}},
};

constexpr int field_count = static_cast<int>(std::size(fields));

// The rows stand in the order of Field, so a field is its row's index.
constexpr bool rows_in_field_order() {
    // This walks the rows that exist, so a new value of Field also needs its own row here, at the
    // same position; row_of indexes the table without a range check.
    for (int f = 0; f < field_count; ++f) {
        if (static_cast<int>(fields[f].field) != f) return false;
    }
    return true;
}
static_assert(rows_in_field_order(), "a field's row is its index");

const FieldRow& row_of(Field field) { return fields[static_cast<int>(field)]; }

// Start column headers that say the starts are offsets from the race start.
bool offset_header(const std::string& key) {
    // These words also stand among the names of Field::start. A new word for an offset belongs in
    // both places: there to have the column found, here to have its times read as offsets.
    return key == "odstup" || key == "offset" || key == "startoffset" || key == "startovniodstup";
}

bool listed(const char* const* words, const std::string& key) {
    for (const char* const* word = words; *word != nullptr; ++word) {
        if (key == *word) return true;
    }
    return false;
}

// 3, 2 or 1 as surely as the header names the field; 0 when it does not.
int rank_of(const std::string& key, Field field) {
    // The surest list is asked first, so a word that stood in two lists of a row would get the
    // higher rank.
    const FieldRow& row = row_of(field);
    if (listed(row.names, key)) return 3;
    if (listed(row.words, key)) return 2;
    if (listed(row.hints, key)) return 1;
    return 0;
}

const char* field_word(Field field) { return row_of(field).word; }

// The field's name for --columns.
const char* option_word(Field field) { return row_of(field).option; }

std::string field_at(const Record& record, int column) {
    // A field without a column has index -1, and a row may be shorter than the header. Both give
    // an empty text, so callers can pass a column without checking it first.
    if (column < 0 || static_cast<size_t>(column) >= record.fields.size()) return "";
    return trimmed(record.fields[static_cast<size_t>(column)]);
}

// Catches empty lines as well as rows of delimiters only, such as ;;; at the end of a sheet.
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
    // The test is <= so that an empty text, or the empty item after a trailing comma, is still
    // looked at and refused. When an item is refused, the choices read before it remain in the
    // vector.
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        std::string item =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // The first equals sign divides the item, so a column name may hold further ones:
        // cislo=a=b asks for the column a=b. It cannot hold a comma, which ends the item; such a
        // column can be given by its position.
        size_t equals = item.find('=');
        if (equals == std::string::npos || trimmed(item.substr(equals + 1)).empty()) {
            why = "--columns chce POLE=SLOUPEC, ne \"" + item + "\"";
            return false;
        }
        std::string key = header_key(item.substr(0, equals));
        const FieldRow* found = nullptr;
        std::string known;
        for (const FieldRow& row : fields) {
            if (key == row.option || key == row.option_english) found = &row;
            // The list of known fields is gathered on the way for the message below, which is why
            // the loop does not stop at a match.
            known += std::string(known.empty() ? "" : ", ") + row.option;
        }
        if (found == nullptr) {
            why = "--columns: nezname pole \"" + item.substr(0, equals) + "\" (" + known + ")";
            return false;
        }
        Field field = found->field;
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
    // rfind from position 0 is a test of the prefix alone. The character right after the equals
    // sign is the delimiter, and the rest of that line is dropped with it.
    if (text.rfind("sep=", 0) == 0 && text.size() > 4 && text[4] != '\n' && text[4] != '\r') {
        delimiter = text[4];
        // A hint of another delimiter would split the letters of a name.
        if (delimiter != ';' && delimiter != ',' && delimiter != '\t') {
            size_t end = text.find_first_of("\r\n");
            list.errors.push_back("radek 1: \"" + excerpt(text.substr(0, end)) +
                                  "\" nejmenuje oddelovac, ktery lapo-import cte (strednik, "
                                  "carka, tabulator); smazte ten radek");
            return result;
        }
        size_t end = text.find('\n');
        text = end == std::string::npos ? "" : text.substr(end + 1);
        skipped_lines = 1;
    }
    // Blank lines before the header, taken away at once: a sheet's first
    // row may lie far down.
    size_t blank = 0;
    while (blank < text.size() && (text[blank] == '\n' || text[blank] == '\r')) {
        // Only LF is counted, so a CR LF pair adds one line and not two.
        if (text[blank] == '\n') ++skipped_lines;
        ++blank;
    }
    text.erase(0, blank);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        list.errors.push_back(skipped_lines > 0 && delimiter != 0
                                  ? "radek 1: za radkem \"" +
                                        excerpt(std::string("sep=") + delimiter) +
                                        "\" tabulka nema hlavicku ani zavodniky"
                                  : "tabulka je prazdna, nema hlavicku ani zavodniky");
        return result;
    }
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
    // A reference into records, so the vector must not grow or be reordered from here on. There is
    // a first record because the text was found to hold more than blanks.
    const Record& header = records.front();

    // The header index of each field's column, -1 for none. The choices from --columns are entered
    // first, and the automatic search then fills only the fields they left open. Of two choices
    // for the same field the later one holds.
    int column_of[field_count];
    std::fill(std::begin(column_of), std::end(column_of), -1);
    for (const ColumnChoice& choice : choices) {
        int found = -1;
        // A choice of digits only is a position counted from 1, so 3 means index 2; it is not
        // compared with the headers. Zero, or a position past the last header, is reported as a
        // missing column.
        bool position = !choice.column.empty() &&
                        choice.column.find_first_not_of("0123456789") == std::string::npos;
        if (position) {
            long at = std::strtol(choice.column.c_str(), nullptr, 10);
            if (at >= 1 && static_cast<size_t>(at) <= header.fields.size())
                found = static_cast<int>(at - 1);
        } else {
            // The first header with the same key wins when several are alike; a position can pick
            // one of the others.
            for (size_t k = 0; k < header.fields.size() && found < 0; ++k) {
                if (header_key(header.fields[k]) == header_key(choice.column))
                    found = static_cast<int>(k);
            }
        }
        if (found < 0) {
            list.errors.push_back("--columns: sloupec \"" + excerpt(choice.column) +
                                  "\" v hlavicce neni");
            result.wrong_use = true;
            return result;
        }
        column_of[static_cast<int>(choice.field)] = found;
    }
    // Kept apart from column_of, which cannot tell a column the operator chose from one found by
    // its header. The search below and the rule for plain names both need the difference.
    bool chosen[field_count] = {};
    for (const ColumnChoice& choice : choices) chosen[static_cast<int>(choice.field)] = true;
    // Each field takes the column whose header names it best; two equally
    // good ones are the operator's to choose.
    int rank_chosen[field_count] = {};
    for (int f = 0; f < field_count; ++f) {
        if (chosen[f]) continue;
        std::vector<int> best;
        for (size_t k = 0; k < header.fields.size(); ++k) {
            bool taken = false;
            // A column given to some field by --columns is not offered to the other fields, even
            // when its header names them.
            for (const ColumnChoice& choice : choices)
                taken = taken || column_of[static_cast<int>(choice.field)] == static_cast<int>(k);
            int rank = taken ? 0 : rank_of(header_key(header.fields[k]), static_cast<Field>(f));
            // Keeps just the columns of the highest rank seen so far. With Cas before Start, Cas
            // enters with rank 1 and is cleared when Start comes with rank 3; in the other order
            // Cas is passed over. Two headers of equal rank, such as Bib and St. cislo, both stay
            // and lead to the error below.
            if (rank == 0 || rank < rank_chosen[f]) continue;
            if (rank > rank_chosen[f]) best.clear();
            rank_chosen[f] = rank;
            best.push_back(static_cast<int>(k));
        }
        if (best.size() > 1) {
            const Field field = static_cast<Field>(f);
            list.errors.push_back(
                "radek " + std::to_string(header.line) + ": sloupce \"" +
                excerpt(trimmed(header.fields[static_cast<size_t>(best[0])])) + "\" a \"" +
                excerpt(trimmed(header.fields[static_cast<size_t>(best[1])])) +
                "\" mohou byt oba " + field_word(field) + "; ktery to je, urci --columns " +
                option_word(field) + "=SLOUPEC");
            result.wrong_use = true;
            return result;
        }
        if (!best.empty()) column_of[f] = best[0];
    }
    // "Prijmeni" beside "Jmeno": then jmeno is the first name; "Name"
    // beside "Vorname", the surname. A full name stays one.
    int& name = column_of[static_cast<int>(Field::name)];
    int& surname = column_of[static_cast<int>(Field::surname)];
    int& first = column_of[static_cast<int>(Field::first_name)];
    // Rank 3 is a header that says full name, such as Cele jmeno, and a column chosen by --columns
    // is taken at its word; neither is moved. With Jmeno;Prijmeni the name has rank 2 at index 0,
    // so first becomes 0 and name -1.
    bool plain_name = name >= 0 && !chosen[static_cast<int>(Field::name)] &&
                      rank_chosen[static_cast<int>(Field::name)] < 3;
    if (plain_name && surname >= 0 && first < 0) {
        first = name;
        name = -1;
    } else if (plain_name && first >= 0 && surname < 0) {
        surname = name;
        name = -1;
    }
    std::string found_text;
    for (int f = 0; f < field_count; ++f) {
        if (column_of[f] < 0) continue;
        if (!found_text.empty()) found_text += ", ";
        found_text += std::string(field_word(static_cast<Field>(f))) + " = \"" +
                      excerpt(trimmed(header.fields[static_cast<size_t>(column_of[f])])) + "\"";
    }
    list.notes.push_back("sloupce: " + (found_text.empty() ? std::string("zadne") : found_text));
    // A missing number, name or category column is only a warning: reading goes on and those texts
    // stay empty.
    if (column_of[static_cast<int>(Field::number)] < 0) {
        list.warnings.push_back(
            "v hlavicce neni sloupec cisla (cislo, st. cislo, bib, number); "
            "jiny nazev urci --columns cislo=SLOUPEC");
    }
    // Tested after the moves above, where name may have become -1 although its column is in use as
    // a surname or first name.
    if (name < 0 && surname < 0 && first < 0) {
        list.warnings.push_back(
            "v hlavicce neni sloupec jmena (jmeno, prijmeni, name, surname); "
            "startovni listina bude bez jmen");
    }
    int category = column_of[static_cast<int>(Field::category)];
    if (category < 0) {
        list.warnings.push_back(
            "v hlavicce neni sloupec kategorie (kategorie, kat., category, class, age group, "
            "klasse, altersklasse); jiny nazev urci --columns kategorie=SLOUPEC, jinak budou "
            "zavodnici bez kategorie");
    }
    int start = column_of[static_cast<int>(Field::start)];
    list.has_start_column = start >= 0;
    if (start >= 0) {
        list.start_header = trimmed(header.fields[static_cast<size_t>(start)]);
        // The header decides this also when the column was chosen by --columns, so start=3 on a
        // column headed Odstup still marks the starts as offsets.
        if (offset_header(header_key(list.start_header)))
            list.start_header_format = StartFormat::offset;
    }
    int number = column_of[static_cast<int>(Field::number)];
    const int club = column_of[static_cast<int>(Field::club)];
    const int club_id = column_of[static_cast<int>(Field::club_id)];
    const int person_id = column_of[static_cast<int>(Field::person_id)];
    const int nationality = column_of[static_cast<int>(Field::nationality)];
    // The header's own wording is kept as the type of the id, and it is set below only for
    // entrants that have an id.
    const std::string id_type =
        person_id >= 0 ? trimmed(header.fields[static_cast<size_t>(person_id)]) : "";

    for (size_t r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        if (blank_record(record)) continue;
        SourceEntrant entrant;
        entrant.row = record.line;
        entrant.number = field_at(record, number);
        // A full name column goes before separate ones: when it is there, surname and first name
        // columns are not read and family and given stay unset.
        if (name >= 0) {
            entrant.name = field_at(record, name);
        } else {
            std::string family = field_at(record, surname);
            std::string given = field_at(record, first);
            // With one part missing the other stands alone without a stray blank; with both
            // missing the name is empty. Otherwise the family name comes first.
            entrant.name = family.empty() ? given : given.empty() ? family : family + " " + given;
            entrant.family = family;
            entrant.given = given;
        }
        entrant.category = field_at(record, category);
        entrant.club = field_at(record, club);
        entrant.club_id = field_at(record, club_id);
        entrant.person_id = field_at(record, person_id);
        if (!entrant.person_id.empty()) entrant.person_id_type = id_type;
        entrant.nationality = field_at(record, nationality);
        // Without a start column the entrant's start keeps its default; has_start_column tells
        // that case from a column whose cell is empty, which is still passed to the parser.
        if (start >= 0) entrant.start = parse_start_text(field_at(record, start));
        list.entrants.push_back(entrant);
    }
    // Set only here, so the early returns above leave the result unusable. A table with a header
    // and no entrants does get here, with an empty list.
    result.usable = true;
    return result;
}
