// The results as CSV: a header row, then one row per entrant in start
// number order, CR LF line ends, UTF-8.
#pragma once

#include <string>

#include "export/export_model.hpp"

// Two forms of one table. RFC 4180 is for programs and for spreadsheets
// that read a decimal point (English ones). A spreadsheet in a Czech
// locale (Excel, LibreOffice) splits lines at a semicolon and reads a
// decimal comma only, and Excel takes a file without a byte-order mark for
// its own code page: excel_cs has ';', decimal commas and the mark.
enum class CsvDialect { rfc4180, excel_cs };

std::string csv_text(const ExportRace& race, CsvDialect dialect = CsvDialect::rfc4180);
// The dialect of a name as --csv-dialect takes it: "rfc4180", "excel-cs".
bool csv_dialect_named(const std::string& name, CsvDialect& dialect);
