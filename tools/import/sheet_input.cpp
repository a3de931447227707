// Reading the first sheet of a workbook.
#include "import/sheet_input.hpp"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/cp852.hpp"
#include "import/cell_format.hpp"
#include "import/input_encoding.hpp"
#include "import/source_list.hpp"
#include "import/xml_document.hpp"
#include "import/zip_archive.hpp"

namespace {

// The sheet's text is held to what lapo-import reads of a CSV, and so is
// each part of the archive once inflated.
constexpr size_t text_limit = 16u << 20;
// Rows and columns count from 1, so both limits are themselves valid positions.
constexpr int64_t row_limit = 1048576;  // what Excel and LibreOffice have
constexpr int64_t column_limit = 16384;
// A registration of five thousand rows of twenty columns; a start list
// has a few hundred cells.
constexpr size_t cell_limit = 100000;

// Put straight after a reason, so the reasons it follows end without punctuation.
const char* const way_out = "; ulozte ho jako CSV (UTF-8)";
// The numbers repeat cell_limit and text_limit in words; change them together.
const char* const too_big_text = "list ma vic nez 100000 bunek nebo 16 MiB textu";

// The cells of a sheet by row and column, from 1; empty cells are not kept.
struct Sheet {
    // The ordered maps matter: table_text walks them once and fills the gaps between neighbouring
    // keys, which works only if rows and columns come in ascending order.
    std::map<int64_t, std::map<int64_t, std::string>> rows;
    size_t bytes = 0;  // of all cells, to stop at the limits
    size_t cells = 0;
    bool too_big = false;
};

// Empty cells and positions outside the sheet are dropped without an error. Each kept cell is
// charged one byte more than its text, for its delimiter. The totals only grow, so once too_big is
// set no later cell gets in. A second text for the same position replaces the first, though both
// are counted.
void put_cell(Sheet& sheet, int64_t row, int64_t column, const std::string& text) {
    if (text.empty() || row < 1 || row > row_limit || column < 1 || column > column_limit) return;
    sheet.bytes += text.size() + 1;
    if (sheet.bytes > text_limit || ++sheet.cells > cell_limit) {
        sheet.too_big = true;
        return;
    }
    sheet.rows[row][column] = text;
}

// A cell in the table's text: a line break or another control character
// becomes a blank (a row is one line, so the rows of the messages are the
// sheet's), and a cell that holds a tab or a quote, or could be taken for
// Excel's "sep=" line or for the start of XML, is quoted.
std::string field_text(const std::string& cell, bool first) {
    // A quote inside the cell is doubled and forces quoting, so a"b becomes "a""b". A tab is kept
    // but quoted. A line break inside a cell turns into blanks, CR LF into two of them.
    std::string text;
    size_t lead = cell.find_first_not_of(" \t\r\n");
    bool quote =
        (first && cell.rfind("sep=", 0) == 0) || (lead != std::string::npos && cell[lead] == '<');
    for (char c : cell) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) c = ' ';
        quote = quote || c == '\t' || c == '"';
        text += c;
        if (c == '"') text += '"';
    }
    return quote ? "\"" + text + "\"" : text;
}

// Writes the cells as tab-separated lines and turns gaps into empty lines and empty fields, so a
// row keeps its number. With A1 = x, C1 = y and B3 = z the text is x, two tabs, y, a line end, an
// empty line, a tab, z and a line end. False means the text would pass the limit.
bool table_text(const Sheet& sheet, std::string& text) {
    text.clear();
    int64_t line = 1;
    bool header = true;
    for (const auto& [row, cells] : sheet.rows) {
        // line is the number of the next line to write and the keys ascend, so the difference is
        // not negative. The gap is measured before it is appended, since one cell far down the
        // sheet can ask for a million line ends.
        if (static_cast<size_t>(row - line) > text_limit - text.size()) return false;
        text.append(static_cast<size_t>(row - line), '\n');
        line = row;
        int64_t column = 1;
        for (const auto& [at, cell] : cells) {
            if (static_cast<size_t>(at - column) > text_limit - text.size()) return false;
            text.append(static_cast<size_t>(at - column), '\t');
            column = at;
            // Only the very first field of the text could pass for a "sep=" line, hence the test
            // for the first kept row and column 1.
            text += field_text(cell, row == sheet.rows.begin()->first && at == 1);
        }
        // A header of one column still says that its delimiter is the tab.
        if (header && cells.size() == 1) text += '\t';
        header = false;
        text += '\n';
        ++line;
        if (text.size() > text_limit) return false;
    }
    return true;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Takes digits only, so a sign, a blank or a decimal point is refused. Twelve digits fit easily in
// 64 bits, so strtoll cannot overflow. On false, value keeps what the caller put there, and
// paragraph_text relies on that for its default of 1.
bool whole(const std::string& text, int64_t& value) {
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

bool number_of(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The number has to reach the end of the text, so "12 kg" is refused and not read as 12.
    return end != nullptr && *end == 0;
}

// ---- XLSX

struct Package {
    // Borrowed, not copied: the workbook's bytes must outlive the package, because read_part
    // inflates each part from them when it is asked for.
    const std::string* bytes = nullptr;
    ZipArchive archive;
};

// A part of the package read as XML; false with why when it is missing or
// cannot be read.
bool read_part(const Package& package, const std::string& name, XmlDocument& xml,
               std::string& why) {
    const ZipEntry* entry = find_zip_entry(package.archive, name);
    if (entry == nullptr) {
        why = "chybi v nem " + message_text(name, 80);
        return false;
    }
    std::string bytes;
    // On failure why comes back holding the bare reason, and the next line wraps it with the name
    // of the part.
    if (!zip_entry_bytes(*package.bytes, *entry, text_limit, bytes, why)) {
        why = "soubor " + message_text(name, 80) + " v archivu " + why;
        return false;
    }
    xml = read_xml(bytes, "", name.c_str());
    if (xml.document == nullptr) {
        why = message_text(name, 80) + ": " + xml.error;
        return false;
    }
    return true;
}

// Package names: "/xl/x.xml" from the root, "worksheets/s.xml" from the
// folder of the part that names it, with "..".
std::string part_name(const std::string& folder, const std::string& target) {
    // Empty parts and "." are dropped, and ".." takes away the part before it; at the root it has
    // nothing to take. From the folder "xl/", the target "../docProps/app.xml" gives
    // docProps/app.xml.
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        std::string part =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    std::string name;
    for (const std::string& part : parts) name += (name.empty() ? "" : "/") + part;
    return name;
}

// The slash stays on the result, so a name can be joined directly; a part at the root has the
// folder "".
std::string folder_of(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

struct Relationship {
    std::string id, type, target;  // target as a package name
};

// The links of a part lie in a _rels folder beside it: xl/workbook.xml has
// xl/_rels/workbook.xml.rels, and the package itself, named "", has _rels/.rels. A part that is
// missing or unreadable gives an empty list, not an error, so callers have to cope with finding
// nothing.
std::vector<Relationship> relationships(const Package& package, const std::string& of_part) {
    std::vector<Relationship> found;
    std::string folder = folder_of(of_part);
    std::string name = folder + "_rels/" + of_part.substr(folder.size()) + ".rels";
    XmlDocument xml;
    std::string why;
    if (!read_part(package, name, xml, why)) return found;
    const xmlNode* root = xmlDocGetRootElement(xml.document);
    for (const xmlNode* r = root != nullptr ? root->children : nullptr; r != nullptr; r = r->next) {
        if (!xml_named(r, "Relationship")) continue;
        // An external target is an address outside the archive and cannot be looked up as a part
        // name.
        if (lower(xml_attribute(r, "TargetMode")) == "external") continue;
        found.push_back(Relationship{xml_attribute(r, "Id"), xml_attribute(r, "Type"),
                                     part_name(folder, xml_attribute(r, "Target"))});
    }
    return found;
}

// Only the end of the type is compared, because the transitional and strict forms of the format
// put different addresses before the same last word. The result points into the vector passed in,
// so that vector has to outlive it.
const Relationship* of_type(const std::vector<Relationship>& all, const char* type_end) {
    std::string end = type_end;
    for (const Relationship& r : all) {
        if (r.type.size() >= end.size() &&
            r.type.compare(r.type.size() - end.size(), end.size(), end) == 0)
            return &r;
    }
    return nullptr;
}

// "_x000D_" in a workbook's text is the character U+000D.
std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The test at i + 6 makes sure the closing underscore is there before the four hex digits
        // are read. Decoded characters are not scanned again, so "_x005F_x000D_" gives the plain
        // text "_x000D_", which is how a workbook writes such a text literally.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 4])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 5]))) {
            uint32_t c =
                static_cast<uint32_t>(std::strtoul(text.substr(i + 2, 4).c_str(), nullptr, 16));
            // Surrogates and NUL stand for nothing a name holds.
            if (c != 0 && (c < 0xD800 || c > 0xDFFF)) out += utf8_of(c);
            // Six here and one from the loop step over the seven characters of the escape.
            i += 6;
            continue;
        }
        out += text[i];
    }
    return out;
}

// A string item: its text, or its runs of rich text, without the
// phonetic runs.
std::string string_item(const xmlNode* item) {
    // Reads only the t children and the t inside each r, so the phonetic text in rPh elements is
    // not added to a name.
    std::string text;
    for (const xmlNode* c = item != nullptr ? item->children : nullptr; c != nullptr; c = c->next) {
        if (xml_named(c, "t")) text += xml_own_text(c);
        if (xml_named(c, "r")) text += xml_own_text(xml_child(c, "t"));
    }
    return unescaped(text);
}

// "BC12": column 55; 0 when it is no cell reference.
int64_t column_of_reference(const std::string& reference) {
    // Letters are digits in base 26 with A as 1: for BC, B gives 2, then 2 * 26 + 3 = 55. Stopping
    // above column_limit, as XFE does with 16385, also keeps a long run of letters from
    // overflowing.
    int64_t column = 0;
    size_t i = 0;
    while (i < reference.size() && std::isalpha(static_cast<unsigned char>(reference[i]))) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(reference[i])) - 'A' + 1);
        if (column > column_limit) return 0;
        ++i;
    }
    return i == 0 ? 0 : column;
}

// Follows the links from the package to the workbook, and from there to the sheet, the shared
// strings and the styles. Strings and styles are loaded before the cells, because a cell names
// both only by index. The cells then go through put_cell into a Sheet, and table_text turns that
// into the result.
SheetResult read_xlsx(const Package& package) {
    SheetResult result;
    result.format = "XLSX";
    auto fail = [&](const std::string& why) {
        result.error = "sesit XLSX nejde precist: " + why + way_out;
        return result;
    };
    std::vector<Relationship> package_links = relationships(package, "");
    const Relationship* main = of_type(package_links, "/officeDocument");
    // A package without a usable main link is still tried at the customary name.
    std::string workbook_name = main != nullptr ? main->target : "xl/workbook.xml";
    // Lowering keeps the length, so the size of workbook_name is also right for the lowered copy.
    if (lower(workbook_name).size() > 4 &&
        lower(workbook_name).compare(workbook_name.size() - 4, 4, ".bin") == 0) {
        result.error =
            "sesit Excelu v binarnim formatu XLSB lapo-import necte" + std::string(way_out);
        return result;
    }
    XmlDocument workbook;
    std::string why;
    if (!read_part(package, workbook_name, workbook, why)) return fail(why);
    // Nodes belong to their document: book and first are good only while workbook lives, so it
    // stays in scope to the end.
    const xmlNode* book = xmlDocGetRootElement(workbook.document);
    bool date1904 = false;
    if (const xmlNode* properties = xml_child(book, "workbookPr")) {
        std::string value = lower(xml_attribute(properties, "date1904"));
        date1904 = value == "1" || value == "true";
    }
    const xmlNode* first = nullptr;
    int sheets = 0;
    // The first sheet in the workbook's own order is taken, with no look at whether it is hidden;
    // the others are only counted for the note.
    for (const xmlNode* s = xml_child(xml_child(book, "sheets"), "sheet"); s != nullptr;
         s = s->next) {
        if (!xml_named(s, "sheet")) continue;
        if (first == nullptr) first = s;
        ++sheets;
    }
    if (first == nullptr) return fail("sesit nema zadny list");
    std::vector<Relationship> links = relationships(package, workbook_name);
    std::string sheet_name;
    // The sheet element holds no file name, only the id of a link, so its part is found among the
    // workbook's links.
    for (const Relationship& r : links) {
        if (r.id == xml_attribute(first, "id")) sheet_name = r.target;
    }
    if (sheet_name.empty()) return fail("prvni list nema v sesitu svuj soubor");
    std::string title = xml_attribute(first, "name");
    result.note = "sesit XLSX, list \"" + message_text(title, 80) + "\"" +
                  (sheets > 1 ? " (prvni z " + std::to_string(sheets) + ")" : "");

    std::vector<std::string> strings;
    if (const Relationship* shared = of_type(links, "/sharedStrings")) {
        XmlDocument xml;
        if (!read_part(package, shared->target, xml, why)) return fail(why);
        const xmlNode* root = xmlDocGetRootElement(xml.document);
        for (const xmlNode* si = root != nullptr ? root->children : nullptr; si != nullptr;
             si = si->next) {
            // An item with no text is pushed as well. Cells refer to strings by position, and
            // skipping one would shift all that follow.
            if (xml_named(si, "si")) strings.push_back(string_item(si));
        }
    }
    // The number format of each cell style.
    std::vector<std::string> style_formats;
    if (const Relationship* styles = of_type(links, "/styles")) {
        XmlDocument xml;
        if (!read_part(package, styles->target, xml, why)) return fail(why);
        const xmlNode* root = xmlDocGetRootElement(xml.document);
        // Formats defined in the workbook are collected first, because the cell styles below refer
        // to them by number and a custom code wins over the built-in one with the same number.
        std::map<int64_t, std::string> custom;
        for (const xmlNode* f = xml_child(xml_child(root, "numFmts"), "numFmt"); f != nullptr;
             f = f->next) {
            int64_t id = 0;
            if (xml_named(f, "numFmt") && whole(xml_attribute(f, "numFmtId"), id))
                custom[id] = xml_attribute(f, "formatCode");
        }
        for (const xmlNode* xf = xml_child(xml_child(root, "cellXfs"), "xf"); xf != nullptr;
             xf = xf->next) {
            if (!xml_named(xf, "xf")) continue;
            int64_t id = 0;
            std::string code;
            if (whole(xml_attribute(xf, "numFmtId"), id))
                code = custom.count(id) != 0 ? custom[id]
                                             : builtin_number_format(static_cast<int>(id));
            // Pushed even when the code is empty, since a cell's s attribute is a position in this
            // list.
            style_formats.push_back(code);
        }
    }

    XmlDocument worksheet;
    if (!read_part(package, sheet_name, worksheet, why)) return fail(why);
    Sheet sheet;
    int64_t row = 0;
    const xmlNode* data = xml_child(xmlDocGetRootElement(worksheet.document), "sheetData");
    for (const xmlNode* r = data != nullptr ? data->children : nullptr; r != nullptr; r = r->next) {
        if (!xml_named(r, "row")) continue;
        int64_t said = 0;
        // The row number is optional in the format. A row without one follows the row before it,
        // so after row 7 it is row 8. Cells work the same way: one without a reference after C4 is
        // taken as column D.
        row = whole(xml_attribute(r, "r"), said) ? said : row + 1;
        int64_t column = 0;
        for (const xmlNode* c = r->children; c != nullptr; c = c->next) {
            if (!xml_named(c, "c")) continue;
            int64_t at = column_of_reference(xml_attribute(c, "r"));
            column = at > 0 ? at : column + 1;
            std::string type = xml_attribute(c, "t");
            std::string value = xml_own_text(xml_child(c, "v"));
            std::string text;
            int64_t index = 0;
            double number = 0;
            if (type == "s") {
                // An index outside the table leaves the text empty, and put_cell then drops the
                // cell.
                if (whole(trimmed(value), index) && static_cast<size_t>(index) < strings.size())
                    text = strings[static_cast<size_t>(index)];
            } else if (type == "inlineStr") {
                text = string_item(xml_child(c, "is"));
            } else if (type == "b") {
                text = value == "1" ? "TRUE" : value.empty() ? "" : "FALSE";
            } else if (type == "str" || type == "e" || type == "d") {
                // A formula's text, an error such as #N/A and an ISO date are already text and are
                // taken as written.
                text = unescaped(value);
            } else if (number_of(trimmed(value), number)) {
                int64_t style = 0;
                std::string code;
                // Without a readable style, or with one past the list, code stays empty.
                if (whole(xml_attribute(c, "s"), style) &&
                    static_cast<size_t>(style) < style_formats.size())
                    code = style_formats[static_cast<size_t>(style)];
                if (is_date_time_format(code))
                    text = formatted_number(date1904 ? number + days_1904_to_1900 : number, code);
                else
                    text = number_text(number);
            } else {
                text = value;
            }
            put_cell(sheet, row, column, text);
        }
    }
    if (sheet.too_big || !table_text(sheet, result.text)) return fail(too_big_text);
    result.ok = true;
    return result;
}

// ---- OpenDocument

// "2026-05-01" or "2026-05-01T10:00:30.5" as a day count.
bool ods_date(const std::string& text, double& days) {
    // Fixed positions carry the parse: in "2026-05-01T10:00:30.5" the hour is at 11, the minute at
    // 14 and the seconds from 17 on. A date alone has 10 characters and stops early. The time adds
    // (10 * 3600 + 30.5) / 86400, about 0.417 of a day. A date with only part of a time is
    // refused.
    int64_t year, month, day;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !whole(text.substr(0, 4), year) ||
        !whole(text.substr(5, 2), month) || !whole(text.substr(8, 2), day) || month < 1 ||
        month > 12 || day < 1 || day > 31)
        return false;
    days = day_count(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    if (text.size() == 10) return true;
    int64_t hour, minute;
    double second = 0;
    if (text.size() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        !whole(text.substr(11, 2), hour) || !whole(text.substr(14, 2), minute))
        return false;
    std::string seconds = text.substr(17);
    // A zone after the seconds is the same for the whole sheet.
    size_t zone = seconds.find_first_of("Z+-");
    if (zone != std::string::npos) seconds.resize(zone);
    // Seconds up to just under 61 are let through, which leaves room for a leap second.
    if (!number_of(seconds, second) || hour > 23 || minute > 59 || second < 0 || second >= 61)
        return false;
    days += (static_cast<double>(hour * 3600 + minute * 60) + second) / 86400.0;
    return true;
}

// An ISO 8601 duration, "PT10H00M00S" or "-P1DT2H", in days.
bool ods_duration(const std::string& text, double& days) {
    // Each pass takes one number and its unit and adds it up in seconds. "PT10H30M" gives 36000 +
    // 1800 = 37800, which is 0.4375 of a day; "-P1DT2H" gives -93600 seconds, about -1.083.
    size_t i = 0;
    bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    if (i >= text.size() || text[i] != 'P') return false;
    ++i;
    double seconds = 0;
    bool in_time = false, any = false;
    while (i < text.size()) {
        if (text[i] == 'T') {
            in_time = true;
            ++i;
            continue;
        }
        size_t from = i;
        while (i < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
            ++i;
        double value = 0;
        if (i == from || i >= text.size() || i - from > 20 ||
            !number_of(text.substr(from, i - from), value))
            return false;
        char unit = text[i++];
        // Days count only before the T and hours, minutes and seconds only after it. An M before
        // the T would be months, which have no fixed length, so it is refused, as are years.
        if (unit == 'D' && !in_time)
            seconds += value * 86400;
        else if (unit == 'H' && in_time)
            seconds += value * 3600;
        else if (unit == 'M' && in_time)
            seconds += value * 60;
        else if (unit == 'S' && in_time)
            seconds += value;
        else
            return false;
        any = true;
    }
    days = (negative ? -seconds : seconds) / 86400.0;
    // A duration without a single number, such as "PT", is no value.
    return any;
}

// The text of a cell's paragraphs, joined by blanks; notes left out.
void paragraph_text(const xmlNode* node, std::string& text) {
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content != nullptr) text += reinterpret_cast<const char*>(c->content);
        } else if (xml_named(c, "s")) {
            int64_t count = 1;
            // A missing count leaves the 1 in place, as whole does not touch it on failure. The
            // cap of 100 keeps a huge count from filling memory with blanks.
            whole(xml_attribute(c, "c"), count);
            text.append(static_cast<size_t>(count < 1 ? 1 : count > 100 ? 100 : count), ' ');
        } else if (xml_named(c, "tab") || xml_named(c, "line-break")) {
            text += ' ';
        } else if (c->type == XML_ELEMENT_NODE && !xml_named(c, "annotation") &&
                   !xml_named(c, "note")) {
            // Other elements, such as spans and links, only wrap text, so their contents are read
            // in place.
            paragraph_text(c, text);
        }
    }
}

// Only direct p and h children are read, so an annotation's own paragraphs do not get into the
// cell's text.
std::string cell_paragraphs(const xmlNode* cell) {
    std::string text;
    for (const xmlNode* c = cell->children; c != nullptr; c = c->next) {
        if (!xml_named(c, "p") && !xml_named(c, "h")) continue;
        if (!text.empty()) text += ' ';
        paragraph_text(c, text);
    }
    return text;
}

// The data styles of dates and times as format codes, and the data style
// of each cell style.
struct OdsStyles {
    // Three maps keyed by style name: data style to format code, cell style to data style, and
    // cell style to parent. style_code joins them into one lookup.
    std::map<std::string, std::string> codes;
    std::map<std::string, std::string> data_style;
    std::map<std::string, std::string> parent;
};

// Builds a spreadsheet format code from the child elements in their order, so that ODS dates go
// through the same formatting as XLSX ones. Long hours, the text ":" and long minutes give
// hh":"mm.
std::string ods_code(const xmlNode* style) {
    bool elapsed = xml_attribute(style, "truncate-on-overflow") == "false";
    bool first_time = true;
    std::string code;
    for (const xmlNode* c = style->children; c != nullptr; c = c->next) {
        bool long_style = xml_attribute(c, "style") == "long";
        std::string part;
        if (xml_named(c, "day"))
            part = long_style ? "dd" : "d";
        else if (xml_named(c, "month"))
            part = xml_attribute(c, "textual") == "true" ? (long_style ? "mmmm" : "mmm")
                                                         : (long_style ? "mm" : "m");
        else if (xml_named(c, "year"))
            part = long_style ? "yyyy" : "yy";
        else if (xml_named(c, "day-of-week"))
            part = long_style ? "dddd" : "ddd";
        else if (xml_named(c, "am-pm"))
            part = "AM/PM";
        else if (xml_named(c, "text")) {
            for (char ch : xml_own_text(c)) {
                // Literal text is wrapped in quotes below, and a quote inside it would end the
                // literal early, so it is left out.
                if (ch != '"') part += ch;
            }
            part = "\"" + part + "\"";
        } else if (xml_named(c, "hours") || xml_named(c, "minutes") || xml_named(c, "seconds")) {
            char letter = xml_named(c, "hours") ? 'h' : xml_named(c, "minutes") ? 'm' : 's';
            part = std::string(long_style ? 2 : 1, letter);
            // Only the first time unit is bracketed, because it alone takes the overflow: with
            // truncate-on-overflow set to false, 26 hours under [hh] stay 26.
            if (elapsed && first_time) part = "[" + part + "]";
            first_time = false;
            int64_t places = 0;
            if (letter == 's' && whole(xml_attribute(c, "decimal-places"), places) && places > 0)
                part += "." + std::string(static_cast<size_t>(places > 3 ? 3 : places), '0');
        }
        code += part;
    }
    return code;
}

// Run for styles.xml first and for the content after it, so where both give an entry for the same
// name, the one from the content stays. The depth limit bounds the recursion on nested style
// containers.
void collect_styles(const xmlNode* node, OdsStyles& styles, int depth) {
    for (const xmlNode* c = node->children; c != nullptr && depth < 4; c = c->next) {
        if (xml_named(c, "date-style") || xml_named(c, "time-style")) {
            styles.codes[xml_attribute(c, "name")] = ods_code(c);
        } else if (xml_named(c, "style")) {
            std::string name = xml_attribute(c, "name");
            std::string data = xml_attribute(c, "data-style-name");
            if (!data.empty()) styles.data_style[name] = data;
            std::string parent = xml_attribute(c, "parent-style-name");
            if (!parent.empty()) styles.parent[name] = parent;
        } else if (xml_named(c, "automatic-styles") || xml_named(c, "styles") ||
                   xml_named(c, "master-styles")) {
            collect_styles(c, styles, depth + 1);
        }
    }
}

// The date or time code of a cell style, through its parents; "" for none.
std::string style_code(const OdsStyles& styles, std::string name) {
    // Eight steps up the parents at most, so styles that name each other as parents cannot loop
    // forever.
    for (int step = 0; step < 8 && !name.empty(); ++step) {
        auto data = styles.data_style.find(name);
        if (data != styles.data_style.end()) {
            auto code = styles.codes.find(data->second);
            // The nearest data style decides. If it is not a date or time style the answer is "",
            // and the parents are not asked.
            return code != styles.codes.end() ? code->second : "";
        }
        auto parent = styles.parent.find(name);
        name = parent != styles.parent.end() ? parent->second : "";
    }
    return "";
}

// The typed attribute comes before the paragraphs, because the paragraphs hold the text as
// displayed, already rounded and in the local form. When the attribute cannot be read, the
// displayed text is still used.
std::string ods_cell(const xmlNode* cell, const OdsStyles& styles, const std::string& style) {
    std::string type = xml_attribute(cell, "value-type");
    double number = 0;
    if (type == "float" || type == "percentage" || type == "currency") {
        if (number_of(xml_attribute(cell, "value"), number)) return number_text(number);
    } else if (type == "date") {
        std::string value = xml_attribute(cell, "date-value");
        if (ods_date(value, number)) {
            std::string code = style_code(styles, style);
            // Without a date code the value itself decides: more than 10 characters means it
            // carries a time, and the time is then written too.
            if (!is_date_time_format(code))
                code = value.size() > 10 ? "yyyy-mm-dd h:mm:ss" : "yyyy-mm-dd";
            return formatted_number(number, code);
        }
    } else if (type == "time") {
        if (ods_duration(xml_attribute(cell, "time-value"), number)) {
            std::string code = style_code(styles, style);
            return formatted_number(number, is_date_time_format(code) ? code : "h:mm:ss");
        }
    } else if (type == "boolean") {
        std::string value = xml_attribute(cell, "boolean-value");
        return value == "true" ? "TRUE" : value == "false" ? "FALSE" : cell_paragraphs(cell);
    }
    std::string text = cell_paragraphs(cell);
    // string-value is only a substitute for a text cell that has no paragraphs.
    if (text.empty() && type == "string") text = xml_attribute(cell, "string-value");
    return text;
}

// The state of one pass through the table. styles and sheet are borrowed from read_ods, and row is
// the last row passed, so it starts at 0.
struct OdsWalk {
    const OdsStyles* styles = nullptr;
    Sheet* sheet = nullptr;
    // A column repeated 3 times with style a, followed by one with style b, is kept as (3, a), (4,
    // b). column_style then takes the first run whose last column is not below the one asked for.
    std::vector<std::pair<int64_t, std::string>> column_styles;  // runs: up to column, style
    int64_t row = 0;
};

std::string column_style(const OdsWalk& walk, int64_t column) {
    for (const auto& [last, style] : walk.column_styles) {
        if (column <= last) return style;
    }
    return "";
}

// An absent, unreadable or zero count means once. The cap also keeps the sums in the callers far
// from overflow.
int64_t repeated(const xmlNode* node, const char* name, int64_t limit) {
    int64_t count = 1;
    if (!whole(xml_attribute(node, name), count) || count < 1) count = 1;
    return count > limit ? limit : count;
}

// Has to finish before ods_rows, because a cell without a style of its own takes its column's
// default from these runs. column is passed by reference, so numbering goes on through nested
// groups.
void ods_columns(const xmlNode* node, OdsWalk& walk, int64_t& column, int depth) {
    for (const xmlNode* c = node->children; c != nullptr && depth < 8; c = c->next) {
        if (xml_named(c, "table-column")) {
            int64_t count = repeated(c, "number-columns-repeated", column_limit);
            column = column + count > column_limit ? column_limit : column + count;
            walk.column_styles.emplace_back(column, xml_attribute(c, "default-cell-style-name"));
        } else if (xml_named(c, "table-columns") || xml_named(c, "table-header-columns") ||
                   xml_named(c, "table-column-group")) {
            ods_columns(c, walk, column, depth + 1);
        }
    }
}

// First expands the row's cells into columns, then writes them once for each repeat of the row.
// With "A" repeated twice, an empty cell repeated three times and "B", the texts land in columns
// 1, 2 and 6.
void ods_row(const xmlNode* row, OdsWalk& walk) {
    int64_t count = repeated(row, "number-rows-repeated", row_limit);
    std::vector<std::pair<int64_t, std::string>> cells;
    int64_t column = 0;
    for (const xmlNode* c = row->children; c != nullptr && column < column_limit; c = c->next) {
        if (!xml_named(c, "table-cell") && !xml_named(c, "covered-table-cell")) continue;
        int64_t times = repeated(c, "number-columns-repeated", column_limit);
        std::string style = xml_attribute(c, "style-name");
        if (style.empty()) style = column_style(walk, column + 1);
        // A cell covered by a merge still takes up its columns, but its text is ignored.
        std::string text = xml_named(c, "table-cell") ? ods_cell(c, *walk.styles, style) : "";
        // Empty cells only move the column on, so the long empty runs that fill a sheet to its
        // edge cost nothing.
        if (text.empty()) {
            column = column + times > column_limit ? column_limit : column + times;
            continue;
        }
        for (int64_t k = 0; k < times && column < column_limit; ++k) {
            ++column;
            cells.emplace_back(column, text);
        }
    }
    for (int64_t k = 0; k < count && walk.row < row_limit; ++k) {
        ++walk.row;
        if (cells.empty()) {
            // The first of the rows is already counted by the increment above. From row 4, ten
            // empty rows go to 5 and then add 9, which makes 14. The sum may pass row_limit, and
            // then the loop condition drops the rows that follow.
            walk.row += count - k - 1;  // empty rows are only counted
            break;
        }
        for (const auto& [at, text] : cells) put_cell(*walk.sheet, walk.row, at, text);
        if (walk.sheet->too_big) return;
    }
}

// Header rows and groups are walked in place, so the numbering in walk.row follows the order in
// the document. The depth limit bounds the recursion on nested groups.
void ods_rows(const xmlNode* node, OdsWalk& walk, int depth) {
    for (const xmlNode* c = node->children; c != nullptr && depth < 8; c = c->next) {
        if (walk.sheet->too_big) return;
        if (xml_named(c, "table-row")) {
            ods_row(c, walk);
        } else if (xml_named(c, "table-rows") || xml_named(c, "table-header-rows") ||
                   xml_named(c, "table-row-group")) {
            ods_rows(c, walk, depth + 1);
        }
    }
}

// content.xml, or the flat file's one document; styles.xml beside it may be null.
SheetResult read_ods(const xmlDoc* content, const xmlDoc* style_part) {
    SheetResult result;
    result.format = "ODS";
    OdsStyles styles;
    // The order matters: collect_styles overwrites, so the content's own styles must come second.
    if (style_part != nullptr) collect_styles(xmlDocGetRootElement(style_part), styles, 0);
    const xmlNode* root = xmlDocGetRootElement(content);
    collect_styles(root, styles, 0);
    const xmlNode* spreadsheet = xml_child(xml_child(root, "body"), "spreadsheet");
    const xmlNode* table = nullptr;
    int tables = 0;
    for (const xmlNode* t = spreadsheet != nullptr ? spreadsheet->children : nullptr; t != nullptr;
         t = t->next) {
        if (!xml_named(t, "table")) continue;
        if (table == nullptr) table = t;
        ++tables;
    }
    if (table == nullptr) {
        result.error = "sesit ODS nejde precist: nema zadny list" + std::string(way_out);
        return result;
    }
    result.note = "sesit ODS, list \"" + message_text(xml_attribute(table, "name"), 80) + "\"" +
                  (tables > 1 ? " (prvni z " + std::to_string(tables) + ")" : "");
    Sheet sheet;
    OdsWalk walk;
    walk.styles = &styles;
    walk.sheet = &sheet;
    int64_t column = 0;
    // column is only the running count for the recursion; what the rows use is walk.column_styles.
    ods_columns(table, walk, column, 0);
    ods_rows(table, walk, 0);
    if (sheet.too_big || !table_text(sheet, result.text)) {
        result.error = "sesit ODS nejde precist: " + std::string(too_big_text) + way_out;
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace

// Decides by the contents alone and takes no file name, so an HTML page saved under an .xls name
// is still found to be HTML.
SheetKind sheet_kind(const std::string& bytes) {
    if (looks_like_zip(bytes)) return SheetKind::zip;
    if (bytes.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0) return SheetKind::binary_xls;
    // Markup, after a byte-order mark and blanks: what its first kilobytes
    // say, without the XML declaration, comments and DOCTYPE lines.
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    if (at >= bytes.size() || bytes[at] != '<') return SheetKind::none;
    // Lowering lets the plain searches below match in either case; only the first 4096 bytes are
    // looked at.
    std::string head = lower(bytes.substr(at, 4096));
    if (starts_with_folded(head, 0, "<!doctype html") || starts_with_folded(head, 0, "<html") ||
        starts_with_folded(head, 0, "<table") || head.find("<html") != std::string::npos)
        return SheetKind::html;
    if (head.find("urn:schemas-microsoft-com:office:spreadsheet") != std::string::npos)
        return SheetKind::excel_xml;
    // The shorter name is also the beginning of <office:document-content and its like, which are
    // single parts of a package. Only the whole flat document is accepted, so any form with the
    // hyphen rules it out.
    if (head.find("<office:document") != std::string::npos &&
        head.find("<office:document-") == std::string::npos)
        return SheetKind::flat_ods;
    return SheetKind::none;
}

// Kinds that cannot be read return at once with advice on what to do instead, and a flat file goes
// straight to read_ods. Only a ZIP leaves the switch, and what it contains then decides between
// ODS, XLSX and a refusal.
SheetResult read_sheet(const std::string& bytes, SheetKind kind) {
    SheetResult result;
    switch (kind) {
    case SheetKind::none: result.error = "neni to sesit" + std::string(way_out); return result;
    case SheetKind::binary_xls:
        result.error =
            "sesit Excelu ve starem formatu XLS (nebo sesit chraneny heslem) "
            "lapo-import necte" +
            std::string(way_out);
        return result;
    case SheetKind::html:
        result.error = "tabulka HTML (webova stranka, i kdyz se jmenuje .xls) lapo-import necte" +
                       std::string(way_out);
        return result;
    case SheetKind::excel_xml:
        result.error = "sesit XML aplikace Excel 2003 lapo-import necte" + std::string(way_out);
        return result;
    case SheetKind::flat_ods: {
        XmlDocument xml = read_xml(bytes, "", "content.fods");
        // read_ods gets only a borrowed pointer, so xml has to stay alive until it returns.
        if (xml.document == nullptr) {
            result.error = "sesit ODS nejde precist: " + xml.error + way_out;
            return result;
        }
        return read_ods(xml.document, nullptr);
    }
    case SheetKind::zip: break;
    }
    Package package;
    package.bytes = &bytes;
    package.archive = read_zip_directory(bytes);
    if (!package.archive.ok) {
        result.error = package.archive.error + way_out;
        return result;
    }
    // An OpenDocument package states its type in this entry, so it is asked before the Office
    // parts are looked for.
    if (const ZipEntry* type = find_zip_entry(package.archive, "mimetype")) {
        std::string mime, why;
        if (zip_entry_bytes(bytes, *type, 4096, mime, why) &&
            mime.rfind("application/vnd.oasis.opendocument.spreadsheet", 0) == 0) {
            XmlDocument content, styles;
            if (!read_part(package, "content.xml", content, why)) {
                result.error = "sesit ODS nejde precist: " + why + way_out;
                return result;
            }
            // The styles part holds the data styles a template gave.
            read_part(package, "styles.xml", styles, why);
            // Whether styles.xml could be read is not asked: read_ods accepts a null style
            // document and then works from the styles in the content.
            return read_ods(content.document, styles.document);
        }
        if (mime.rfind("application/vnd.oasis.opendocument.", 0) == 0) {
            // The common prefix is 35 characters long, so what is left names the kind of document,
            // such as "text".
            result.error = "dokument OpenDocument (" + message_text(mime.substr(35), 40) +
                           ") neni sesit; tabulku ulozte jako CSV (UTF-8)";
            return result;
        }
    }
    std::vector<Relationship> package_links = relationships(package, "");
    const Relationship* main = of_type(package_links, "/officeDocument");
    // Word and PowerPoint files have [Content_Types].xml as well, so a main part or a workbook is
    // also required before the archive counts as an Office document.
    if (find_zip_entry(package.archive, "[Content_Types].xml") != nullptr &&
        (main != nullptr || find_zip_entry(package.archive, "xl/workbook.xml") != nullptr)) {
        // With no main link the outer test has already found xl/workbook.xml, so read_xlsx can
        // fall back to it. Past this return main is not null, and the message below can use its
        // target, for example word/document.xml.
        if (main == nullptr || main->target.rfind("xl/", 0) == 0 ||
            find_zip_entry(package.archive, "xl/workbook.xml") != nullptr)
            return read_xlsx(package);
        result.error = "soubor je dokument Office (" + message_text(main->target, 80) +
                       "), ne sesit; tabulku ulozte jako CSV (UTF-8)";
        return result;
    }
    result.error =
        "soubor je archiv ZIP, ne sesit XLSX ani ODS; je-li v nem tabulka, ulozte ji "
        "jako CSV (UTF-8)";
    return result;
}
