// Start-up on an empty folder and the quick exit, through the real main loop.
#include <gtest/gtest.h>

#include "platform/key_codes.hpp"
#include "control/fatal_error.hpp"
#include "control/startup.hpp"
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
