// Start-up on an empty folder and the quick exit, through the real main loop.
#include <gtest/gtest.h>

#include "platform/key_codes.hpp"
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
    EXPECT_EQ(harness::line(24).substr(0, 34), " Pozor ! Nebyl nalezen startlist !");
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
