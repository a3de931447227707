// Numbered output files: the first free number, gaps filled first, the
// report and the archive counted apart, and no existing file ever replaced.
#include "files/numbered_file.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/report.hpp"
#include "support/harness.hpp"

namespace {

// Outcome of one create_numbered_file call, copied out of the local buffer in create() so the
// tests can check it later. A file of zero or more means success, but that handle is already
// closed; a negative one is an error code such as no_free_number.
struct Created {
    platform::FileHandle file;
    int16_t number;
    std::string name;
};

Created create(const char* name_template) {
    // No test expects -99, so a number of 0 after a failure proves that the function wrote it.
    int16_t number = -99;
    char name[numbered_name_size];
    platform::FileHandle file = create_numbered_file(name_template, &number, name);
    if (file >= 0) platform::file_close(file);
    // The name is copied after failures too, so the function must leave a terminated string there
    // even when it creates nothing.
    return Created{file, number, name};
}

std::string report_name(int n) {
    char name[32];
    // Pads to three digits: 7 gives lapo007.rep.
    std::snprintf(name, sizeof name, "lapo%03d.rep", n);
    return name;
}

TEST(NumberedFile, FirstFreeNumberFillsGapsFirst) {
    struct Case {
        std::vector<int> existing;
        int16_t expected;
    };
    // With 1, 2, 3 and 998 taken the answer is 4, not 999: the search looks for the lowest gap,
    // not one past the highest number.
    const Case cases[] = {
        {{}, 1}, {{1}, 2}, {{2}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3, 998}, 4}, {{999}, 1},
    };
    for (const Case& c : cases) {
        harness::reset();
        for (int n : c.existing) memory_platform::put_file(report_name(n), "old");
        Created made = create(report_name_template);
        ASSERT_GE(made.file, 0);
        EXPECT_EQ(made.number, c.expected);
        EXPECT_EQ(made.name, report_name(c.expected));
        EXPECT_TRUE(memory_platform::has_file(made.name));
        for (int n : c.existing) EXPECT_EQ(memory_platform::file_bytes(report_name(n)), "old");
    }
}

TEST(NumberedFile, ReportAndArchiveAreNumberedApart) {
    harness::reset();
    memory_platform::put_file("lapo001.rep", "old");
    memory_platform::put_file("lapo002.rep", "old");
    memory_platform::put_file("lapo002.dat", "old");
    EXPECT_EQ(write_report(), 3);
    EXPECT_EQ(create("lapo000.dat").number, 1);
    // The call above created lapo001.dat and lapo002.dat was there from the start, so 3 is next.
    EXPECT_EQ(create("lapo000.dat").number, 3);
}

// Taking a number as free because its file could not be opened for reading
// replaced a report that existed but could not be read.
TEST(NumberedFile, UnreadableOrSpecialNameIsNeverOverwritten) {
    harness::reset();
    memory_platform::put_file("lapo001.rep", "unreadable report");
    memory_platform::fail_open_read("lapo001.rep");
    memory_platform::put_special("lapo002.rep");
    // Both names count as taken, though neither is a readable ordinary file, so the report moves
    // on to 3.
    EXPECT_EQ(write_report(), 3);
    EXPECT_EQ(memory_platform::file_bytes("lapo001.rep"), "unreadable report");
    EXPECT_TRUE(memory_platform::has_file("lapo003.rep"));
}

TEST(NumberedFile, AllNumbersTakenWritesNothing) {
    harness::reset();
    for (int n = 1; n <= numbered_file_limit; ++n) memory_platform::put_file(report_name(n), "old");
    Created made = create(report_name_template);
    EXPECT_EQ(made.file, no_free_number);
    EXPECT_EQ(made.number, 0);
    EXPECT_EQ(made.name, "");
    EXPECT_EQ(write_report(), -10);
    EXPECT_EQ(memory_platform::file_bytes("lapo999.rep"), "old");
    // The 999 reports use up no archive numbers.
    EXPECT_EQ(create("lapo000.dat").number, 1);
}

TEST(NumberedFile, FailedCreateOrSyncIsReported) {
    harness::reset();
    memory_platform::put_file("lapo001.rep", "old");
    memory_platform::fail_call(memory_platform::FileOp::create_exclusive);
    Created made = create(report_name_template);
    EXPECT_EQ(made.file, cannot_create);
    EXPECT_EQ(made.number, 0);
    // An armed failure is spent by one call, so write_report needs its own.
    memory_platform::fail_call(memory_platform::FileOp::create_exclusive);
    EXPECT_EQ(write_report(), -1);
    EXPECT_FALSE(memory_platform::has_file("lapo002.rep"));

    harness::reset();
    memory_platform::fail_call(memory_platform::FileOp::sync);
    EXPECT_EQ(write_report(), -3);  // on the disk, the report may be incomplete
}

}  // namespace
