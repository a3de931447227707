// The finish trigger's watch against a fake serial port: no machine the
// tests run on has a serial port, so the port's ioctl, read and open are
// played from a script with a clock of its own. Each impulse must carry
// the clock of the moment the watch woke, not of anything done after.
#include "platform/trigger_watch.hpp"

#include <errno.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Wake {
    int64_t at_ms;
    int bits;       // the lines TIOCMGET reads after this wake
    int error = 0;  // the wait fails with this instead (EIO: the cable is pulled)
};

struct Chunk {
    int64_t at_ms;
    std::string bytes;  // empty: the read fails with EIO
};

struct FakePort {
    int64_t clock_ms = 100000;
    std::vector<int> opens;  // the results of the opens in turn, then -1
    size_t next_open = 0;
    int bits = 0;
    std::vector<Wake> wakes;
    size_t next_wake = 0;
    int wait_error_at_end = EIO;
    // Lines in time for a port read without waits: (from ms, bits).
    std::vector<std::pair<int64_t, int>> timeline;
    std::vector<Chunk> chunks;
    size_t next_chunk = 0;
    int64_t stop_after_ms = 200000;
    std::vector<uintptr_t> masks;
    std::vector<int64_t> impulses;
    // Each impulse's time of day, -1 for a line without one, and whether
    // it waited on the device.
    std::vector<int32_t> line_times;
    std::vector<bool> waited;
    std::vector<int> states;
    std::vector<int> dropped;
    int closes = 0;

    platform::TriggerPort port() {
        platform::TriggerPort p;
        p.context = this;
        p.open = [](void* c, const platform::TriggerSetting&) {
            auto* f = static_cast<FakePort*>(c);
            return f->next_open < f->opens.size() ? f->opens[f->next_open++] : -1;
        };
        p.close = [](void* c, int) { ++static_cast<FakePort*>(c)->closes; };
        p.ioctl = [](void* c, int, unsigned long request, uintptr_t argument) {
            return static_cast<FakePort*>(c)->ioctl(request, argument);
        };
        p.read = [](void* c, int, char* buffer, size_t length) {
            return static_cast<FakePort*>(c)->read(buffer, length);
        };
        p.read_waiting = [](void* c, int, char* buffer, size_t length, int wait_ms) {
            return static_cast<FakePort*>(c)->read_waiting(buffer, length, wait_ms);
        };
        p.dropped = [](void* c, int lines) { static_cast<FakePort*>(c)->dropped.push_back(lines); };
        p.clock = [](void* c) { return platform::reading_at_ms(static_cast<FakePort*>(c)->clock_ms, -60, 0); };
        p.impulse = [](void* c, const platform::TriggerImpulse& impulse) {
            auto* f = static_cast<FakePort*>(c);
            f->impulses.push_back(platform::reading_ms(impulse.at));
            f->line_times.push_back(impulse.timed ? impulse.time_of_day_ms : -1);
            f->waited.push_back(impulse.waited);
        };
        p.state = [](void* c, int state) { static_cast<FakePort*>(c)->states.push_back(state); };
        p.pause = [](void* c, int ms) {
            auto* f = static_cast<FakePort*>(c);
            f->clock_ms += ms;
            return f->clock_ms <= f->stop_after_ms;
        };
        return p;
    }

    int ioctl(unsigned long request, uintptr_t argument) {
        if (request == TIOCMGET) {
            if (!timeline.empty()) {
                for (const auto& [from, state] : timeline)
                    if (clock_ms >= from) bits = state;
            }
            std::memcpy(reinterpret_cast<int*>(argument), &bits, sizeof bits);
            clock_ms += 1;  // a slow driver: the moment of the wake is gone by now
            return 0;
        }
        if (request == TIOCMIWAIT) {
            masks.push_back(argument);
            if (next_wake == wakes.size()) {
                errno = wait_error_at_end;
                return -1;
            }
            const Wake& wake = wakes[next_wake++];
            clock_ms = wake.at_ms;
            if (wake.error != 0) {
                errno = wake.error;
                return -1;
            }
            bits = wake.bits;
            return 0;
        }
        errno = ENOTTY;
        return -1;
    }

    long read(char* buffer, size_t length) {
        if (next_chunk == chunks.size()) {
            errno = EIO;
            return -1;
        }
        clock_ms = chunks[next_chunk].at_ms;
        return take_chunk(buffer, length);
    }

    // Chunks from before the clock's time were waiting on the device.
    long read_waiting(char* buffer, size_t length, int wait_ms) {
        if (next_chunk == chunks.size() || chunks[next_chunk].at_ms > clock_ms + wait_ms) {
            clock_ms += wait_ms;
            return 0;
        }
        if (chunks[next_chunk].at_ms > clock_ms) clock_ms = chunks[next_chunk].at_ms;
        return take_chunk(buffer, length);
    }

    long take_chunk(char* buffer, size_t length) {
        const Chunk& chunk = chunks[next_chunk++];
        if (chunk.bytes.empty()) {
            errno = EIO;
            return -1;
        }
        size_t count = chunk.bytes.size() < length ? chunk.bytes.size() : length;
        std::memcpy(buffer, chunk.bytes.data(), count);
        return static_cast<long>(count);
    }
};

platform::TriggerSetting setting_of(const char* text) {
    platform::TriggerSetting setting;
    EXPECT_TRUE(platform::parse_trigger_setting(text, setting)) << text;
    return setting;
}

using Impulses = std::vector<int64_t>;

TEST(TriggerWatch, ModemLinesGiveTheClockOfTheWakeOfEachDebouncedClosing) {
    struct Case {
        const char* setting;
        int open_bits;
        std::vector<Wake> wakes;
        int mask;
        Impulses impulses;
    };
    const Case cases[] = {
        // A press that bounces, its release that bounces, and a second rider.
        {"/dev/ttyUSB0:cts", 0,
         {{101000, TIOCM_CTS}, {101003, 0}, {101005, TIOCM_CTS}, {101200, 0}, {101201, TIOCM_CTS},
          {101202, 0}, {101500, TIOCM_CTS}},
         TIOCM_CTS, {101000, 101500}},
        // Active low on DCD: the line drops when the contact closes.
        {"/dev/ttyS0:dcd-", TIOCM_CD, {{101000, 0}, {101100, TIOCM_CD}, {101400, 0}}, TIOCM_CD,
         {101000, 101400}},
        // A photocell's pulse over before the lines were read: woken, still open.
        {"/dev/ttyUSB0:dsr", 0, {{101000, 0}, {101010, 0}, {101700, 0}}, TIOCM_DSR,
         {101000, 101700}},
        // The first rider's release came before the next wait began: the
        // second rider's closing finds the line closed still.
        {"/dev/ttyUSB0:cts", 0, {{101000, TIOCM_CTS}, {101500, TIOCM_CTS}, {101900, 0}}, TIOCM_CTS,
         {101000, 101500}},
        // Ring: the wait ends as the ring ends, with the line off again.
        {"/dev/ttyUSB0:ri", 0, {{101300, 0}, {102300, 0}}, TIOCM_RNG, {101300, 102300}},
        // The port's state when opened is no impulse, and an interrupted wait is waited again.
        {"/dev/ttyUSB0:cts", TIOCM_CTS, {{100500, 0, EINTR}, {101000, 0}, {101400, TIOCM_CTS}},
         TIOCM_CTS, {101400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        FakePort fake;
        fake.opens = {7};
        fake.bits = c.open_bits;
        fake.wakes = c.wakes;
        fake.stop_after_ms = 0;  // ends at the first pause
        platform::watch_trigger(setting_of(c.setting), fake.port(), -1);
        EXPECT_EQ(fake.impulses, c.impulses);
        ASSERT_FALSE(fake.masks.empty());
        for (uintptr_t mask : fake.masks) EXPECT_EQ(mask, static_cast<uintptr_t>(c.mask));
        EXPECT_EQ(fake.states, (std::vector<int>{platform::trigger_connected, platform::trigger_lost}));
        EXPECT_EQ(fake.closes, 1);
    }
}

TEST(TriggerWatch, APortThatCannotWaitIsReadEveryMillisecond) {
    FakePort fake;
    fake.opens = {7};
    fake.wait_error_at_end = EINVAL;
    fake.timeline = {{0, 0}, {100500, TIOCM_CTS}, {100540, 0}, {100900, TIOCM_CTS}, {100905, 0},
                     {100907, TIOCM_CTS}, {101000, 0}};
    fake.stop_after_ms = 101200;
    platform::watch_trigger(setting_of("/dev/ttyUSB0:cts"), fake.port(), -1);
    // Each read of the lines takes the fake 1 ms, so a poll step is 2 ms and a
    // closing is seen within that.
    ASSERT_EQ(fake.impulses.size(), 2u);
    EXPECT_GE(fake.impulses[0], 100500);
    EXPECT_LE(fake.impulses[0], 100502);
    EXPECT_GE(fake.impulses[1], 100900);
    EXPECT_LE(fake.impulses[1], 100902);
}

TEST(TriggerWatch, AGonePortIsOpenedAgainEveryTwoSeconds) {
    FakePort fake;
    // Missing at the start, there at 104 s, pulled out at 105 s, still
    // missing at 107 s and back at 109 s.
    fake.opens = {-1, -1, 7, -1, 8};
    fake.clock_ms = 100000;
    fake.wakes = {{104500, TIOCM_CTS}, {104600, 0}, {105000, 0, EIO}, {109500, TIOCM_CTS}};
    fake.stop_after_ms = 110000;
    platform::watch_trigger(setting_of("/dev/ttyUSB0:cts"), fake.port(), -1);
    EXPECT_EQ(fake.impulses, (Impulses{104500, 109500}));
    EXPECT_EQ(fake.states, (std::vector<int>{platform::trigger_lost, platform::trigger_connected,
                                             platform::trigger_lost, platform::trigger_connected,
                                             platform::trigger_lost}));
    EXPECT_EQ(fake.closes, 2);
}

TEST(TriggerWatch, ADeviceWithoutModemLinesIsNotTakenForATrigger) {
    // A pseudo-terminal or a file: it opens, but TIOCMGET fails.
    FakePort fake;
    fake.opens = {7, 8};
    fake.stop_after_ms = 103000;
    platform::TriggerPort port = fake.port();
    port.ioctl = [](void*, int, unsigned long, uintptr_t) {
        errno = ENOTTY;
        return -1;
    };
    EXPECT_EQ(platform::open_trigger(setting_of("/dev/pts/3:cts"), port), -1);
    platform::watch_trigger(setting_of("/dev/pts/3:cts"), port, -1);
    EXPECT_EQ(fake.states, (std::vector<int>{platform::trigger_lost}));
    EXPECT_EQ(fake.closes, 2);
    EXPECT_TRUE(fake.impulses.empty());
}

TEST(TriggerWatch, TheLineModeTimesEachLineAtItsFirstByte) {
    FakePort fake;
    fake.opens = {7};
    fake.chunks = {{101000, "0001 12:00:01."},  {101020, "234\r\n"}, {101500, "0002"},
                   {101510, " 12:00:01.734\r\n0003"}, {101900, "\n"}, {102000, ""}};
    fake.stop_after_ms = 0;
    platform::watch_trigger(setting_of("/dev/pts/3:line:9600"), fake.port(), -1);
    EXPECT_EQ(fake.impulses, (Impulses{101000, 101500, 101510}));
    EXPECT_EQ(fake.line_times, (std::vector<int32_t>{43201234, 43201734, -1}));
    EXPECT_EQ(fake.states, (std::vector<int>{platform::trigger_connected, platform::trigger_lost}));
    EXPECT_TRUE(fake.dropped.empty());
}

// Lines that came while the device was closed and carry no time of day
// have no moment of their own: read away and counted at each open, never
// impulses at the open's time. Those with a time go on, marked as waited.
// The device is opened at 100 s.
TEST(TriggerWatch, TheLineModeDropsAndCountsWhatWaitedAtEachOpen) {
    struct Case {
        const char* what;
        std::vector<int> opens;
        std::vector<Chunk> chunks;
        Impulses impulses;
        std::vector<int> dropped;
    };
    const Case cases[] = {
        {"lines without a time and a part of one, whose rest follows",
         {7},
         {{98000, "0001\r\n0002 12:00\r\n"},
          {99000, "0003 1"},
          {100010, "2\r\n"},
          {101000, "0004\r\n"}},
         {101000},
         {3}},
        {"a USB adapter hands its lines over just after the open",
         {7},
         {{100020, "0001\r\n"}, {100030, "0002\n"}, {100080, "0003\r\n"}},
         {100080},
         {2}},
        {"a line still arriving as the settling ends is waited for",
         {7},
         {{100040, "0001 12:"}, {100085, "00:01"}, {100120, "\r\n"}, {100300, "0002\r\n"}},
         {100300},
         {1}},
        {"a part of a line and nothing more",
         {7},
         {{99000, "0001 12:00"}, {101000, "0002\r\n"}},
         {101000},
         {1}},
        {"empty lines and a lone line end are no lines",
         {7},
         {{99000, "\r\n\r\n\n"}, {101000, "\r\n0001\r\n"}},
         {101000},
         {}},
        // Lost at 101.5 s and opened again at 103.5 s.
        {"again at a reopen",
         {7, 8},
         {{101000, "0001\r\n"}, {101500, ""}, {102000, "0002\r\n"}, {102500, "0003\r\n"},
          {104000, "0004\r\n"}},
         {101000, 104000},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort fake;
        fake.opens = c.opens;
        fake.chunks = c.chunks;
        fake.stop_after_ms = 104500;
        platform::watch_trigger(setting_of("/dev/ttyUSB0:line:9600"), fake.port(), -1);
        EXPECT_EQ(fake.impulses, c.impulses);
        EXPECT_EQ(fake.dropped, c.dropped);
    }
}

TEST(TriggerWatch, WaitingLinesWithTheirTimesGoOnAtTheOpen) {
    FakePort fake;
    fake.opens = {7};
    fake.clock_ms = 100000;
    // A line without a time, two with (one's rest after the open), a start
    // channel and a status line the channels leave out, then a live line.
    fake.chunks = {{98000, "0001\r\n0002 C1 12:00:01.734\r\n0003 C0 12:00:01.800\r\nBAT 80\r\n"},
                   {99000, "0004 C1 12:0"},
                   {100010, "0:02.05\r\n"},
                   {101000, "0005 C1 12:00:03.1\r\n"}};
    fake.stop_after_ms = 102000;
    platform::TriggerSetting setting = setting_of("/dev/ttyUSB0:line:9600");
    ASSERT_TRUE(platform::parse_trigger_channels("C1", setting.channels));
    platform::watch_trigger(setting, fake.port(), -1);
    ASSERT_EQ(fake.impulses.size(), 3u);
    EXPECT_GE(fake.impulses[0], 100000);
    EXPECT_LT(fake.impulses[0], 100010);
    EXPECT_EQ(fake.impulses[0], fake.impulses[1]);
    EXPECT_EQ(fake.impulses[2], 101000);
    EXPECT_EQ(fake.line_times, (std::vector<int32_t>{43201734, 43202050, 43203100}));
    EXPECT_EQ(fake.waited, (std::vector<bool>{true, true, false}));
    // The line without a channel is no finish of C1, so nothing is dropped.
    EXPECT_TRUE(fake.dropped.empty());
}

}  // namespace
