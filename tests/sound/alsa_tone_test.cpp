// The real beeper heard through ALSA: the beep queues are played out at 50 ms
// ticks with the speaker routed to the ALSA backend, whose device is ALSA's
// file plugin on the null device. The raw file is then measured.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "control/beeper.hpp"
#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "platform/memory_platform.hpp"
#include "platform/sound.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Growth {
    double at_ms;
    long size;
};

// One stretch of samples that reached the file without a pause.
struct Heard {
    double started_ms;  // when its first bytes appeared
    size_t first_frame;
    size_t frames;
};

long size_of(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Within a tone the file grows every few milliseconds; a pause longer than
// this is silence between two tones.
constexpr double pause_ms = 30;

std::vector<Heard> split(const std::vector<Growth>& growth) {
    std::vector<Heard> heard;
    long end_of_last = 0;
    for (size_t i = 0; i < growth.size(); ++i) {
        if (i == 0 || growth[i].at_ms - growth[i - 1].at_ms > pause_ms) {
            if (i > 0) end_of_last = growth[i - 1].size;
            heard.push_back({growth[i].at_ms, static_cast<size_t>(end_of_last / 2), 0});
        }
        heard.back().frames = static_cast<size_t>(growth[i].size / 2) - heard.back().first_frame;
    }
    return heard;
}

// From the first sign change to the last: exact for a square wave, whatever
// part of a cycle the tone began and ended in.
double frequency_of(const std::vector<int16_t>& samples, const Heard& tone, unsigned rate) {
    size_t first = 0;
    size_t last = 0;
    int changes = 0;
    for (size_t i = tone.first_frame + 1; i < tone.first_frame + tone.frames; ++i) {
        if ((samples[i - 1] < 0) == (samples[i] < 0)) continue;
        if (changes == 0) first = i;
        last = i;
        ++changes;
    }
    if (changes < 3) return 0;
    return (changes - 1) / 2.0 / (static_cast<double>(last - first) / rate);
}

TEST(AlsaTone, BeeperRendersShortAndLongBeepsWithSilenceBetween) {
    char path[] = "/tmp/lapo_tone_XXXXXX.raw";
    int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string device = std::string("file:'") + path + "',raw";
    if (!sound::alsa_open(device.c_str())) {
        std::remove(path);
        GTEST_SKIP() << "no ALSA here: built without libasound, or no null and file plugins";
    }
    unsigned rate = sound::alsa_rate();

    memory_platform::reset();
    memory_platform::route_speaker(sound::alsa_tone_on, sound::alsa_tone_off);
    beeper_reset();
    race.beep_level = 3;
    race.beep_hold = 2;  // two silent ticks first: an open device stays unwritten
    queue_beep(Beep::short_high, 1);
    queue_beep(Beep::long_low, 1);
    queue_beep(Beep::short_low, 1);

    // Ticks 2..3 short high, 4..5 short low, 6..16 long low.
    constexpr int ticks = 18;
    std::vector<Growth> growth;
    Clock::time_point start = Clock::now();
    for (int tick = 0; tick <= ticks; ++tick) {
        Clock::time_point due = start + std::chrono::milliseconds(50 * tick);
        while (Clock::now() < due) {
            long size = size_of(path);
            if (size > 0 && (growth.empty() || size != growth.back().size))
                growth.push_back({ms_since(start), size});
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (tick < ticks) beeper_step();
    }
    sound::alsa_close();
    memory_platform::route_speaker(nullptr, nullptr);
    long final_size = size_of(path);
    if (final_size > 0 && (growth.empty() || final_size != growth.back().size))
        growth.push_back({ms_since(start), final_size});

    std::vector<int16_t> samples(static_cast<size_t>(final_size > 0 ? final_size / 2 : 0));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * 2));
    std::remove(path);

    std::vector<Heard> heard = split(growth);
    ASSERT_EQ(heard.size(), 3u) << "the file grew in " << heard.size() << " stretches";
    EXPECT_GE(heard[0].started_ms, 100) << "written before the first tone";

    // The file also holds what was queued ahead of the clock when a tone
    // stopped (a real device drops it): up to three periods of 5 ms.
    struct Expected {
        int frequency_hz;
        double length_ms;
    };
    const Expected expected[] = {{1000, 50}, {300, 50}, {300, 500}};
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i));
        double frequency = frequency_of(samples, heard[i], rate);
        EXPECT_NEAR(frequency, expected[i].frequency_hz, expected[i].frequency_hz * 0.02);
        double length_ms = heard[i].frames * 1000.0 / rate;
        EXPECT_GE(length_ms, expected[i].length_ms - 5);
        EXPECT_LE(length_ms, expected[i].length_ms + 25);
    }
    // One silent tick between beeps: each starts two ticks after the last
    // short one started, and the file holds nothing in between.
    for (size_t i = 1; i < heard.size(); ++i) {
        SCOPED_TRACE("gap before tone " + std::to_string(i));
        EXPECT_NEAR(heard[i].started_ms - heard[i - 1].started_ms, 100, 12);
        double silent_ms =
            heard[i].started_ms - heard[i - 1].started_ms - heard[i - 1].frames * 1000.0 / rate;
        EXPECT_GE(silent_ms, 25);
        EXPECT_LE(silent_ms, 60);
    }
}

}  // namespace
