// The shared check of lapo-import's fuzz targets.
#include "import_fuzz.hpp"

#include <cstdio>
#include <cstdlib>

#include "import/read_back.hpp"
#include "import/input_encoding.hpp"

namespace import_fuzz {

// Bit 0 and bits 3 to 6 are switches, bits 1 and 2 choose an interval of 0, 15, 30 or 45, and bit
// 7 is ignored. Byte 0x0D gives an interval of 30 with numbers assigned. The interval, zero and
// title are filled in even when their given flag is off.
ImportOptions options_of(uint8_t byte) {
    ImportOptions options;
    options.interval_given = (byte & 1) != 0;
    options.interval = (byte >> 1 & 3) * 15;
    options.assign_numbers = (byte & 8) != 0;
    options.strict = (byte & 16) != 0;
    options.zero_given = (byte & 32) != 0;
    options.zero = 10 * 3600;
    options.title_given = (byte & 64) != 0;
    options.title = "Z\xC3\xA1vod";
    return options;
}

void finding(const std::string& what) {
    std::fprintf(stderr, "lapo fuzz finding: %s\n", what.c_str());
    std::abort();
}

namespace {

void check_text(const std::string& text, const char* what) {
    if (!valid_utf8(text)) finding(std::string(what) + " is not UTF-8: " + text);
}

}  // namespace

// Holds for a source with errors too: whatever was read, its texts and messages must be valid
// UTF-8 and its rows count from 1.
void check_source(const SourceList& source) {
    check_text(source.race_name, "the race name");
    for (const SourceEntrant& e : source.entrants) {
        check_text(e.number, "a number");
        check_text(e.name, "a name");
        check_text(e.category, "a category");
        check_text(e.start.text, "a start");
        if (e.row < 1) finding("an entrant on row " + std::to_string(e.row));
    }
    for (const auto* messages : {&source.errors, &source.warnings, &source.notes}) {
        for (const std::string& m : *messages) check_text(m, "a message");
    }
}

// Takes a source through the plan to the written start list and back through the reader; the list
// must be readable and match the plan.
void plan_and_read_back(const SourceList& source, const ImportOptions& options) {
    ImportPlan plan = plan_start_list(source, options);
    for (const auto* messages : {&plan.errors, &plan.warnings, &plan.notes}) {
        for (const std::string& m : *messages) check_text(m, "a message of the plan");
    }
    // Refusing a source with an error is a proper result, so the check ends here, after the
    // messages themselves were checked.
    if (!plan.errors.empty()) return;
    // A plan without errors must not drop or add entrants silently.
    if (plan.entrants.size() != source.entrants.size())
        finding("the plan has " + std::to_string(plan.entrants.size()) + " of " +
                std::to_string(source.entrants.size()) + " entrants");
    std::string text = start_list_text(plan, " fuzz");
    bool in_utf8 = false;
    ReadBack back = read_back_settled(text, plan, in_utf8);
    if (!back.read) finding("lapo does not read the list written: " + back.fault);
    if (!back.mismatch.empty()) finding("lapo reads the list written otherwise: " + back.mismatch);
}

}  // namespace import_fuzz
