// What the fuzz targets of lapo-import's readers share: the options of a
// run from one byte of the input, and the check that follows every list a
// reader gave: what the planner makes of it without an error, lapo's own
// reader must read back exactly. A finding aborts, so that the fuzzer keeps
// the input.
#pragma once

#include <cstdint>
#include <string>

#include "import/source_list.hpp"
#include "import/start_list_plan.hpp"

namespace import_fuzz {

ImportOptions options_of(uint8_t byte);

[[noreturn]] void finding(const std::string& what);

// Every text of the list and its messages is UTF-8, as the console and the
// conversion to CP852 need it.
void check_source(const SourceList& source);

// Plans the list and, when the plan has no error, writes it and reads it
// back as lapo-import does before writing.
void plan_and_read_back(const SourceList& source, const ImportOptions& options);

}  // namespace import_fuzz
