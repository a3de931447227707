// The written start list read back by lapo's own reader on the in-memory
// machine, before anything is written to the disk: what lapo will take
// from the file, and whether that is what was planned.
#pragma once

#include <string>
#include <vector>

#include "start_list_plan.hpp"

struct ReadBack {
    bool read = false;        // lapo reads it without a fault
    std::string fault;        // lapo's message when it does not (UTF-8)
    std::string mismatch;     // what differs from the plan, when read
    int warnings = 0;         // lapo --check would warn
    std::vector<std::string> summary;  // the list as lapo --check shows it, UTF-8 lines
};

ReadBack read_back(const std::string& start_list_bytes, const ImportPlan& plan);
