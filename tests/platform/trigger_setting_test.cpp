// LAPO_TRIGGER as the operator writes it, and what is refused.
#include "platform/trigger_setting.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ModemLine;
using platform::TriggerMode;

// Checks both forms: a device with a modem line, where a minus and a debounce part may follow, and
// a device with "line" and a baud rate.
TEST(TriggerSetting, ReadsEveryFormItTakes) {
    struct Case {
        const char* text;
        const char* device;
        TriggerMode mode;
        ModemLine line;
        bool active_low;
        int debounce_ms;
        int baud;
    };
    // With no debounce part 30 is expected; "debounce=5" replaces it and 0 is accepted. A minus
    // after the line name, as in "dsr-", sets active_low.
    const Case cases[] = {
        {"/dev/ttyUSB0:cts", "/dev/ttyUSB0", TriggerMode::modem_line, ModemLine::cts, false, 30, 0},
        {"/dev/ttyS0:dcd", "/dev/ttyS0", TriggerMode::modem_line, ModemLine::dcd, false, 30, 0},
        {"/dev/ttyS1:dsr-", "/dev/ttyS1", TriggerMode::modem_line, ModemLine::dsr, true, 30, 0},
        {"/dev/ttyACM0:ri:debounce=5", "/dev/ttyACM0", TriggerMode::modem_line, ModemLine::ri,
         false, 5, 0},
        {"/dev/ttyUSB1:cts-:debounce=0", "/dev/ttyUSB1", TriggerMode::modem_line, ModemLine::cts,
         true, 0, 0},
        {"/dev/ttyUSB0:line:9600", "/dev/ttyUSB0", TriggerMode::text_line, ModemLine::cts, false,
         30, 9600},
        {"/dev/pts/7:line:38400", "/dev/pts/7", TriggerMode::text_line, ModemLine::cts, false, 30,
         38400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::TriggerSetting setting;
        ASSERT_TRUE(platform::parse_trigger_setting(c.text, setting));
        EXPECT_EQ(std::string(setting.device), c.device);
        EXPECT_EQ(setting.mode, c.mode);
        // Only the fields of the row's own mode are compared, so cts, false and 30 in the
        // text_line rows and baud 0 in the modem_line rows just fill the struct.
        if (c.mode == TriggerMode::modem_line) {
            EXPECT_EQ(setting.line, c.line);
            EXPECT_EQ(setting.active_low, c.active_low);
            EXPECT_EQ(setting.debounce_ms, c.debounce_ms);
        } else {
            EXPECT_EQ(setting.baud, c.baud);
        }
    }
}

TEST(TriggerSetting, RefusesWhatItCannotWatch) {
    // Well formed apart from its 205-character device path, so only the length can get it refused.
    const std::string long_device = "/dev/" + std::string(200, 'x') + ":cts";
    // Mostly near misses of accepted settings: names are case-sensitive, one minus is the limit,
    // 1001 is too long a debounce, and "96OO" ends in letters.
    for (const char* text : {"", "/dev/ttyUSB0", ":cts", "/dev/ttyUSB0:", "/dev/ttyUSB0:rts",
                             "/dev/ttyUSB0:CTS", "/dev/ttyUSB0:cts--", "/dev/ttyUSB0:-",
                             "/dev/ttyUSB0:cts:debounce=", "/dev/ttyUSB0:cts:debounce=-5",
                             "/dev/ttyUSB0:cts:debounce=1001", "/dev/ttyUSB0:cts:bounce=30",
                             "/dev/ttyUSB0:cts:debounce=30:x", "/dev/ttyUSB0:line",
                             "/dev/ttyUSB0:line:", "/dev/ttyUSB0:line:9601",
                             "/dev/ttyUSB0:line:9600:x", "/dev/ttyUSB0:line:96OO",
                             long_device.c_str()}) {
        platform::TriggerSetting setting;
        EXPECT_FALSE(platform::parse_trigger_setting(text, setting)) << text;
    }
    platform::TriggerSetting setting;
    EXPECT_FALSE(platform::parse_trigger_setting(nullptr, setting));
}

TEST(TriggerSetting, TextLinesAreTimedAtTheirFirstByte) {
    platform::TextLineReader reader;
    // The cast is required, since braces reject narrowing int32_t to int16_t.
    auto at = [](int32_t millis) { return platform::ClockReading{1000, static_cast<int16_t>(millis), 0, 0}; };
    std::string got;
    // "12:00:01.5\r\n" in two reads, an empty line, then a bare LF line.
    const std::pair<std::string, int> reads[] = {{"12:00", 100}, {":01.5\r\n\r\n", 130}, {"x\n", 400}};
    // One reader takes all the bytes, so a line may span reads; bytes of one read share its time.
    for (const auto& [bytes, millis] : reads)
        for (char byte : bytes)
            if (platform::text_line_byte(reader, byte, at(millis)))
                got += std::to_string(reader.started.millis) + " ";
    // The first line ends in the read at 130 but reports 100, when its first byte came. The empty
    // line adds no entry, and "x" reports 400.
    EXPECT_EQ(got, "100 400 ");
}

}  // namespace
