// The beeper heard through the ALSA backend. The tones the audio thread
// renders are checked on a virtual clock, with devices that take part of a
// period, are busy now and then, give two channels or run dry while the
// writer is descheduled: what the device plays is exact, whatever the
// machine does. Then the real backend writes to ALSA's file plugin on the
// null device, and the samples in the file are measured.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "control/beeper.hpp"
#include "core/beep_queue.hpp"
#include "core/race_state.hpp"
#include "platform/memory/memory_platform.hpp"
#include "platform/sound/sound.hpp"
#include "platform/sound/tone_render.hpp"

namespace {

// What the backend asks of a device: 48 kHz, periods of 5 ms, 20 ms queued.
constexpr unsigned rate = 48000;
constexpr unsigned long period = 240;
constexpr int64_t buffer_frames = 960;

constexpr int64_t frame_at(int64_t us) { return us * rate / 1000000; }
constexpr int64_t frames_of_ms(double ms) { return static_cast<int64_t>(ms * rate / 1000); }

// The lengths of the runs of equal sign, from sample first for frames.
std::vector<size_t> half_cycles(const std::vector<int16_t>& samples, size_t first, size_t frames) {
    std::vector<size_t> runs;
    for (size_t i = first; i < first + frames; ++i) {
        if (i == first || (samples[i - 1] < 0) != (samples[i] < 0)) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

// Every half cycle but the cut ones at the ends is as long as the pitch
// makes it: a glitch where one period or write meets the next shows here.
void expect_even_wave(const std::vector<size_t>& runs, int frequency_hz, unsigned at_rate) {
    const double half = at_rate / 2.0 / frequency_hz;
    ASSERT_GE(runs.size(), 4u) << "too short to have a pitch";
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        if (static_cast<double>(runs[i]) < half - 1 || static_cast<double>(runs[i]) > half + 1) {
            ADD_FAILURE() << "half cycle " << i << " of " << runs.size() << " is " << runs[i]
                          << " frames, not " << half;
            return;
        }
    }
}

// A playback device on a virtual clock. It starts playing with the first
// frames written after a prepare and plays one frame a tick of the rate;
// what it played lands in heard, where 0 is silence. A write when it has
// run dry is an underrun, as ALSA reports it.
struct Device {
    unsigned channels = 1;
    int partial_every = 0;  // every nth write takes half of what it is given
    int busy_every = 0;     // every nth write while it plays is refused for now
    std::vector<int16_t> heard = std::vector<int16_t>(rate * 2, 0);
    int64_t start = 0;   // the frame of the clock its first frame plays at
    int64_t queued = 0;  // frames written since the prepare
    bool running = false;
    int writes = 0;
    int underruns = 0;
    int64_t most_ahead = 0;  // the most frames ever queued ahead of the clock

    void prepare() {
        running = false;
        queued = 0;
    }
    long write(const int16_t* samples, unsigned long frames, int64_t now) {
        ++writes;
        if (running && busy_every > 0 && writes % busy_every == 0) return -EAGAIN;
        if (running && start + queued < now) {
            ++underruns;
            return -EPIPE;
        }
        if (!running) {
            running = true;
            start = now;
        }
        int64_t take =
            std::min<int64_t>(static_cast<int64_t>(frames), buffer_frames - (start + queued - now));
        if (partial_every > 0 && writes % partial_every == 0) take = std::min<int64_t>(take, 100);
        if (take <= 0) return -EAGAIN;
        for (int64_t f = 0; f < take; ++f) {
            const int16_t* frame = samples + f * channels;
            for (unsigned c = 1; c < channels; ++c)
                EXPECT_EQ(frame[c], frame[0]) << "channel " << c;
            const auto at = static_cast<size_t>(start + queued + f);
            if (at < heard.size()) heard[at] = frame[0];
        }
        queued += take;
        most_ahead = std::max(most_ahead, start + queued - now);
        return static_cast<long>(take);
    }
    // Stopped: what was queued and not yet played is never heard.
    void drop(int64_t now) {
        for (int64_t at = std::max(now, start); at < start + queued; ++at) {
            if (static_cast<size_t>(at) < heard.size()) heard[static_cast<size_t>(at)] = 0;
        }
        prepare();
    }
};

// What the race asks of the backend, as its audio thread sees it.
struct Wanted {
    int frequency = 0;
    unsigned serial = 0;
};
Wanted wanted;
void want_tone(int frequency_hz) {
    wanted.frequency = frequency_hz;
    ++wanted.serial;
}
void want_silence() { wanted.frequency = 0; }

// The writer is descheduled at at_ms for ms.
struct Stall {
    int at_ms = 0;
    int ms = 0;
};

// The beeper ticks every 50 ms for ticks ticks, its speaker routed to a
// virtual audio thread that takes the backend's steps: a new tone renders
// from its first period, each period is written when the render says it is
// due, a busy device is tried again a millisecond later, a device run dry
// is prepared and the render starts over, and a tone no longer wanted is
// dropped. The thread wakes when the tone changes, as at a notify.
void play_beeper(Device& device, int ticks, Stall stall = {}) {
    wanted = {};
    memory_platform::route_speaker(want_tone, want_silence);
    std::optional<sound::ToneRender> tone;
    unsigned playing = 0;
    bool prepared = false;
    int64_t now = 0;
    const int64_t stall_from = stall.at_ms * 1000;
    const int64_t stall_to = stall_from + stall.ms * 1000;
    for (int tick = 0; tick <= ticks; ++tick) {
        const int64_t tick_at = tick * 50000;
        while (now < tick_at) {
            if (now >= stall_from && now < stall_to) {
                now = std::min(stall_to, tick_at);
                continue;
            }
            if (tone && (wanted.frequency == 0 || wanted.serial != playing)) {
                if (prepared) device.drop(frame_at(now));
                tone.reset();
            }
            if (!tone && wanted.frequency != 0 && wanted.serial != playing) {
                tone.emplace(wanted.frequency, rate, device.channels, period, now);
                playing = wanted.serial;
                prepared = false;
            }
            if (!tone) break;
            const int64_t wait = tone->wait_us(now);
            if (wait > 0) {
                now = std::min(now + wait, tick_at);
                continue;
            }
            if (!prepared) {
                device.prepare();
                prepared = true;
            }
            const long done = device.write(tone->period(), tone->period_frames(), frame_at(now));
            if (done == -EAGAIN) {
                now += 1000;
            } else if (done < 0) {
                device.prepare();
                tone->restart(now);
            } else {
                tone->written(done);
            }
        }
        now = std::max(now, tick_at);
        // The beeper counts a tone's ticks by the race's clock.
        race.now_ms = static_cast<int32_t>(tick_at / 1000);
        if (tick < ticks) beeper_step();
    }
    if (tone && prepared) device.drop(frame_at(now));
    memory_platform::route_speaker(nullptr, nullptr);
}

// One stretch of sound between silences.
struct Heard {
    size_t first;
    size_t frames;
};

std::vector<Heard> stretches(const std::vector<int16_t>& heard) {
    std::vector<Heard> found;
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] == 0) continue;
        if (i == 0 || heard[i - 1] == 0) found.push_back({i, 0});
        ++found.back().frames;
    }
    return found;
}

// From the first sign change to the last: exact for a square wave, whatever
// part of a cycle the tone began and ended in.
double frequency_of(const std::vector<int16_t>& samples, size_t first, size_t frames,
                    unsigned at_rate) {
    size_t from = 0;
    size_t to = 0;
    int changes = 0;
    for (size_t i = first + 1; i < first + frames; ++i) {
        if ((samples[i - 1] < 0) == (samples[i] < 0)) continue;
        if (changes == 0) from = i;
        to = i;
        ++changes;
    }
    if (changes < 3) return 0;
    return (changes - 1) / 2.0 / (static_cast<double>(to - from) / at_rate);
}

void queue_three_beeps() {
    memory_platform::reset();
    beeper_reset();
    race.beep_level = 3;
    race.beep_hold = 2;  // two silent ticks first: an open device stays unwritten
    queue_beep(Beep::short_high, 1);
    queue_beep(Beep::long_low, 1);
    queue_beep(Beep::short_low, 1);
}

// Short high at tick 2, short low at tick 4, long low from tick 6 to 16:
// one silent tick between beeps, and each tone heard from the tick that
// starts it to the tick that ends it, within a period of the device.
TEST(ToneRender, BeeperSoundsShortAndLongBeepsWithSilenceBetween) {
    struct Case {
        const char* what;
        unsigned channels;
        int partial_every;
        int busy_every;
    };
    const Case cases[] = {
        {"a device that takes every period", 1, 0, 0},
        {"a device that takes part of every third write", 1, 3, 0},
        {"a device busy at every fifth write", 1, 0, 5},
        {"a device of two channels, busy and taking parts", 2, 4, 7},
    };
    struct Expected {
        int frequency_hz;
        double start_ms;
        double length_ms;
    };
    const Expected expected[] = {{1000, 100, 50}, {300, 200, 50}, {300, 300, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue_three_beeps();
        Device device;
        device.channels = c.channels;
        device.partial_every = c.partial_every;
        device.busy_every = c.busy_every;
        play_beeper(device, 18);

        EXPECT_EQ(device.underruns, 0);
        // Paced by the clock: never more than the lead of two periods and
        // the period being written.
        EXPECT_LE(device.most_ahead, 3 * static_cast<int64_t>(period));
        const std::vector<Heard> heard = stretches(device.heard);
        ASSERT_EQ(heard.size(), 3u) << "the device played " << heard.size() << " stretches";
        for (size_t i = 0; i < heard.size(); ++i) {
            SCOPED_TRACE("tone " + std::to_string(i));
            const Expected& e = expected[i];
            EXPECT_NEAR(frequency_of(device.heard, heard[i].first, heard[i].frames, rate),
                        e.frequency_hz, e.frequency_hz * 0.005);
            expect_even_wave(half_cycles(device.heard, heard[i].first, heard[i].frames),
                             e.frequency_hz, rate);
            const auto start = static_cast<int64_t>(heard[i].first);
            const auto end = start + static_cast<int64_t>(heard[i].frames);
            EXPECT_GE(start, frames_of_ms(e.start_ms));
            EXPECT_LE(start, frames_of_ms(e.start_ms) + static_cast<int64_t>(period));
            EXPECT_EQ(end, frames_of_ms(e.start_ms + e.length_ms)) << "not stopped at its tick";
        }
    }
}

// The writer descheduled for 30 ms in the long beep: the device runs dry,
// and when the writer is back the tone goes on within a period, at its
// pitch, without a burst to make up for what was lost.
TEST(ToneRender, WriterDescheduledInABeepGoesOnWithoutABurst) {
    queue_three_beeps();
    Device device;
    play_beeper(device, 18, Stall{400, 30});

    EXPECT_EQ(device.underruns, 1);
    EXPECT_LE(device.most_ahead, 3 * static_cast<int64_t>(period));
    const std::vector<Heard> heard = stretches(device.heard);
    ASSERT_EQ(heard.size(), 4u) << "the device played " << heard.size() << " stretches";
    // The long beep: played out what was queued when the writer stopped,
    // silent until it came back, then on to the tick that ends it.
    const Heard& before = heard[2];
    const Heard& after = heard[3];
    EXPECT_EQ(before.first, static_cast<size_t>(frames_of_ms(300)));
    EXPECT_GE(before.first + before.frames, static_cast<size_t>(frames_of_ms(400)));
    EXPECT_GE(after.first, static_cast<size_t>(frames_of_ms(430)));
    EXPECT_LE(after.first, static_cast<size_t>(frames_of_ms(430)) + period);
    EXPECT_EQ(after.first + after.frames, static_cast<size_t>(frames_of_ms(800)));
    for (const Heard& part : {before, after}) {
        EXPECT_NEAR(frequency_of(device.heard, part.first, part.frames, rate), 300, 1.5);
        expect_even_wave(half_cycles(device.heard, part.first, part.frames), 300, rate);
    }
}

using Clock = std::chrono::steady_clock;

long size_of(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

// Waits until the file holds at least bytes, however slowly the machine
// lets the audio thread write; false after a generous limit.
bool wait_for_size(const std::string& path, long bytes) {
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(20);
    while (size_of(path) < bytes) {
        if (Clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The real backend through ALSA's file plugin: two tones of at least 120 ms
// each, the second begun only once the file holds that much of the first.
// The tones are told apart by their pitch in the samples, so a writer that
// the machine holds up for a while changes nothing the test looks at.
TEST(AlsaTone, FileDeviceGetsTheSquareWaveOfEachTone) {
    char path[] = "/tmp/lapo_tone_XXXXXX.raw";
    int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string device = std::string("file:'") + path + "',raw";
    if (!sound::alsa_open(device.c_str())) {
        std::remove(path);
        GTEST_SKIP() << "no ALSA here: built without libasound, or no null and file plugins";
    }
    const unsigned device_rate = sound::alsa_rate();
    // Mono 16-bit samples, as the backend asks of the plugin.
    const auto bytes_of_ms = [&](double ms) {
        return static_cast<long>(ms * device_rate / 1000) * 2;
    };
    EXPECT_EQ(size_of(path), 0) << "written before the first tone";

    const int frequencies[] = {1000, 300};
    double on_ms[2] = {};
    bool written = true;
    for (int i = 0; i < 2 && written; ++i) {
        const long from = size_of(path);
        const Clock::time_point on = Clock::now();
        sound::alsa_tone_on(frequencies[i]);
        // What the last tone wrote as it stopped, then this one's 120 ms.
        written = wait_for_size(path, from + bytes_of_ms(5) + bytes_of_ms(120));
        sound::alsa_tone_off();
        on_ms[i] = std::chrono::duration<double, std::milli>(Clock::now() - on).count();
    }
    sound::alsa_close();
    const long final_size = size_of(path);
    std::vector<int16_t> samples(static_cast<size_t>(final_size > 0 ? final_size / 2 : 0));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * 2));
    std::remove(path);
    ASSERT_TRUE(written) << "the audio thread wrote only " << final_size << " bytes in 20 s";

    // The second tone begins with the first half cycle too long for the first.
    const std::vector<size_t> runs = half_cycles(samples, 0, samples.size());
    const double threshold = (device_rate / 2000.0 + device_rate / 600.0) / 2;
    size_t boundary = 0;
    size_t run = 0;
    while (run < runs.size() && static_cast<double>(runs[run]) < threshold) boundary += runs[run++];
    ASSERT_LT(run, runs.size()) << "no tone of 300 Hz in the file";
    const Heard tones[] = {{0, boundary}, {boundary, samples.size() - boundary}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("tone of " + std::to_string(frequencies[i]) + " Hz");
        EXPECT_NEAR(frequency_of(samples, tones[i].first, tones[i].frames, device_rate),
                    frequencies[i], frequencies[i] * 0.01);
        expect_even_wave(half_cycles(samples, tones[i].first, tones[i].frames), frequencies[i],
                         device_rate);
        const double length_ms = tones[i].frames * 1000.0 / device_rate;
        EXPECT_GE(length_ms, 100);
        // Paced by the clock: no more than the time it was on, the lead of
        // two periods and the period being written.
        EXPECT_LE(length_ms, on_ms[i] + 3 * 5 + 1);
    }
}

}  // namespace
