// Writing and reading lapo.ent.
#include "headless/entries_file.hpp"

#include <cstddef>
#include <iterator>

namespace {

// Turns an EntriesFile into the tab-separated text of lapo.ent and back. Writer and reader share
// the column table, field_of and the pair of escaping functions, so a column's position means the
// same field in both directions. Reading splits the text into lines, checks version, source and
// header in that order, then takes one entry from each line that is not blank. The first fault
// ends the reading, with its line number in why.
const char* const version_line = "lapo.ent 1";

// The columns, in the file's order.
constexpr const char* columns[] = {
    "cislo",    "startovni_cislo", "jmeno_v_listine", "jmeno",     "prijmeni",
    "krestni",  "kategorie",       "oddil",           "id_oddilu", "stat_oddilu",
    "narodnost", "id",             "typ_id",
};
constexpr size_t column_count = std::size(columns);

// Column 0 is null because the number is an int, so callers start at column 1 and handle the
// number themselves. The assertion compares only the counts: the order here must be kept equal to
// that of columns.
std::string* field_of(EntryRecord& e, size_t column) {
    std::string* fields[] = {nullptr,          &e.bib,         &e.list_name, &e.name,
                             &e.family,        &e.given,       &e.category,  &e.club,
                             &e.club_id,       &e.club_country, &e.nationality, &e.person_id,
                             &e.person_id_type};
    static_assert(std::size(fields) == column_count, "a field for each column");
    return fields[column];
}

// A tab, a line break and the backslash are written as \t, \n, \r, \\.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

// Undoes escaped. A single backslash at the end, or an unknown letter after one, gives false, with
// out holding the part decoded so far.
bool unescaped(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

// Empty fields are kept, so n tabs give n + 1 parts and the caller can check the count against the
// columns. An empty line gives one empty part.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t tab = line.find('\t', from);
        parts.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
        if (tab == std::string::npos) return parts;
        from = tab + 1;
    }
}

}  // namespace

std::string entries_text(const EntriesFile& file) {
    std::string text = std::string(version_line) + "\n";
    text += "zdroj\t" + escaped(file.source) + "\t" + escaped(file.time) + "\n";
    for (size_t c = 0; c < column_count; ++c) text += (c == 0 ? "" : "\t") + std::string(columns[c]);
    text += "\n";
    // A copy, because field_of takes an entry it may change.
    for (EntryRecord entry : file.entries) {
        text += std::to_string(entry.number);
        for (size_t c = 1; c < column_count; ++c) text += "\t" + escaped(*field_of(entry, c));
        text += "\n";
    }
    return text;
}

// file is emptied first and filled as the lines pass, so after false it may still hold the entries
// before the fault. why is set only on failure.
bool read_entries(const std::string& text, EntriesFile& file, std::string& why) {
    file = EntriesFile{};
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? end : end - from);
        // The writer puts a CR inside a field as a backslash and r, so a raw one here is taken as
        // half of a CR LF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    // Only the prefix is tested here: "lapo.ent 2" gets past it and is then refused as another
    // version.
    if (lines.empty() || lines[0].rfind("lapo.ent ", 0) != 0) {
        why = "radek 1: neni soubor lapo.ent (chybi \"lapo.ent 1\")";
        return false;
    }
    if (lines[0] != version_line) {
        why = "radek 1: \"" + lines[0] + "\" je jina verze souboru lapo.ent nez 1";
        return false;
    }
    std::vector<std::string> source = lines.size() > 1 ? split_tabs(lines[1]) : std::vector<std::string>{};
    if (source.size() != 3 || source[0] != "zdroj" || !unescaped(source[1], file.source) ||
        !unescaped(source[2], file.time)) {
        why = "radek 2: chybi \"zdroj\", soubor a cas importu";
        return false;
    }
    std::vector<std::string> header = lines.size() > 2 ? split_tabs(lines[2]) : std::vector<std::string>{};
    bool header_ok = header.size() == column_count;
    for (size_t c = 0; header_ok && c < column_count; ++c) header_ok = header[c] == columns[c];
    if (!header_ok) {
        why = "radek 3: hlavicka neni ta verze 1";
        return false;
    }
    for (size_t l = 3; l < lines.size(); ++l) {
        if (lines[l].empty()) continue;
        const std::string where = "radek " + std::to_string(l + 1) + ": ";
        std::vector<std::string> parts = split_tabs(lines[l]);
        if (parts.size() != column_count) {
            why = where + std::to_string(parts.size()) + " poli misto " + std::to_string(column_count);
            return false;
        }
        EntryRecord entry;
        const std::string& number = parts[0];
        // At most two digits get through, so std::stoi cannot throw and the value stays within 0
        // to 99. "07" and "7" both become 7 and clash in the duplicate check below.
        if (number.empty() || number.size() > 2 ||
            number.find_first_not_of("0123456789") != std::string::npos) {
            why = where + "cislo \"" + number + "\" neni 0 az 99";
            return false;
        }
        entry.number = std::stoi(number);
        for (size_t c = 1; c < column_count; ++c) {
            if (!unescaped(parts[c], *field_of(entry, c))) {
                why = where + "pole " + columns[c] + " ma chybne \\";
                return false;
            }
        }
        for (const EntryRecord& other : file.entries) {
            if (other.number == entry.number) {
                why = where + "cislo " + number + " je v souboru podruhe";
                return false;
            }
        }
        file.entries.push_back(entry);
    }
    return true;
}

bool entry_matches(const EntryRecord& entry, int number, const std::string& list_name_utf8) {
    return entry.number == number && entry.list_name == list_name_utf8;
}
