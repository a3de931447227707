// The results as JSON, in the schema of docs/export-format.md: stable field
// names, times in tenths of a second, null where there is no value.
#pragma once

#include <string>

#include "export/export_model.hpp"

std::string json_text(const ExportRace& race);
