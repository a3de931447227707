// The written start list read back by lapo's own reader on the in-memory
// machine, before anything is written to the disk: what lapo will take
// from the file, and whether that is what was planned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/start_list_plan.hpp"

// An entrant as lapo took it from the list.
struct ReadEntrant {
    int number = 0;
    int32_t start = 0;  // tenths after the race start
    std::string name;   // UTF-8
    std::string category;
};

struct ReadBack {
    bool read = false;                 // lapo reads it without a fault
    std::string fault;                 // lapo's message when it does not (UTF-8)
    std::string mismatch;              // what differs from the plan, when read
    int warnings = 0;                  // lapo --check would warn
    std::vector<std::string> summary;  // the list as lapo --check shows it, UTF-8 lines
    std::string race_name;             // as lapo took it, UTF-8
    std::vector<ReadEntrant> entrants;  // in lapo's list order
};

ReadBack read_back(const std::string& start_list_bytes, const ImportPlan& plan);

// Reads text back, and settles its encoding: CP852, unless those bytes
// happen to be UTF-8 of Latin letters (Ă or ă before some letters, as
// C6 82 is U+0182), which lapo takes for UTF-8. Then the same list in UTF-8
// with a byte-order mark replaces text, and in_utf8 is set.
ReadBack read_back_settled(std::string& text, const ImportPlan& plan, bool& in_utf8);
