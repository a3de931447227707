// The results as CSV (RFC 4180): a header row, then one row per entrant in
// start number order, CR LF line ends, UTF-8.
#pragma once

#include <string>

#include "export/export_model.hpp"

std::string csv_text(const ExportRace& race);
