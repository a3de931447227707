// The names of lapo's own files.
#include "files/race_file_names.hpp"

#include <cstring>

#include "files/journal.hpp"
#include "files/report.hpp"
#include "files/snapshot.hpp"

namespace {

// Two are spelled out here: the journal's temporary, which the journal
// keeps to itself, and the folder's lock, which is named a layer above
// (tests/files/race_file_names_test.cpp sees both written).
const char* const fixed_names[] = {
    working_snapshot_name, temporary_snapshot_name, journal_name, "lapo.jrn.new", "lapo.lck",
    temporary_report_name, temporary_archive_name,
};

// Each 000 stands for the three digits of a number.
constexpr const char* archive_name_template = "lapo000.dat";
const char* const numbered_templates[] = {report_name_template, archive_name_template,
                                          "lapo000.bad", "lapo000.jrn.bad"};

bool matches_numbered(const char* name, const char* name_template) {
    if (std::strlen(name) != std::strlen(name_template)) return false;
    for (size_t i = 0; name_template[i] != 0; ++i) {
        bool digit = name[i] >= '0' && name[i] <= '9';
        if (i >= 4 && i <= 6 ? !digit : name[i] != name_template[i]) return false;
    }
    return true;
}

}  // namespace

bool is_lapo_file_name(const char* name) {
    for (const char* fixed : fixed_names)
        if (std::strcmp(name, fixed) == 0) return true;
    for (const char* name_template : numbered_templates)
        if (matches_numbered(name, name_template)) return true;
    return false;
}

bool is_archive_file_name(const char* name) {
    return matches_numbered(name, archive_name_template);
}
