// Time texts of the lists, the report and the header clock.
#include "core/time_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/memory/memory_platform.hpp"

namespace {

// The extra char holds the terminating zero, which the conversion to std::string on return relies
// on to find the end.
std::string time_text(int32_t tenths) {
    char text[time_text_width + 1];
    format_time(tenths, text);
    return text;
}

// Times are padded on the left to ten characters, with hours only from 36000 tenths on and a minus
// directly before the first digit.
TEST(TimeFormat, TenCharacterForms) {
    struct Case {
        int32_t tenths;
        const char* text;
    };
    // INT32_MAX less 596 wraps of 3600000 leaves 1883647 tenths, so 52:19:24.7. INT32_MIN has no
    // positive counterpart in int32_t.
    const Case cases[] = {
        {0, "    0:00.0"},
        {9, "    0:00.9"},
        {599, "    0:59.9"},
        {600, "    1:00.0"},
        {754, "    1:15.4"},
        {35999, "   59:59.9"},
        {36000, " 1:00:00.0"},
        {45296, " 1:15:29.6"},
        {360000, "10:00:00.0"},
        {3600000, "    0:00.0"},  // hours wrap at 100
        {3600000 + 36000, " 1:00:00.0"},
        {-15, "   -0:01.5"},
        {-754, "   -1:15.4"},
        {-6000, "  -10:00.0"},
        {-36000, "-1:00:00.0"},
        {-359999, "-9:59:59.9"},
        {-360000, "-9:59:59.9"},  // no room for a sign before two hour digits
        {-3600000, "-9:59:59.9"},
        {-3780000, "-9:59:59.9"},
        {INT32_MIN, "-9:59:59.9"},
        {INT32_MAX, "52:19:24.7"},
    };
    // The size check also catches a row whose expected text was itself typed with the wrong
    // padding.
    for (const Case& c : cases) {
        EXPECT_EQ(time_text(c.tenths), c.text) << "tenths " << c.tenths;
        EXPECT_EQ(time_text(c.tenths).size(), 10u);
    }
}

// Day names are right-aligned to seven characters. The first two texts need the zone as reset
// leaves it, so set_zone comes last; 24:00 UTC on Sunday then reads 01:00 on Monday.
TEST(TimeFormat, WallClockNamesTheLocalDay) {
    memory_platform::reset();
    char text[wall_clock_width + 1];
    format_wall_clock(1797760800, text);  // Sunday 20.12.2026 10:00:00 UTC
    EXPECT_STREQ(text, " Nedele 20.12.2026 10:00:00");
    format_wall_clock(1797760800 + 3 * 86400 + 4 * 3600 + 3 * 60 + 9, text);
    EXPECT_STREQ(text, " Streda 23.12.2026 14:03:09");
    memory_platform::set_zone(-60, 0);  // one hour east of UTC
    format_wall_clock(1797760800 + 14 * 3600, text);
    EXPECT_STREQ(text, "Pondeli 21.12.2026 01:00:00");
}

}  // namespace
