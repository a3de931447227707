// The one reset of the program's state: after a run that left something in
// every module, the next run in the same process starts as a new process
// would, and shows what a new process shows.
#include "control/program_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/race_folder.hpp"
#include "control/startup.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/snapshot.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

const char* const start_list = "<Reset>\n1..3 +30\n";

std::vector<std::string> screen() {
    std::vector<std::string> lines;
    for (int line = 1; line <= race.screen_rows; ++line) lines.push_back(harness::line(line));
    return lines;
}

// A run that leaves its mark in the snapshot file's module (a damaged
// lapo.dat kept aside), the journal's (a foreign journal kept aside, then
// the journal off on a full disk) and the start-up's (what it did with
// the journal).
void troubled_run() {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file("lapo.dat", "kratky");
    memory_platform::put_file("lapo.jrn", "ciziZaznam");
    harness::start();
    ASSERT_STRNE(kept_bad_snapshot_name(), "");
    ASSERT_STRNE(kept_bad_journal_name(), "");
    ASSERT_EQ(startup_journal().journal, JOURNAL_FOREIGN);
    harness::press(key::f9);
    memory_platform::fail_writes_after(0);  // the disk is full
    harness::press(key::tab);
    memory_platform::fail_writes_after(-1);
    ASSERT_TRUE(journal_off());
}

TEST(ProgramState, OneResetForgetsWhatEveryModuleKnewOfTheRunBefore) {
    troubled_run();
    reset_program_state();
    EXPECT_STREQ(kept_bad_snapshot_name(), "");
    EXPECT_STREQ(kept_bad_journal_name(), "");
    EXPECT_FALSE(journal_off());
    EXPECT_FALSE(journal_running());
    EXPECT_FALSE(journal_replaying());
    EXPECT_FALSE(race_folder_locked());
    EXPECT_EQ(startup_journal().journal, JOURNAL_NONE);
    EXPECT_EQ(race.finish_count, 0);
    EXPECT_EQ(race.measuring, 0);
}

TEST(ProgramState, TheNextRunShowsWhatANewProcessShows) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press(key::f9);
    harness::advance(1000);
    harness::press(key::tab);
    const std::vector<std::string> first = screen();
    const std::string first_journal = memory_platform::file_bytes("lapo.jrn");

    troubled_run();
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press(key::f9);
    harness::advance(1000);
    harness::press(key::tab);
    EXPECT_EQ(screen(), first);
    EXPECT_EQ(memory_platform::file_bytes("lapo.jrn"), first_journal);
    EXPECT_TRUE(journal_running());
    EXPECT_TRUE(race_folder_locked());
}

}  // namespace
