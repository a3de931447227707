// Start-up on an empty folder and the quick exit, through the real main loop.
#include <gtest/gtest.h>

#include "platform/key_codes.hpp"
#include "control/fatal_error.hpp"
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
