// The results as a spreadsheet workbook (XLSX): a sheet of the overall
// results and one per category, times as durations, placings as numbers.
#pragma once

#include <string>
#include <vector>

#include "export/export_model.hpp"

// The whole file; empty, with why set, when the workbook cannot be made.
std::string xlsx_bytes(const ExportRace& race, std::string& why);

// The names of the sheets, the overall one first: each category's name made
// fit for a sheet, and told apart from the others as a spreadsheet compares
// them (case aside).
std::vector<std::string> xlsx_sheet_names(const ExportRace& race);
