// The entries file lapo.ent beside lapo.sls: what the start list has no
// field for, for each start number, in UTF-8. A line of text a field,
// tab-separated, under a version line, a source line and a header line;
// docs/entries-format.md describes it. lapo itself never reads it.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* entries_file_name = "lapo.ent";

struct EntryRecord {
    int number = -1;        // lapo's start number, 0..99
    std::string bib;        // the number as the source has it (101 where lapo has 1)
    std::string list_name;  // the name as lapo-import wrote it into lapo.sls
    std::string name;       // the whole name as the source has it
    std::string family;     // where the source tells the name's parts apart
    std::string given;
    std::string category;
    std::string club;
    std::string club_id;
    std::string club_country;
    std::string nationality;
    std::string person_id;
    std::string person_id_type;  // an IOF id's type, a table's column header
};

struct EntriesFile {
    std::string source;  // the file the list came from, and its kind
    std::string time;    // when it was imported, YYYY-MM-DD HH:MM
    std::vector<EntryRecord> entries;
};

std::string entries_text(const EntriesFile& file);

// False with why (naming the line) when text is no entries file of a
// version this reader knows.
bool read_entries(const std::string& text, EntriesFile& file, std::string& why);

// An entry belongs to the start list's entrant of its number only while
// that entrant's name is the one lapo-import wrote; a list edited by hand
// since gives other names, and the entry is not that entrant's any more.
bool entry_matches(const EntryRecord& entry, int number, const std::string& list_name_utf8);
