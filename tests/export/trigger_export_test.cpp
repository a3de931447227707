// lapo-export of a race whose finishes came from the finish trigger: the
// journal's impulses are replayed as lapo's own restart replays them.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/race_state.hpp"
#include "platform/key_codes.hpp"
#include "race_source.hpp"
#include "support/harness.hpp"

namespace {

TEST(ExportTrigger, ImpulsesOfTheJournalGiveTheirFinishTimes) {
    harness::reset();
    memory_platform::put_file("lapo.sls", "<Trigger>\n1 +0 \"Alfa Adam\" 'Muzi'\n");
    memory_platform::set_trigger("/dev/ttyUSB0:line:9600");
    harness::start();
    harness::press(key::f9);
    int64_t started = memory_platform::clock_ms();
    memory_platform::trigger_text_line(started + 8123);
    memory_platform::trigger_text_line(started + 8456);
    memory_platform::set_clock_ms(started + 9000);
    harness::pass();
    harness::press('0');
    harness::press('1');
    ASSERT_EQ(race.finish_count, 2);

    char pattern[] = "/tmp/lapo-trigger-export-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    for (const std::string& name : memory_platform::file_names())
        ASSERT_TRUE(harness::write_host_file(folder + "/" + name, memory_platform::file_bytes(name)));
    race = RaceState{};
    LoadedRace loaded = load_race(folder + "/lapo.dat");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(race.finish_count, 2);
    EXPECT_EQ(race.finish_log[0].time, 81);
    EXPECT_EQ(race.finish_log[0].number, 1);
    EXPECT_EQ(race.finish_log[1].time, 84);
}

}  // namespace
