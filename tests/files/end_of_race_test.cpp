// F10 with every file operation of the ending failing in turn, or the power
// going right after it: no numbered file is ever torn or empty, a record the
// farewell calls failed does not exist, and the finished race is never lost
// nor brought back as an earlier state of itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/race_state.hpp"
#include "files/report.hpp"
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

bool printed(const std::string& text) {
    return memory_platform::plain_output().find(text) != std::string::npos;
}

// Riders 1 and 2 finish and the race is saved with U; rider 3 finishes and
// the lap is stopped afterwards, so lapo.dat without the journal is the race
// still being measured. F10 asks; A is pressed by the test.
void race_before_the_end() {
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
    harness::press('u');
    harness::advance(4000);
    harness::press(key::tab);
    harness::type("03");
    harness::press(key::f9);
    harness::press('a');
    ASSERT_FALSE(race.measuring);
    harness::press(key::f10);
    ASSERT_EQ(race.confirm_mode, CONFIRM_END);
}

// The two records of the race that was ended.
struct Records {
    std::string report;
    std::string archive;
    int32_t totals[4];
};

Records records_of_race() {
    static char text[report_capacity];
    Records records;
    records.report.assign(text, format_report(text, sizeof text));
    records.archive = harness::snapshot_image(race);
    for (int n = 0; n < 4; ++n) records.totals[n] = race.participants[n].lap_time[0];
    return records;
}

bool numbered(const std::string& name, const char* extension) {
    return name.size() == 11 && name.compare(0, 4, "lapo") == 0 &&
           name.find_first_not_of("0123456789", 4) == 7 && name.compare(7, 4, extension) == 0;
}

// Every numbered file in the folder is one of the race's records, whole; a
// record the farewell called failed has no file.
void expect_only_whole_records(const Records& records, bool report_failed, bool archive_failed,
                               const std::string& what) {
    for (const std::string& name : memory_platform::file_names()) {
        if (numbered(name, ".rep")) {
            EXPECT_FALSE(report_failed) << what << ": " << name << " after a failed report";
            EXPECT_EQ(memory_platform::file_bytes(name), records.report) << what << ": " << name;
        }
        if (numbered(name, ".dat")) {
            EXPECT_FALSE(archive_failed) << what << ": " << name << " after a failed archive";
            EXPECT_EQ(memory_platform::file_bytes(name), records.archive) << what << ": " << name;
        }
    }
}

// The disk after the power came back holds the finished race: lapo.dat with
// its journal restores it as it was ended, or there is no lapo.dat and both
// records are there.
void expect_the_finished_race(const Records& records, const std::string& what) {
    if (!memory_platform::has_file(working_snapshot_name)) {
        EXPECT_TRUE(memory_platform::has_file("lapo001.rep")) << what;
        EXPECT_TRUE(memory_platform::has_file("lapo001.dat")) << what;
        return;
    }
    harness::restart();
    EXPECT_EQ(harness::message().rfind("Program uspesne obnoven !", 0), 0u)
        << what << ": " << harness::message();
    EXPECT_FALSE(race.measuring) << what;
    EXPECT_EQ(race.lap_count, 1) << what;
    EXPECT_EQ(race.finish_count, 3) << what;
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(race.participants[n].lap_time[0], records.totals[n]) << what << ", rider " << n;
}

struct Step {
    const char* what;
    FileOp op;
};

// The file operations of the ending, each taken up to four times: the key
// A journaled (write, sync), the report and the archive each written to a
// temporary, pushed, closed, published under their number, the temporary
// removed and the folder pushed, then lapo.dat removed and the folder
// pushed, and the journal removed and the folder pushed once more.
constexpr Step steps[] = {
    {"create", FileOp::create_exclusive},
    {"write", FileOp::write},
    {"sync", FileOp::sync},
    {"close", FileOp::close},
    {"publish", FileOp::publish},
    {"remove", FileOp::remove},
    {"folder sync", FileOp::folder_sync},
};

TEST(EndOfRace, EveryStepFailingOrCutLeavesWholeRecordsAndTheFinishedRace) {
    for (bool cut : {false, true}) {
        for (const Step& step : steps) {
            for (int calls = 0; calls < 4; ++calls) {
                const std::string what = std::string(cut ? "power cut after " : "failing ") +
                                         step.what + " #" + std::to_string(calls);
                race_before_the_end();
                if (cut) {
                    memory_platform::cut_power_after(step.op, calls);
                } else {
                    memory_platform::fail_call(step.op, calls);
                }
                harness::press('a');
                ASSERT_TRUE(race.program_ended) << what;
                const Records records = records_of_race();
                const bool report_failed =
                    printed("Textovy soubor s vysledky nemohl byt vytvoren !\n");
                const bool archive_failed =
                    printed("Soubor s daty pro pozdejsi zpracovani nemohl byt vytvoren !\n");
                expect_only_whole_records(records, report_failed, archive_failed, what);
                if (!cut && step.op != FileOp::remove) {
                    EXPECT_FALSE(memory_platform::has_file(temporary_report_name)) << what;
                    EXPECT_FALSE(memory_platform::has_file(temporary_archive_name)) << what;
                }
                memory_platform::lose_power();
                expect_only_whole_records(records, report_failed, archive_failed, what);
                expect_the_finished_race(records, what);
            }
        }
    }
}

// The removes of the ending: the report's and the archive's temporaries,
// then lapo.dat, then the journal. A lapo.dat that stays is said on the
// farewell with the system's words, since the ended race comes back at the
// next start, and it keeps its journal.
TEST(EndOfRace, AWorkingFileThatCannotBeRemovedIsSaidAndKeepsItsJournal) {
    constexpr const char* kept_lines =
        "Pracovni soubor lapo.dat nejde smazat (chyba cteni nebo zapisu disku) !\n"
        "Pri dalsim spusteni se zavod obnovi (novy zavod: smazte lapo.dat a lapo.jrn) !\n";
    int kept_runs = 0;
    for (int calls = 0; calls < 4; ++calls) {
        const std::string what = "failing remove #" + std::to_string(calls);
        race_before_the_end();
        memory_platform::fail_call(FileOp::remove, calls);
        harness::press('a');
        ASSERT_TRUE(race.program_ended) << what;
        const bool kept = memory_platform::has_file(working_snapshot_name);
        kept_runs += kept ? 1 : 0;
        EXPECT_EQ(printed(kept_lines), kept) << what << ":\n" << memory_platform::plain_output();
        EXPECT_TRUE(!kept || memory_platform::has_file("lapo.jrn")) << what;
        EXPECT_TRUE(printed("Vysledky jsou ulozeny v textovem souboru lapo001.rep\n")) << what;
        if (!kept) continue;
        harness::restart();
        EXPECT_EQ(harness::message().rfind("Program uspesne obnoven !", 0), 0u) << what;
        EXPECT_EQ(race.finish_count, 3) << what;
        EXPECT_FALSE(race.measuring) << what;
    }
    EXPECT_EQ(kept_runs, 1);
}

}  // namespace
