// A spreadsheet's start list saved as CSV or tab-separated text: the
// delimiter found from the header line, fields quoted as RFC 4180 has it,
// and the columns found by their headers.
#pragma once

#include <string>
#include <vector>

#include "import/source_list.hpp"

// The fields of a start list, as --columns names them.
enum class Field {
    number,
    name,
    surname,
    first_name,
    category,
    start,
    club,
    club_id,
    person_id,
    nationality,
};

struct ColumnChoice {
    Field field;
    std::string column;  // a header as written, or the column's position from 1
};

// Parses "cislo=Bib,jmeno=3"; false with why when a key is unknown.
bool parse_column_choices(const std::string& text, std::vector<ColumnChoice>& choices,
                          std::string& why);

struct TableResult {
    bool usable = false;     // false: the table is no start list (why is in the list's errors)
    bool wrong_use = false;  // a column named by --columns is not there
    SourceList list;
};

// text is UTF-8 without a byte-order mark.
TableResult read_table(const std::string& text, const std::vector<ColumnChoice>& choices);
