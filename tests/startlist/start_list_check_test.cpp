// lapo --check's reading of lapo.sls: the listing and the warnings.
#include "startlist/start_list_check.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_platform.hpp"
#include "startlist/start_list.hpp"
#include "support/harness.hpp"

namespace {

void add_line(const char* line, void* context) {
    *static_cast<std::string*>(context) += std::string(line) + "\n";
}

std::string summary_of(const std::string& bytes, int16_t expected = START_LIST_READ) {
    harness::reset();
    memory_platform::put_file("lapo.sls", bytes);
    InputError error;
    StartListNotes notes;
    EXPECT_EQ(load_start_list_checked(error, notes), expected);
    std::string out;
    write_start_list_summary(notes, add_line, &out);
    return out;
}

TEST(StartListCheck, Smoke) {
    std::cout << summary_of("1 +0 \"Alfa Adam s velmi dlouhym jmenem\" 'Muzi' <Jarni casovka>\n"
                            "2..4 +30 'Muzi'\n31..45 'Zeny'\n7 \"Nikdo\"\n50 51 +30\n");
}

}  // namespace
