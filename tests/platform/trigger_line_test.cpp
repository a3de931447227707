// A timer's lines as they come: which are finishes, which carry a time of
// day, and which the channels leave out.
#include "platform/trigger_line.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t at(int h, int m, int s, int ms) { return ((h * 60 + m) * 60 + s) * 1000 + ms; }

TEST(TriggerLine, ShapesOfALine) {
    struct Case {
        const char* line;
        const char* channels;
        bool finish;
        bool timed;
        bool unread;
        int32_t time;
        const char* channel;
    };
    const Case cases[] = {
        // Times alone, with a number, with a channel, in any order of fields.
        {"10:15:03.12", "", true, true, false, at(10, 15, 3, 120), ""},
        {"0012 C1 10:15:03.125", "", true, true, false, at(10, 15, 3, 125), "C1"},
        {"C0M 10:15:03.1234 00", "", true, true, false, at(10, 15, 3, 123), "C0M"},
        {"9:05:00.1", "", true, true, false, at(9, 5, 0, 100), ""},
        {"23:59:59.9999", "", true, true, false, at(23, 59, 59, 999), ""},
        {"0012;c2;00:00:00.0", "", true, true, false, 0, "C2"},
        {"\t12 , M  11:00:00.5 ", "", true, true, false, at(11, 0, 0, 500), "M"},
        // No time: a finish at its arrival, as every line was.
        {"0012", "", true, false, false, 0, ""},
        {"", "", true, false, false, 0, ""},
        // A time that cannot be read is no time.
        {"0012 10:15:03", "", true, false, true, 0, ""},
        {"0012 10:15:03.12345", "", true, false, true, 0, ""},
        {"24:00:00.0", "", true, false, true, 0, ""},
        {"10:60:00.0", "", true, false, true, 0, ""},
        {"10:15:3.1", "", true, false, true, 0, ""},
        {"1:2:03.1", "", true, false, true, 0, ""},
        {"10:15:03.1 10:15:04.1", "", true, false, true, 0, ""},
        {"10:15:03.1 12:00", "", true, false, true, 0, ""},
        // With channels, only theirs are finishes; a status line is none.
        {"0012 C1 10:15:03.125", "C1,C2", true, true, false, at(10, 15, 3, 125), "C1"},
        {"0012 c2 10:15:03.125", "C1,C2", true, true, false, at(10, 15, 3, 125), "C2"},
        {"0001 C0 10:00:00.000", "C1,C2", false, true, false, at(10, 0, 0, 0), "C0"},
        {"BAT 80", "C1", false, false, false, 0, "BAT"},
        {"10:15:03.1", "C1", false, true, false, at(10, 15, 3, 100), ""},
        {"C0M 10:15:03.1234 00", "C0", false, true, false, at(10, 15, 3, 123), "C0M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " | " + c.channels);
        platform::TriggerChannels channels;
        ASSERT_TRUE(platform::parse_trigger_channels(c.channels, channels));
        platform::TriggerLine line = platform::read_trigger_line(c.line, std::strlen(c.line), channels);
        EXPECT_EQ(line.finish, c.finish);
        EXPECT_EQ(line.timed, c.timed);
        EXPECT_EQ(line.time_unread, c.unread);
        EXPECT_EQ(line.time_of_day_ms, c.time);
        EXPECT_STREQ(line.channel, c.channel);
    }
}

TEST(TriggerLine, Channels) {
    platform::TriggerChannels channels;
    EXPECT_TRUE(platform::parse_trigger_channels("c1, C2 M", channels));
    EXPECT_EQ(channels.count, 3);
    EXPECT_STREQ(channels.names[2], "M");
    for (const char* bad : {"1", "C1,C-2", "CHANNEL8", "A B C D E F G H I"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(platform::parse_trigger_channels(bad, channels));
    }
}

}  // namespace
