// lapo-export of a race whose finishes came from the finish trigger: the
// journal's impulses are replayed as lapo's own restart replays them.
#include <gtest/gtest.h>

#include <string>

#include "core/race_state.hpp"
#include "host_folder.hpp"
#include "platform/key_codes.hpp"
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
    // The clock moves past both impulses before the pass that takes them in. Times read from the
    // pass instead of the impulses would come out as 90, not 81 and 84.
    memory_platform::set_clock_ms(started + 9000);
    harness::pass();
    harness::press('0');
    harness::press('1');
    ASSERT_EQ(race.finish_count, 2);

    HostFolder folder;
    ASSERT_TRUE(folder.ready());
    const memory_platform::FolderImage files = memory_platform::folder_as_seen();
    // The live race is wiped after the folder is copied, so the finishes checked below can only
    // come from what the load reads.
    race = RaceState{};
    LoadedRace loaded = folder.load(files);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(race.finish_count, 2);
    EXPECT_EQ(race.finish_log[0].time, 81);
    EXPECT_EQ(race.finish_log[0].number, 1);
    // Times count whole tenths of a second, cut and not rounded: 8456 ms gives 84, where rounding
    // would give 85.
    EXPECT_EQ(race.finish_log[1].time, 84);
}

}  // namespace
