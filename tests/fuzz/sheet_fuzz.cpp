// Workbooks for the sheet reader. The first byte picks the options and the
// shape of the rest: with its high bit the rest is the file itself (a zip
// archive, a flat ODS, the first bytes of the files refused); without it
// the rest is the parts of a workbook, "NAME\nDATA" each, split by NUL
// bytes, and the target zips them with their right CRC-32, so that the
// mutations reach the XML of the parts. A sheet read must be UTF-8 text of
// tab-separated lines that lapo-import takes for a table, and its list, when
// planned without an error, must read back as planned.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/import_fuzz.hpp"
#include "import/iof_input.hpp"
#include "import/sheet_input.hpp"
#include "support/stored_zip.hpp"
#include "import/table_input.hpp"
#include "import/input_encoding.hpp"

namespace {

std::string zipped_parts(const std::string& parts) {
    stored_zip::Files files;
    size_t from = 0;
    while (from <= parts.size()) {
        size_t end = parts.find('\0', from);
        if (end == std::string::npos) end = parts.size();
        std::string part = parts.substr(from, end - from);
        size_t line = part.find('\n');
        if (line != std::string::npos)
            files.emplace_back(part.substr(0, line), part.substr(line + 1));
        from = end + 1;
    }
    return stored_zip::archive_of(files);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t byte = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string bytes = (byte & 128) != 0 ? rest : zipped_parts(rest);
    SheetKind kind = sheet_kind(bytes);
    if (kind == SheetKind::none) return 0;
    SheetResult sheet = read_sheet(bytes, kind);
    if (!sheet.ok) {
        if (sheet.error.find("CSV (UTF-8)") == std::string::npos || !valid_utf8(sheet.error))
            import_fuzz::finding("a workbook refused without the way out: " + sheet.error);
        return 0;
    }
    if (!valid_utf8(sheet.note) || !valid_utf8(sheet.text))
        import_fuzz::finding("a sheet's text is not UTF-8");
    for (char c : sheet.text) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
            import_fuzz::finding("a control character in a sheet's text");
    }
    if (looks_like_xml(sheet.text)) import_fuzz::finding("a sheet's text is taken for XML");
    DecodedText text = decode_text(sheet.text, "UTF-8");
    if (!text.ok) import_fuzz::finding("a sheet's text is no text: " + text.error);
    TableResult table = read_table(text.text, {});
    import_fuzz::check_source(table.list);
    if (!table.usable) return 0;
    import_fuzz::plan_and_read_back(table.list, import_fuzz::options_of(byte & 127));
    return 0;
}
