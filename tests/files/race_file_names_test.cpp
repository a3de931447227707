// The names of lapo's own files, which the tools beside it refuse to write:
// every file a whole race writes, keeps aside or locks has one, and no
// other file does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/race_file_names.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

constexpr const char* start_list = "<Jaro>\n1 +0 \"Alfa Adam\" 'Muzi'\n";

std::set<std::string> written;

void note_written(const memory_platform::DiskChange& change) {
    // A close is also one of a file that was read.
    if (change.op == memory_platform::FileOp::close) return;
    if (!change.name.empty()) written.insert(change.name);
    if (!change.to.empty()) written.insert(change.to);
}

// A race saved with a finish in its journal.
void saved_race_with_a_journal() {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press(key::f9);
    harness::advance(5000);
    harness::press(key::tab);
    harness::press('u');
    harness::press(key::tab);
}

TEST(RaceFileNames, EveryFileARaceWritesHasOneOfLaposNames) {
    saved_race_with_a_journal();
    const std::string journal = memory_platform::file_bytes("lapo.jrn");
    const std::string cut = memory_platform::file_bytes("lapo.dat").substr(0, 100);
    // A cut lapo.dat and its journal are kept aside, a new race is timed,
    // saved and ended.
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file("lapo.dat", cut);
    memory_platform::put_file("lapo.jrn", journal);
    written.clear();
    memory_platform::watch_disk_changes(note_written);
    harness::start();
    harness::press(key::f9);
    harness::advance(20000);
    harness::press(key::tab);
    harness::type("01");
    harness::press('u');
    harness::press(key::f9);
    harness::press('a');
    harness::press(key::f10);
    harness::press('a');
    memory_platform::watch_disk_changes(nullptr);
    ASSERT_TRUE(race.program_ended);
    for (const char* kind : {"lapo.lck", "lapo.jrn", "lapo.dat.new", "lapo.jrn.new", "lapo.dat",
                             "lapo.rep.new", "lapo.arc.new", "lapo001.rep", "lapo001.dat",
                             "lapo001.bad", "lapo001.jrn.bad"})
        EXPECT_EQ(written.count(kind), 1u) << kind << " was not written: the race falls short";
    for (const std::string& name : written)
        EXPECT_TRUE(is_lapo_file_name(name.c_str())) << name;
}

TEST(RaceFileNames, OtherNamesAreNotLaposOwn) {
    for (const char* name : {"lapo.sls", "lapo.txt", "lapo.csv", "lapo1.dat", "lapo0001.rep",
                             "lapo001.jrn", "lapoabc.bad", "lapo01a.dat", "xlapo001.dat",
                             "lapo.dat~", "LAPO.DAT", ""})
        EXPECT_FALSE(is_lapo_file_name(name)) << name;
}

}  // namespace
