// Start-up on an empty folder and the quick exit, through the real main loop;
// the race folder as a crash, a fault of the disk or a stray entry left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/fatal_error.hpp"
#include "control/startup.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/snapshot.hpp"
#include "platform/key_codes.hpp"
#include "platform/platform.hpp"
#include "support/harness.hpp"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }
};

TEST_F(Startup, EmptyFolderShowsFrameAndMissingStartList) {
    harness::start();
    harness::advance(50);  // the first tick comes 50 ms after the race was created
    EXPECT_EQ(harness::text(70, 1, 10), "Lapo v1.06");
    EXPECT_EQ(harness::text(29, 1, 27), " Nedele 20.12.2026 10:00:00");
    EXPECT_EQ(harness::text(1, 2, 58),
              "  c. Cas_startu  [xx]  Jmeno_ucastnika       Kategorie    ");
    EXPECT_EQ(harness::line(24).substr(0, 34), " Pozor ! Nebyl nalezen startlist !");
    EXPECT_EQ(harness::text(1, 25, 78),
              " Kursorove klavesy presun  F3 ukaz  F4..F8 serad  F9 start  F10 konec  F1 help");
    EXPECT_EQ(harness::attribute(80, 25), 0x30);
    EXPECT_EQ(memory_platform::cursor_column(), 22);
    EXPECT_EQ(memory_platform::cursor_line(), 3);
    EXPECT_TRUE(memory_platform::cursor_visible());
}

TEST_F(Startup, EscEndsWithBanner) {
    harness::start();
    harness::press(key::esc);
    EXPECT_TRUE(race.program_ended);
    EXPECT_NE(memory_platform::plain_output().find("*** Lapo v1.06 ***"), std::string::npos);
    EXPECT_NE(memory_platform::plain_output().find("Program ukoncen !\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(StartupDeath, InternalErrorLeavesTheScreenAndExitsWithTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            harness::reset();
            harness::start();
            internal_error();
        },
        ::testing::ExitedWithCode(2),
        "\nLapo v1\\.06.*\nProgram pro mereni a vyhodnocovani sportovnich zavodu\n\n"
        "Chyba zadani: chyba v software LAPOu, kontaktujte Brelika !!!\n$");
}

// A saved race: a lap with one numbered finish, then U.
std::string saved_race() {
    harness::reset();
    memory_platform::put_file("lapo.sls", "<Snih>\n1 +0 \"Alfa Adam\" 'Muzi'\n");
    harness::start();
    harness::press(key::f9);
    harness::advance(5000);
    harness::press(key::tab);
    harness::type("01");
    harness::press('u');
    return memory_platform::file_bytes("lapo.dat");
}

// What a save cut short leaves is gone at the next start; the race is not.
TEST_F(Startup, LeftoversOfACutSaveAreRemoved) {
    const std::string saved = saved_race();
    harness::reset();
    memory_platform::put_file("lapo.dat", saved);
    for (const char* name : {"lapo.dat.new", "lapo.jrn.new", "lapo.rep.new", "lapo.arc.new"})
        memory_platform::put_file(name, "half");
    harness::start();
    EXPECT_EQ(harness::message(), "Program uspesne obnoven !");
    for (const char* name : {"lapo.dat.new", "lapo.jrn.new", "lapo.rep.new", "lapo.arc.new"})
        EXPECT_FALSE(memory_platform::has_file(name)) << name;
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), saved);
    EXPECT_EQ(race.finish_count, 1);
}

// A lapo.dat that is a folder or a FIFO moves aside as it is, under the
// first free name, so that saves get through.
TEST_F(Startup, WorkingFileThatIsNoFileIsMovedAside) {
    memory_platform::put_file("lapo001.bad", "earlier");
    memory_platform::put_special("lapo.dat");
    harness::start();
    EXPECT_EQ(harness::message(), "Obnoveni programu nelze provest ! Soubor s daty nejde otevrit.");
    EXPECT_TRUE(memory_platform::has_file("lapo002.bad"));
    EXPECT_TRUE(platform::name_is_special("lapo002.bad"));
    EXPECT_EQ(memory_platform::file_bytes("lapo001.bad"), "earlier");
    harness::press('u');
    EXPECT_EQ(harness::message(), "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat.");
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat").size(), snapshot_size);
}

// A lock that cannot be had (no other copy holds it) is said at the first
// key: saves in such a folder will fail too.
TEST_F(Startup, FolderThatCannotBeLockedIsSaid) {
    memory_platform::fail_call(memory_platform::FileOp::lock);
    harness::start();
    harness::press('x');
    EXPECT_EQ(harness::message(), "Pozor ! Slozku nejde zamknout (lapo.lck), ukladani asi selze !");
}

// lapo.lck removed under the running program, and another copy took the
// name meanwhile: the operator is told at the next key.
TEST_F(Startup, LockLostToASecondCopyIsSaid) {
    harness::start();
    platform::file_remove("lapo.lck");
    memory_platform::lock_held_elsewhere(true);
    harness::advance(1000);
    harness::press('x');
    EXPECT_EQ(harness::message(),
              "Pozor ! V teto slozce bezi dalsi kopie programu, ukladani je nebezpecne !");
    memory_platform::lock_held_elsewhere(false);
    harness::advance(1000);
    harness::press('x');
    harness::press('x');
    EXPECT_EQ(harness::message(), "");
}

}  // namespace

namespace {

// The race's files the system cannot read, or a lapo.dat that cannot be
// moved aside, end the start before the screen with status 2; the files
// stay as they are. Read whole and refused, lapo.dat would become a .bad copy.
TEST(StartupDeath, RaceFileThatCannotBeReadEndsTheStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*arrange)(const std::string& saved);
        const char* output;
    };
    const Case cases[] = {
        {"lapo.dat cannot be opened",
         [](const std::string& saved) {
             memory_platform::put_file("lapo.dat", saved);
             memory_platform::fail_open_read("lapo.dat");
         },
         "Soubor lapo\\.dat nejde precist \\(pristup odepren\\)\\.\n"},
        {"reading lapo.dat fails",
         [](const std::string& saved) {
             memory_platform::put_file("lapo.dat", saved);
             memory_platform::fail_call(memory_platform::FileOp::read);
         },
         "Soubor lapo\\.dat nejde precist \\(chyba cteni nebo zapisu disku\\)\\.\n"},
        {"lapo.jrn cannot be opened",
         [](const std::string& saved) {
             memory_platform::put_file("lapo.dat", saved);
             memory_platform::put_file(journal_name, "LapoJRN1 and more");
             memory_platform::fail_open_read(journal_name);
         },
         "Soubor lapo\\.jrn nejde precist \\(pristup odepren\\)\\.\n"},
        // A save cut between its renames: the new journal may be the one
        // of lapo.dat, the old one is not.
        {"lapo.jrn.new of a cut save cannot be opened",
         [](const std::string& saved) {
             memory_platform::put_file("lapo.dat", saved);
             memory_platform::put_file(journal_name, "LapoJRN1 and more");
             memory_platform::put_file(temporary_journal_name, "LapoJRN2 and more");
             memory_platform::fail_open_read(temporary_journal_name);
         },
         "Soubor lapo\\.jrn\\.new nejde precist \\(pristup odepren\\)\\.\n"},
        {"a folder named lapo.dat cannot be moved",
         [](const std::string&) {
             memory_platform::put_special("lapo.dat");
             memory_platform::fail_call(memory_platform::FileOp::publish);
         },
         "Soubor lapo\\.dat nejde odlozit stranou jako lapoNNN\\.bad \\(chyba cteni nebo "
         "zapisu disku\\)\\.\n"},
    };
    const std::string saved = saved_race();
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                harness::reset();
                c.arrange(saved);
                harness::start();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(2),
            std::string("Program pro mereni a vyhodnocovani sportovnich zavodu\n\n") + c.output +
                "Zavod v nem zustava, jak byl\\. Odstrante pricinu a spustte program znovu\\.\n$")
            << c.what;
    }
}

// What the start would have done with the unreadable lapo.dat: nothing.
TEST(StartupFiles, UnreadableWorkingFileIsNeverKeptAside) {
    harness::reset();
    memory_platform::put_file("lapo.dat", "whatever");
    memory_platform::fail_open_read("lapo.dat");
    EXPECT_EQ(load_snapshot(nullptr), RESTORE_READ_FAILED);
    EXPECT_TRUE(keep_unrestored_working_file());
    EXPECT_EQ(memory_platform::file_names(), std::vector<std::string>{"lapo.dat"});
}

}  // namespace

namespace {

// Standard input or output redirected: one line on standard error naming
// which, status 2, and the folder untouched before the lock is taken.
TEST(StartupDeath, WithoutTerminalSaysWhichStreamAndExitsWithTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        bool input;
        bool output;
        const char* line;
    };
    const Case cases[] = {
        {true, false, "^lapo: standardni vstup neni terminal, lapo je treba spustit v terminalu\\.\n$"},
        {false, true, "^lapo: standardni vystup neni terminal, lapo je treba spustit v terminalu\\.\n$"},
        {true, true,
         "^lapo: standardni vstup ani vystup neni terminal, lapo je treba spustit v "
         "terminalu\\.\n$"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                harness::reset();
                memory_platform::put_file("lapo.sls", "1 +30 \"Novak Jan\"\n");
                memory_platform::console_not_terminal(c.input, c.output);
                harness::start();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(2), c.line);
    }
}

// A snapshot named on the command line that is not there (a typo for an
// archive's name) ends the start on the plain console before anything is
// drawn or taken: the folder's own race stays as it is.
TEST(StartupFiles, NamedSnapshotThatIsNotThereEndsTheStart) {
    harness::reset();
    memory_platform::put_file("lapo.sls", "1 +30 \"Novak Jan\"\n");
    memory_platform::put_file("lapo.dat", "the live race");
    memory_platform::put_file("lapo.jrn", "its keys");
    memory_platform::exit_throws(true);
    int status = -1;
    try {
        harness::start({"lapo01.dat"});
    } catch (const memory_platform::ProgramExit& exit) {
        status = exit.status;
    }
    memory_platform::exit_throws(false);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(memory_platform::plain_output(),
              "lapo: soubor lapo01.dat neexistuje, zavod nebyl spusten.\n"
              "Ulozene zavody v teto slozce: ls lapo*.dat\n");
    EXPECT_EQ(harness::line(1), std::string(80, ' '));
    std::vector<std::string> names = memory_platform::file_names();
    EXPECT_EQ(names, (std::vector<std::string>{"lapo.dat", "lapo.jrn", "lapo.sls"}));
    EXPECT_EQ(memory_platform::file_bytes("lapo.dat"), "the live race");
    EXPECT_EQ(memory_platform::file_bytes("lapo.jrn"), "its keys");
}

// The export runs the race start-up headless, with no terminal at all.
TEST_F(Startup, RaceStartNeedsNoTerminal) {
    memory_platform::put_file("lapo.sls", "1 +30 \"Novak Jan\"\n");
    memory_platform::console_not_terminal(true, true);
    start_race(StartupPlan{});
    EXPECT_EQ(race.participant_count, 1);
    EXPECT_EQ(memory_platform::error_output(), "");
    EXPECT_TRUE(memory_platform::has_file("lapo.lck"));
}

}  // namespace
