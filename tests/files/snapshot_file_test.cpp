// The snapshot on the disk: U, Ctrl-F10 and a lost terminal save the race
// so that the next start continues it; a file that cannot be restored is
// kept aside; a failed save leaves the previous lapo.dat as it was; F10
// writes the report and the archive before the working file goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "control/main_loop.hpp"
#include "core/race_state.hpp"
#include "files/snapshot.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

using memory_platform::FileOp;

constexpr const char* start_list =
    "<Snih 2026>\n"
    "1 +0 \"Alfa Adam\" 'Muzi'\n"
    "2 +10 \"Beta Bohdan\" 'Muzi'\n"
    "3 +10 \"Gama Gita\" 'Zeny'\n";

using harness::message;

std::string image_of(const RaceState& state) { return harness::snapshot_image(state); }

// A race in its second lap with two finishes, as a snapshot file's bytes.
std::string lap_in_progress_image(const std::function<void(RaceState&)>& change = {}) {
    auto state = std::make_unique<RaceState>();
    state->participant_count = 1;
    state->participants[4].start_time = 0;
    state->view_order[0] = state->list_order[0] = state->start_order[0] = 4;
    state->lap_count = 2;
    state->shown_lap = 2;
    state->measuring = flag_set;
    state->view_mode = VIEW_FINISH;
    state->finish_count = 1;
    state->finish_log[0].time = 1234;
    state->finish_log[0].number = 4;
    if (change) change(*state);
    return image_of(*state);
}

// Starts a race from the start list and times a little of its first lap:
// riders 1 and 2 finish at 20.0 and 31.5 s of the lap.
void timed_lap() {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    harness::start();
    harness::press(key::f9);
    harness::advance(20000);
    harness::press(key::tab);
    harness::type("01");
    harness::advance(11500);
    harness::press(key::tab);
    harness::type("02");
}

class SnapshotFile : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }
};

TEST_F(SnapshotFile, SaveIsTheRaceImageOnTheDisk) {
    timed_lap();
    harness::press('u');
    EXPECT_EQ(message(), "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat.");
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), image_of(race));
    EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), image_of(race));
    EXPECT_FALSE(memory_platform::has_file("lapo.dat.new"));

    // A number not on the start list keeps the new race's record: not
    // listed (-1), no list start time, no finish, every other field zero.
    std::string unlisted(93, '\0');
    unlisted.replace(0, 4, "\xFF\xFF\xFF\xFF");
    unlisted.replace(8, 4, "\xFF\xFF\xFF\xFF");
    const std::string saved = memory_platform::file_bytes("lapo.dat");
    for (int k : {0, 4, 50, 99})
        EXPECT_EQ(saved.substr(755 + 93 * k, 93), unlisted) << "record " << k;
    EXPECT_EQ(saved.substr(755 + 93 * 2 + 4, 4), std::string("\x64\0\0\0", 4));  // listed at 10.0 s
}

// The operator saves, the power goes, and the race comes back with its lap
// clock running on from the saved lap start, the finishes saved with it and
// the one pressed after the save, from the key journal.
TEST_F(SnapshotFile, RestoreDuringALapContinuesTheLapClock) {
    timed_lap();
    harness::press('u');
    harness::advance(5000);
    harness::press(key::tab);  // after the save: in the journal
    memory_platform::lose_power();
    memory_platform::advance_ms(10 * 60 * 1000);
    harness::restart();
    EXPECT_EQ(message(), "Program uspesne obnoven ! Prehrano klaves: 1");
    EXPECT_TRUE(race.measuring);
    EXPECT_TRUE(race.measured_once);
    EXPECT_EQ(race.view_mode, VIEW_FINISH);
    EXPECT_EQ(race.finish_count, 3);
    EXPECT_EQ(harness::line(3).substr(0, 40), "  1.     0:20.0  [ 1]  Alfa Adam        ");
    EXPECT_EQ(harness::line(4).substr(0, 40), "  2.     0:31.5  [ 2]  Beta Bohdan      ");
    EXPECT_EQ(race.finish_log[2].time, 365);
    harness::pass();
    EXPECT_EQ(harness::text(58, 1, 10), "   10:36.5");  // 31.5 + 5 s + 10 min off
    harness::press(key::tab);
    EXPECT_EQ(race.finish_log[3].time, 6365);
    EXPECT_EQ(harness::text(1, 1, 12), " Snih 2026  ");
}

TEST_F(SnapshotFile, RestoredHelpViewReturnsToTheViewItCameFrom) {
    memory_platform::put_file("lapo.dat",
                              lap_in_progress_image([](RaceState& s) { s.view_mode = VIEW_HELP; }));
    memory_platform::put_file("lapo.txt", "###\nNapoveda\n");
    harness::start({"lapo.dat"});
    EXPECT_EQ(race.restore_result, RESTORE_OK);
    EXPECT_EQ(race.view_mode, VIEW_HELP);
    harness::press(key::esc);
    EXPECT_EQ(race.view_mode, VIEW_FINISH);

    harness::reset();  // and once more without lapo.txt
    memory_platform::put_file("lapo.dat",
                              lap_in_progress_image([](RaceState& s) { s.view_mode = VIEW_HELP; }));
    harness::start({"lapo.dat"});
    EXPECT_EQ(race.view_mode, VIEW_FINISH);
    EXPECT_EQ(harness::line(2).substr(0, 16), "  c. Cas_v_cili ");
}

struct StartUpCase {
    const char* what;
    std::function<void()> folder;
    std::vector<std::string> arguments;
    const char* message;
    const char* kept_as;  // where a lapo.dat that could not be restored went
};

TEST_F(SnapshotFile, EveryStartUpMessageAndTheKeptCopy) {
    const std::string good = lap_in_progress_image();
    const std::string v104 = "Lapo v1.04 DATA:" + good.substr(16);
    const StartUpCase cases[] = {
        {"nothing at all", [] {}, {}, "Pozor ! Nebyl nalezen startlist !", ""},
        {"a start list only",
         [] { memory_platform::put_file("lapo.sls", start_list); },
         {},
         "Novy zavod ! Celkovy pocet ucastniku: 3",
         ""},
        {"a saved race",
         [&] { memory_platform::put_file("lapo.dat", good); },
         {},
         "Program uspesne obnoven !",
         ""},
        {"an older header",
         [&] { memory_platform::put_file("lapo.dat", v104); },
         {},
         "Program uspesne obnoven !",
         ""},
        {"one byte short",
         [&] { memory_platform::put_file("lapo.dat", good.substr(0, snapshot_size - 1)); },
         {},
         "Obnoveni programu nelze provest ! Je ulozeno malo dat.",
         "lapo001.bad"},
        {"15 bytes",
         [&] { memory_platform::put_file("lapo.dat", good.substr(0, 15)); },
         {},
         "Obnoveni programu nelze provest ! Je ulozeno malo dat.",
         "lapo001.bad"},
        {"one byte more",
         [&] { memory_platform::put_file("lapo.dat", good + "x"); },
         {},
         "Obnoveni programu nelze provest ! Je ulozeno vice dat.",
         "lapo001.bad"},
        {"a header in other case",
         [&] { memory_platform::put_file("lapo.dat", "lapo" + good.substr(4)); },
         {},
         "Obnoveni programu nelze provest ! Nesouhlasi hlavicka ulozenych dat.",
         "lapo001.bad"},
        {"a view that does not exist",
         [] {
             memory_platform::put_file(
                 "lapo.dat", lap_in_progress_image([](RaceState& s) { s.view_mode = 9; }));
         },
         {},
         "Obnoveni programu nelze provest ! Ulozena data jsou poskozena.",
         "lapo001.bad"},
        {"a count past the table",
         [] {
             memory_platform::put_file(
                 "lapo.dat", lap_in_progress_image([](RaceState& s) { s.finish_count = 101; }));
             memory_platform::put_file("lapo001.bad", "older");
         },
         {},
         "Obnoveni programu nelze provest ! Ulozena data jsou poskozena.",
         "lapo002.bad"},
        // Named, but no snapshot file: an empty race, and the folder's own
        // lapo.dat stays where it is.
        {"a named entry that is no file",
         [&] {
             memory_platform::put_file("lapo.dat", good);
             memory_platform::put_special("lapo007.dat");
         },
         {"lapo007.dat"},
         "Obnoveni programu nelze provest ! Soubor s daty nejde otevrit.",
         ""},
        {"a damaged archive named",
         [&] {
             memory_platform::put_file("lapo.dat", good);
             memory_platform::put_file("lapo007.dat", good + "x");
         },
         {"lapo007.dat"},
         "Obnoveni programu nelze provest ! Je ulozeno vice dat.",
         ""},
        // The race on the screen shows that it was restored; the message
        // line says at once that its keys are not journaled yet.
        {"an archive named",
         [&] { memory_platform::put_file("lapo003.dat", good); },
         {"lapo003.dat"},
         "Pozor ! Klavesy se zatim nezaznamenavaji, zaznam zacne prvnim ulozenim (U) !",
         ""},
    };
    for (const StartUpCase& c : cases) {
        harness::reset();
        c.folder();
        const std::string before = memory_platform::file_bytes("lapo.dat");
        harness::start(c.arguments);
        EXPECT_EQ(message(), c.message) << c.what;
        EXPECT_EQ(std::string(kept_bad_snapshot_name()), c.kept_as) << c.what;
        if (c.kept_as[0] != 0) {
            // Kept whole and for good; the new race's first save loses nothing.
            EXPECT_EQ(memory_platform::durable_bytes(c.kept_as), before) << c.what;
            EXPECT_FALSE(memory_platform::has_file("lapo.dat")) << c.what;
            EXPECT_EQ(memory_platform::file_bytes("lapo001.bad") == "older",
                      std::string(c.kept_as) == "lapo002.bad")
                << c.what;
        } else {
            EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), before) << c.what;
        }
        if (race.restore_result < RESTORE_OK) {
            EXPECT_EQ(race.lap_count, 0) << c.what;  // a new race
            EXPECT_FALSE(race.measuring) << c.what;
        }
    }
}

struct SaveFault {
    const char* what;
    std::function<void()> arm;
};

// A read-only folder, a full disk, and every step of the save failing in
// turn: the operator is told, and the last good lapo.dat is what the disk
// holds, before and after a power cut.
TEST_F(SnapshotFile, FailedSaveKeepsThePreviousFile) {
    const SaveFault faults[] = {
        {"read-only folder", [] { memory_platform::fail_create(true); }},
        {"full disk", [] { memory_platform::fail_writes_after(100); }},
        // The key's journal record is written and synced first.
        {"write", [] { memory_platform::fail_call(FileOp::write, 1); }},
        {"sync", [] { memory_platform::fail_call(FileOp::sync, 1); }},
        {"close", [] { memory_platform::fail_call(FileOp::close); }},
        {"rename", [] { memory_platform::fail_call(FileOp::rename); }},
        {"folder sync before the renames", [] { memory_platform::fail_call(FileOp::folder_sync); }},
        {"folder sync after lapo.dat's rename",
         [] { memory_platform::fail_call(FileOp::folder_sync, 1); }},
    };
    for (const SaveFault& fault : faults) {
        timed_lap();
        harness::press('u');
        const std::string saved = memory_platform::file_bytes("lapo.dat");
        harness::advance(1000);
        harness::press(key::tab);
        fault.arm();
        harness::press('u');
        EXPECT_EQ(message(), "Mezivysledky nelze ulozit !") << fault.what;
        EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), saved) << fault.what;
        EXPECT_FALSE(memory_platform::has_file("lapo.dat.new")) << fault.what;
        memory_platform::lose_power();
        EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), saved) << fault.what;
        // Its journal is still the one that follows it: the finish is back.
        memory_platform::fail_create(false);
        memory_platform::fail_writes_after(-1);
        harness::restart();
        EXPECT_EQ(race.finish_count, 3) << fault.what;
    }
}

TEST_F(SnapshotFile, InterruptSavesAndTheNextStartGoesOn) {
    timed_lap();
    harness::press(key::ctrl_f10);
    harness::press('a');
    EXPECT_TRUE(race.program_ended);
    EXPECT_EQ(race.exit_status, 0);
    // The last line ends its line: the shell's prompt starts on a line of its own.
    const std::string farewell_end = "Program prerusen, pro obnoveni ho pustte znovu !\n";
    const std::string& out = memory_platform::plain_output();
    ASSERT_GE(out.size(), farewell_end.size());
    EXPECT_EQ(out.substr(out.size() - farewell_end.size()), farewell_end);
    const std::string saved = image_of(race);
    EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), saved);
    harness::restart();
    EXPECT_EQ(message(), "Program uspesne obnoven !");
    EXPECT_EQ(race.finish_count, 2);
}

// A closed terminal or a signal ends the run from the main loop; the race
// since the last U is saved first.
TEST_F(SnapshotFile, LostTerminalSavesTheRace) {
    for (bool disk_fails : {false, true}) {
        timed_lap();
        if (disk_fails) memory_platform::fail_create(true);
        EXPECT_EQ(run_main_loop(), 1);  // no keys left: the keyboard is gone
        const std::string& out = memory_platform::plain_output();
        EXPECT_NE(out.find("Program prerusen zvenku (odpojeny terminal nebo signal) !\n"),
                  std::string::npos);
        if (disk_fails) {
            EXPECT_NE(out.find("Mezivysledky se nepodarilo ulozit !"), std::string::npos);
            EXPECT_FALSE(memory_platform::has_file("lapo.dat"));
        } else {
            EXPECT_NE(out.find("Program prerusen, pro obnoveni ho pustte znovu !"),
                      std::string::npos);
            EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), image_of(race));
            harness::restart();
            EXPECT_EQ(race.finish_count, 2);
            EXPECT_TRUE(race.measuring);
        }
    }
}

// The terminal goes while the operator shifts a time: only the confirmed
// time is saved.
TEST_F(SnapshotFile, LostTerminalInATimeEditSavesTheConfirmedTime) {
    timed_lap();
    harness::press(key::up);
    ASSERT_EQ(race.finish_cursor, 1);
    harness::press(key::ctrl_page_up);
    harness::press('a');
    ASSERT_EQ(race.confirm_mode, CONFIRM_EDITING);
    harness::press({key::up, key::up, key::up});
    ASSERT_EQ(race.finish_log[1].time, 318);
    EXPECT_EQ(run_main_loop(), 1);
    harness::restart();
    EXPECT_EQ(race.finish_log[1].time, 315);
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
}

// Stops the timed lap: F9 asks, A stops it.
void stop_lap() {
    harness::press(key::f9);
    harness::press('a');
    ASSERT_FALSE(race.measuring);
}

TEST_F(SnapshotFile, EndWritesReportAndArchiveThenDropsTheWorkingFile) {
    timed_lap();
    stop_lap();
    harness::press('u');
    memory_platform::put_file("lapo001.dat", "archive of an earlier race");
    memory_platform::put_file("lapo002.rep", "report of an earlier race");
    harness::press(key::f10);
    harness::press('A');
    EXPECT_TRUE(race.program_ended);
    EXPECT_NE(memory_platform::plain_output().find(
                  "Program ukoncen !\n"
                  "Vysledky jsou ulozeny v textovem souboru lapo001.rep\n"
                  "Data pro pozdejsi zpracovani jsou ulozeny v souboru lapo002.dat\n"),
              std::string::npos);
    EXPECT_EQ(memory_platform::durable_bytes("lapo002.dat"), image_of(race));
    EXPECT_TRUE(memory_platform::durable_has_file("lapo001.rep"));
    EXPECT_EQ(memory_platform::file_bytes("lapo001.dat"), "archive of an earlier race");
    EXPECT_EQ(memory_platform::file_bytes("lapo002.rep"), "report of an earlier race");
    EXPECT_FALSE(memory_platform::durable_has_file("lapo.dat"));
}

// The report is written but the archive is not: the finished race stays in
// lapo.dat, so it can be restored and ended again.
TEST_F(SnapshotFile, EndKeepsTheRaceWhenTheArchiveFails) {
    timed_lap();
    stop_lap();
    harness::press(key::f10);
    memory_platform::fail_call(FileOp::create_exclusive, 1);  // the report's create succeeds
    harness::press('A');
    EXPECT_NE(memory_platform::plain_output().find(
                  "Program ukoncen !\n"
                  "Vysledky jsou ulozeny v textovem souboru lapo001.rep\n"
                  "Soubor s daty pro pozdejsi zpracovani nemohl byt vytvoren !\n"),
              std::string::npos);
    EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), image_of(race));
    EXPECT_FALSE(memory_platform::has_file("lapo001.dat"));
    harness::restart();
    EXPECT_EQ(message(), "Program uspesne obnoven !");
    EXPECT_EQ(race.lap_count, 1);
    EXPECT_FALSE(race.measuring);
}

// An archive named on the command line while lapo.dat holds another race:
// nothing this run does may lose that race.
TEST_F(SnapshotFile, AnotherRacesWorkingFileIsNeverLost) {
    const std::string other = lap_in_progress_image();
    auto start_on_archive = [&] {
        harness::reset();
        memory_platform::put_file("lapo.dat", other);
        memory_platform::put_file("lapo004.dat", lap_in_progress_image([](RaceState& s) {
                                      s.measuring = 0;
                                      s.view_mode = VIEW_LIST;
                                  }));
        harness::start({"lapo004.dat"});
        ASSERT_EQ(race.restore_result, RESTORE_OK);
    };

    start_on_archive();
    EXPECT_EQ(run_main_loop(), 1);  // the terminal goes: no save over the other race
    EXPECT_NE(memory_platform::plain_output().find("Mezivysledky se nepodarilo ulozit !"),
              std::string::npos);
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), other);

    start_on_archive();
    harness::press('u');  // the operator asks for it: the other race is kept aside first
    EXPECT_EQ(message(), "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat.");
    EXPECT_EQ(memory_platform::durable_bytes("lapo001.bad"), other);
    EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), image_of(race));

    start_on_archive();
    harness::press(key::f10);
    harness::press('a');
    EXPECT_TRUE(memory_platform::has_file("lapo001.rep"));
    EXPECT_TRUE(memory_platform::has_file("lapo001.dat"));
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), other);  // not this run's to delete
    EXPECT_EQ(memory_platform::plain_output().find("nejde smazat"), std::string::npos);
}

// The bytes of a file being kept aside, and the cuts that would leave them
// under no name: after each change of the disk, with any of the name changes
// since the last folder sync written and the others not.
std::string kept_bytes;
std::vector<std::string> cuts_losing_them;

void look_for_kept_bytes(const memory_platform::DiskChange& change) {
    const std::vector<memory_platform::DiskChange> pending_changes =
        memory_platform::pending_name_changes();
    const size_t pending = std::min<size_t>(pending_changes.size(), 8);
    for (uint64_t written = 0; written < uint64_t{1} << pending; ++written) {
        bool there = false;
        for (const auto& [name, bytes] : memory_platform::folder_after_power_cut(written))
            there = there || bytes == kept_bytes;
        if (there) continue;
        std::string cut = "change " + std::to_string(change.index) + " with only these written:";
        for (size_t i = 0; i < pending; ++i)
            if ((written >> i & 1u) != 0) cut += " " + pending_changes[i].name;
        cuts_losing_them.push_back(cut);
    }
}

// A file that must be kept aside is on the disk under its old name or its
// new one whichever name changes a cut keeps: the new name is there before
// the old one goes.
TEST_F(SnapshotFile, AFileKeptAsideSurvivesEveryCut) {
    const std::string good = lap_in_progress_image();
    const struct {
        const char* what;
        std::string bytes;
        std::function<void()> run;
        const char* kept_as;
    } cases[] = {
        {"a damaged lapo.dat at the start", good.substr(0, snapshot_size - 1),
         [&] {
             memory_platform::put_file("lapo.dat", good.substr(0, snapshot_size - 1));
             memory_platform::watch_disk_changes(look_for_kept_bytes);
             harness::start();
         },
         "lapo001.bad"},
        {"a journal of another lapo.dat at the start", "LapoJRN1 of another race",
         [&] {
             memory_platform::put_file("lapo.dat", good);
             memory_platform::put_file("lapo.jrn", "LapoJRN1 of another race");
             memory_platform::watch_disk_changes(look_for_kept_bytes);
             harness::start();
         },
         "lapo001.jrn.bad"},
        {"another race's lapo.dat at a save of a run on an archive", good,
         [&] {
             memory_platform::put_file("lapo.dat", good);
             memory_platform::put_file("lapo004.dat", lap_in_progress_image([](RaceState& r) {
                                           r.finish_count = 0;
                                       }));
             harness::start({"lapo004.dat"});
             memory_platform::watch_disk_changes(look_for_kept_bytes);
             harness::press('u');
         },
         "lapo001.bad"},
    };
    for (const auto& c : cases) {
        harness::reset();
        kept_bytes = c.bytes;
        cuts_losing_them.clear();
        c.run();
        memory_platform::watch_disk_changes(nullptr);
        EXPECT_EQ(memory_platform::durable_bytes(c.kept_as), c.bytes) << c.what;
        for (const std::string& cut : cuts_losing_them)
            ADD_FAILURE() << c.what << ": lost by a cut after " << cut;
    }
}

TEST_F(SnapshotFile, FolderWithoutLocksStillOpens) {
    memory_platform::put_file("lapo003.dat", lap_in_progress_image());
    memory_platform::fail_call(FileOp::lock);  // a read-only folder
    harness::start({"lapo003.dat"});
    EXPECT_EQ(race.restore_result, RESTORE_OK);
    EXPECT_EQ(message(), "Pozor ! Klavesy se zatim nezaznamenavaji, zaznam zacne prvnim ulozenim (U) !");
}

TEST(SnapshotFileDeath, SecondCopyInTheFolderRefusesToStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            harness::reset();
            memory_platform::lock_held_elsewhere(true);
            harness::start();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "^Program uz v teto slozce bezi !\n$");
}

}  // namespace
