// A spreadsheet's own file given in place of its CSV: the first sheet of
// an Excel workbook (XLSX) or an OpenDocument one (ODS, or its flat XML),
// turned into the tab-separated text the table reader reads, a line per row
// of the sheet, so the rows in the messages are the sheet's. The files of
// a spreadsheet that are not read (an old binary XLS, XLSB, an HTML table
// saved as .xls, Excel's XML of 2003) are known by their bytes and refused
// with the way out: save it as CSV.
#pragma once

#include <string>

enum class SheetKind {
    none,        // no spreadsheet's file: a table's text or IOF XML
    zip,         // a zip archive: XLSX, ODS, or something else
    flat_ods,    // OpenDocument's single-file XML (.fods)
    binary_xls,  // an OLE2 compound file: Excel 97-2003, or a workbook with a password
    html,        // a web page, as registrations save "Excel" exports
    excel_xml,   // Excel 2003's XML workbook
};

// What the bytes are, from their first bytes.
SheetKind sheet_kind(const std::string& bytes);

struct SheetResult {
    bool ok = false;
    std::string format;  // "XLSX", "ODS", for the messages and the list's comment
    std::string text;    // UTF-8 without a byte-order mark, tab-separated
    std::string note;    // which sheet it is
    std::string error;   // Czech, ending with the way out, when not ok
};

// Reads the first sheet of bytes of the kind sheet_kind found (not none).
SheetResult read_sheet(const std::string& bytes, SheetKind kind);
