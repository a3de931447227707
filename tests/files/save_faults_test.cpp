// Every way the program saves the race, with every step of the save failing
// in turn: the operator is told in the words of that path, and the race on
// the disk is one that the next start restores, also after a power cut.
#include <gtest/gtest.h>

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

bool printed(const std::string& text) {
    return memory_platform::plain_output().find(text) != std::string::npos;
}

enum class Path { save_key, interrupt, lost_terminal, end_report, end_archive };

struct PathCase {
    const char* what;
    Path path;
};

constexpr PathCase paths[] = {
    {"U", Path::save_key},
    {"Ctrl-F10", Path::interrupt},
    {"lost terminal", Path::lost_terminal},
    {"F10 report", Path::end_report},
    {"F10 archive", Path::end_archive},
};

bool ends_the_race(Path path) { return path == Path::end_report || path == Path::end_archive; }

// The race as the operator left it before the failing save: riders 1 and 2
// finished and saved with U. A race that is going on then gets one more
// finish, which only the failing save would carry; one that ends is first
// stopped and saved. The question of Ctrl-F10 or F10 is on the screen.
std::string race_saved_before(Path path) {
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
    if (ends_the_race(path)) {
        harness::press(key::f9);
        harness::press('a');
    }
    harness::press('u');
    std::string saved = memory_platform::durable_bytes("lapo.dat");
    if (!ends_the_race(path)) {
        harness::advance(4000);
        harness::press(key::tab);
    }
    if (path == Path::interrupt) harness::press(key::ctrl_f10);
    if (ends_the_race(path)) harness::press(key::f10);
    return saved;
}

// The key that saves, or the terminal going away.
void save(Path path) {
    switch (path) {
    case Path::save_key: harness::press('u'); break;
    case Path::interrupt:
    case Path::end_report:
    case Path::end_archive: harness::press('a'); break;
    case Path::lost_terminal: EXPECT_EQ(run_main_loop(), 1); break;
    }
}

// What a failed save of lapo.dat tells the operator, and that the program
// is still there when it should be.
void expect_told_of_failed_save(Path path, const std::string& what) {
    switch (path) {
    case Path::save_key:
        EXPECT_EQ(message(), "Mezivysledky nelze ulozit !") << what;
        EXPECT_FALSE(race.program_ended) << what;
        break;
    case Path::interrupt:
        EXPECT_EQ(message(), "Preruseni neprovedeno, nelze ulozit mezivysledky !") << what;
        EXPECT_FALSE(race.program_ended) << what;
        EXPECT_EQ(race.confirm_mode, CONFIRM_NONE) << what;
        break;
    case Path::lost_terminal:
        EXPECT_TRUE(
            printed("Program prerusen zvenku (odpojeny terminal nebo signal) !\n"
                    "Mezivysledky se nepodarilo ulozit !\n"))
            << what;
        EXPECT_FALSE(printed("pro obnoveni ho pustte znovu")) << what;
        break;
    default: break;
    }
}

// After a power cut the next start restores the race that `image` holds,
// and the key journal brings back what the operator did since: the race as
// it was before the cut.
void expect_restores(const std::string& image, const std::string& what) {
    ASSERT_EQ(image.size(), snapshot_size) << what;
    auto held = std::make_unique<RaceState>();
    ASSERT_EQ(decode_snapshot(reinterpret_cast<const uint8_t*>(image.data()), image.size(), *held),
              RESTORE_OK)
        << what;
    auto live = std::make_unique<RaceState>(race);
    memory_platform::lose_power();
    harness::restart();
    EXPECT_EQ(message().rfind("Program uspesne obnoven !", 0), 0u) << what << ": " << message();
    EXPECT_EQ(race.finish_count, live->finish_count) << what;
    EXPECT_EQ(race.lap_count, live->lap_count) << what;
    EXPECT_EQ(race.measuring, live->measuring) << what;
}

// A key is journaled with one write and one sync before its pass runs; a
// fault meant for the save's own step skips those.
int journal_calls(Path path, FileOp op) {
    if (path == Path::lost_terminal) return 0;
    return op == FileOp::write || op == FileOp::sync ? 1 : 0;
}

struct StepFault {
    const char* what;
    FileOp op;
};

// The steps of writing lapo.dat: a temporary file created, written, pushed
// to the disk, closed, renamed over lapo.dat, and the folder pushed.
constexpr StepFault working_steps[] = {
    {"create", FileOp::create}, {"write", FileOp::write},   {"sync", FileOp::sync},
    {"close", FileOp::close},   {"rename", FileOp::rename}, {"folder sync", FileOp::folder_sync},
};

// The steps of a numbered file at the end, the report first, then the
// archive: a temporary file created, written, pushed to the disk, closed,
// published under its number, and the folder pushed.
constexpr StepFault numbered_steps[] = {
    {"create", FileOp::create_exclusive},
    {"write", FileOp::write},
    {"sync", FileOp::sync},
    {"close", FileOp::close},
    {"publish", FileOp::publish},
    {"folder sync", FileOp::folder_sync},
};

TEST(SaveFaults, FailedStepOfAWorkingSaveKeepsThePreviousRace) {
    for (const PathCase& p : paths) {
        if (ends_the_race(p.path)) continue;
        for (const StepFault& step : working_steps) {
            const std::string what = std::string(p.what) + ", " + step.what + " fails";
            const std::string previous = race_saved_before(p.path);
            ASSERT_EQ(previous.size(), snapshot_size) << what;
            memory_platform::fail_call(step.op, journal_calls(p.path, step.op));
            save(p.path);
            expect_told_of_failed_save(p.path, what);
            EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), previous) << what;
            EXPECT_FALSE(memory_platform::has_file("lapo.dat.new")) << what;
            if (p.path != Path::lost_terminal) {
                // Nothing of the failed save stands in the way of the next.
                if (p.path == Path::interrupt) harness::press(key::ctrl_f10);
                save(p.path);
                EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), image_of(race)) << what;
                if (p.path == Path::interrupt) {
                    EXPECT_TRUE(race.program_ended) << what;
                    EXPECT_TRUE(printed("Program prerusen, pro obnoveni ho pustte znovu !"))
                        << what;
                }
                expect_restores(memory_platform::durable_bytes("lapo.dat"), what);
            } else {
                expect_restores(previous, what);
            }
        }
    }
}

// One step of the report or of the archive fails: the other record is
// written, the operator reads which one is missing, and the finished race
// stays in lapo.dat so that it can be restored and ended again.
TEST(SaveFaults, FailedStepAtTheEndKeepsTheFinishedRace) {
    for (const PathCase& p : paths) {
        if (!ends_the_race(p.path)) continue;
        const bool report_fails = p.path == Path::end_report;
        for (const StepFault& step : numbered_steps) {
            const std::string what = std::string(p.what) + ", " + step.what + " fails";
            race_saved_before(p.path);
            memory_platform::fail_call(step.op,
                                       (report_fails ? 0 : 1) + journal_calls(p.path, step.op));
            save(p.path);
            EXPECT_TRUE(race.program_ended) << what;
            EXPECT_TRUE(printed(report_fails
                                    ? "Program ukoncen !\n"
                                      "Textovy soubor s vysledky nemohl byt vytvoren !\n"
                                      "Data pro pozdejsi zpracovani jsou ulozeny v souboru "
                                      "lapo001.dat\n"
                                    : "Program ukoncen !\n"
                                      "Vysledky jsou ulozeny v textovem souboru lapo001.rep\n"
                                      "Soubor s daty pro pozdejsi zpracovani nemohl byt "
                                      "vytvoren !\n"))
                << what << "\n"
                << memory_platform::plain_output();
            // The record that failed left no file to be trusted.
            if (report_fails) {
                EXPECT_EQ(memory_platform::durable_bytes("lapo001.dat"), image_of(race)) << what;
                EXPECT_FALSE(memory_platform::has_file("lapo001.rep")) << what;
            } else {
                EXPECT_TRUE(memory_platform::durable_has_file("lapo001.rep")) << what;
                EXPECT_FALSE(memory_platform::has_file("lapo001.dat")) << what;
            }
            EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), image_of(race)) << what;
            expect_restores(image_of(race), what);
        }
    }
}

struct LastingFault {
    const char* what;
    void (*arm)();
};

// A read-only folder or a full disk refuses every save of the path: the
// operator is told, and lapo.dat is still the race saved before.
TEST(SaveFaults, DiskThatTakesNothingKeepsThePreviousRace) {
    const LastingFault faults[] = {
        {"read-only folder", [] { memory_platform::fail_create(true); }},
        {"full disk", [] { memory_platform::fail_writes_after(100); }},
    };
    for (const PathCase& p : paths) {
        if (p.path == Path::end_archive) continue;  // the same ending as the report's
        for (const LastingFault& fault : faults) {
            const std::string what = std::string(p.what) + ", " + fault.what;
            const std::string previous = race_saved_before(p.path);
            fault.arm();
            save(p.path);
            if (ends_the_race(p.path)) {
                EXPECT_TRUE(
                    printed("Program ukoncen !\n"
                            "Textovy soubor s vysledky nemohl byt vytvoren !\n"
                            "Soubor s daty pro pozdejsi zpracovani nemohl byt vytvoren !\n"))
                    << what << "\n"
                    << memory_platform::plain_output();
                EXPECT_FALSE(memory_platform::has_file("lapo001.dat")) << what;
            } else {
                expect_told_of_failed_save(p.path, what);
            }
            EXPECT_EQ(memory_platform::durable_bytes("lapo.dat"), previous) << what;
            EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), previous) << what;
            EXPECT_FALSE(memory_platform::has_file("lapo.dat.new")) << what;
            memory_platform::fail_create(false);
            memory_platform::fail_writes_after(-1);
            expect_restores(previous, what);
        }
    }
}

}  // namespace
