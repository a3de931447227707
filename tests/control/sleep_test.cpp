// The main loop's sleep: a simulated minute of the real loop in each state
// of a race, whose every wait moves the machine's clock, against the same
// minute run with a pass every 50 ms. The screen at every tenth and the
// speaker's timeline must be the same; the loop must wake only for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/beeper.hpp"
#include "control/main_loop.hpp"
#include "core/race_state.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

constexpr int64_t minute_ms = 60000;

// Riders 10 s after the start and then every 12 s: in the start list view
// their strips grow and the countdown beeps come, with quiet seconds between.
constexpr const char* start_list =
    "<Zavod na zkousku>\n1 +10 'Muzi'\n2..6 +12 'Muzi'\n";

// A rider every second from 10 s on: ten strips grow at every new second
// and each second has its countdown beep.
constexpr const char* dense_start_list = "<Husty start>\n0 +10 'Test'\n1..99 +1 'Test'\n";

enum class State {
    before_race,
    measuring_finish_view,
    measuring_list_view,
    measuring_dense_list,
    // The finish view with finish_countdown = on: the countdown followed
    // there as in the start list view.
    measuring_finish_countdown,
    between_laps
};

struct Minute {
    std::vector<std::string> screens;  // at every tenth from the minute's start
    std::vector<memory_platform::ToneEvent> tones;
    std::vector<memory_platform::Wait> waits;
    std::vector<bool> beeper_was_busy;  // at each wait
};

int64_t minute_start = 0;
int sample_offset_ms = 0;  // the screens are compared this long after each tenth
Minute* recording = nullptr;

std::string screen_text() {
    std::string text;
    for (int line = 1; line <= race.screen_rows; ++line) text += harness::line(line) + "\n";
    return text;
}

// The keys of each state, pressed phase_ms after a whole second: the lap
// clock's tenths then fall that far after the wall clock's seconds.
void prepare(State state, int phase_ms) {
    harness::reset();
    memory_platform::put_file("lapo.sls",
                              state == State::measuring_dense_list ? dense_start_list : start_list);
    if (state == State::measuring_finish_countdown)
        memory_platform::put_file("lapo.cfg", "finish_countdown = on\n");
    harness::start();
    harness::pass();
    memory_platform::advance_ms(phase_ms);
    if (state != State::before_race) harness::press(key::f9);
    if (state == State::measuring_list_view || state == State::measuring_dense_list)
        harness::press(key::f2);
    if (state == State::between_laps) harness::press({key::f9, 'A'});
    // The start's long beep is over before the minute begins.
    harness::advance(2000, 50);
    memory_platform::clear_tone_log();
    minute_start = memory_platform::clock_ms();
}

// The screen stays as the pass before a wait left it until the wait ends.
void on_wait(int64_t at_ms, int timeout_ms) {
    if (recording == nullptr) return;
    recording->beeper_was_busy.push_back(beeper_busy());
    int64_t end = at_ms + (timeout_ms > 0 ? timeout_ms : 0);
    if (end > minute_start + minute_ms) end = minute_start + minute_ms;
    int64_t next = minute_start + sample_offset_ms +
                   int64_t{100} * static_cast<int64_t>(recording->screens.size());
    for (; next < end; next += 100) recording->screens.push_back(screen_text());
}

Minute sleeping_minute(State state, int phase_ms) {
    prepare(state, phase_ms);
    Minute run;
    recording = &run;
    memory_platform::watch_waits(on_wait);
    memory_platform::clear_wait_log();
    memory_platform::sleep_until(minute_start + minute_ms);
    run_main_loop();
    memory_platform::watch_waits(nullptr);
    recording = nullptr;
    run.waits = memory_platform::wait_log();
    // Not the farewell's speaker off when the keyboard goes at the end.
    for (const memory_platform::ToneEvent& tone : memory_platform::tone_log())
        if (tone.at_ms < minute_start + minute_ms) run.tones.push_back(tone);
    return run;
}

Minute ticking_minute(State state, int phase_ms) {
    prepare(state, phase_ms);
    Minute run;
    main_loop_pass();
    for (int64_t t = 0; t < minute_ms; t += 50) {
        if (t % 100 == sample_offset_ms) run.screens.push_back(screen_text());
        memory_platform::advance_ms(50);
        if (t + 50 < minute_ms) main_loop_pass();
    }
    run.tones = memory_platform::tone_log();
    return run;
}

// The speaker as it is at a moment: the last tone event at or before it.
int tone_at(const std::vector<memory_platform::ToneEvent>& tones, int64_t at_ms) {
    int frequency = 0;
    for (const memory_platform::ToneEvent& tone : tones) {
        if (tone.at_ms > at_ms) break;
        frequency = tone.on ? tone.frequency_hz : 0;
    }
    return frequency;
}

// Every tone begins as with a tick every 50 ms, and at every tenth the
// speaker is as it is then; where the loop wakes only at the tenths, a
// tone may end at the tenth after its last tick.
void expect_same_beeps(const Minute& sleeping, const Minute& ticking, bool ends_exact) {
    std::vector<memory_platform::ToneEvent> starts[2];
    for (const memory_platform::ToneEvent& tone : sleeping.tones)
        if (tone.on) starts[0].push_back(tone);
    for (const memory_platform::ToneEvent& tone : ticking.tones)
        if (tone.on) starts[1].push_back(tone);
    ASSERT_EQ(starts[0].size(), starts[1].size());
    for (size_t i = 0; i < starts[1].size(); ++i) {
        EXPECT_EQ(starts[0][i].at_ms, starts[1][i].at_ms) << i;
        EXPECT_EQ(starts[0][i].frequency_hz, starts[1][i].frequency_hz) << i;
    }
    for (int64_t t = 0; t < minute_ms; t += 100)
        EXPECT_EQ(tone_at(sleeping.tones, minute_start + t), tone_at(ticking.tones, minute_start + t))
            << "at " << t << " ms";
    if (!ends_exact) return;
    ASSERT_EQ(sleeping.tones.size(), ticking.tones.size());
    for (size_t i = 0; i < ticking.tones.size(); ++i) {
        EXPECT_EQ(sleeping.tones[i].on, ticking.tones[i].on) << i;
        EXPECT_EQ(sleeping.tones[i].at_ms, ticking.tones[i].at_ms) << i;
    }
}

bool on_a_tenth(const memory_platform::Wait& wait) { return (wait.at_ms - minute_start) % 100 == 0; }
// At a new second, or a tick after the tenth just before it.
bool on_a_second(const memory_platform::Wait& wait) { return wait.at_ms % 1000 < 50; }

TEST(Sleep, AMinuteInEachStateLooksAndSoundsAsWithATickEvery50Ms) {
    struct Case {
        const char* what;
        State state;
        int phase_ms;
        double most_waits_a_second;  // without the beeper's ticks
        bool beeps;
        int sample_offset_ms;
    };
    const Case cases[] = {
        {"before a race", State::before_race, 0, 1.1, false, 0},
        {"measuring in the finish view", State::measuring_finish_view, 0, 10.5, false, 0},
        // The second is shown at the tenth 30 ms after it, in one wake-up.
        {"measuring, tenths 30 ms after the seconds", State::measuring_finish_view, 30, 10.5,
         false, 0},
        // The tenth 30 ms before a second is shown with it, in one wake-up:
        // as a tick would show it, late by less than a tick, so the screens
        // are compared halfway between the tenths.
        {"measuring, tenths 70 ms after the seconds", State::measuring_finish_view, 70, 10.5,
         false, 50},
        {"measuring in the start list view", State::measuring_list_view, 0, 10.5, true, 0},
        // The strips and beeps keep to the race clock's tenths, and the
        // wall clock's new second comes with the tenth after it.
        {"start list view, tenths 70 ms after the seconds", State::measuring_list_view, 70, 10.5,
         true, 0},
        {"the finish view with finish_countdown", State::measuring_finish_countdown, 0, 10.5, true,
         0},
        {"finish_countdown, tenths 70 ms after the seconds", State::measuring_finish_countdown, 70,
         10.5, true, 0},
        {"between laps", State::between_laps, 0, 1.1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sample_offset_ms = c.sample_offset_ms;
        Minute ticking = ticking_minute(c.state, c.phase_ms);
        Minute sleeping = sleeping_minute(c.state, c.phase_ms);
        ASSERT_EQ(sleeping.screens.size(), ticking.screens.size());
        for (size_t i = 0; i < ticking.screens.size(); ++i)
            ASSERT_EQ(sleeping.screens[i], ticking.screens[i]) << "at " << i * 100 << " ms";
        bool countdown_followed = c.state == State::measuring_list_view ||
                                  c.state == State::measuring_finish_countdown;
        expect_same_beeps(sleeping, ticking, !countdown_followed);
        EXPECT_EQ(!ticking.tones.empty(), c.beeps);

        // Wake-ups off the lap clock's tenths and the wall clock's seconds
        // come only from the beeper: while
        // a tone sounds or is queued, and the one that ends its last tick.
        int beeper_waits = 0;
        for (size_t i = 0; i < sleeping.waits.size(); ++i) {
            bool beeper_tick = sleeping.beeper_was_busy[i] ||
                               (i > 0 && sleeping.beeper_was_busy[i - 1]);
            if (beeper_tick) ++beeper_waits;
            if (!beeper_tick) {
                EXPECT_TRUE(on_a_tenth(sleeping.waits[i]) || on_a_second(sleeping.waits[i]))
                    << "wait " << i << " at " << sleeping.waits[i].at_ms - minute_start;
            }
        }
        double per_second = static_cast<double>(sleeping.waits.size() - beeper_waits) / 60.0;
        EXPECT_LE(per_second, c.most_waits_a_second);
        if (!c.beeps) {
            EXPECT_EQ(beeper_waits, 0);
        }
    }
}

// The start list view with a rider every second, the busiest minute it
// has: the same screens at every tenth and the same beeps as with a tick
// every 50 ms, and in every second of it at most ten wake-ups, the beeper's
// included, whatever the phase of the race clock's tenths against the wall
// clock's seconds.
TEST(Sleep, ADenseStartListWakesOnlyAtTheTenthsInEverySecond) {
    for (int phase_ms : {0, 30, 70}) {
        SCOPED_TRACE(phase_ms);
        sample_offset_ms = 0;
        Minute ticking = ticking_minute(State::measuring_dense_list, phase_ms);
        Minute sleeping = sleeping_minute(State::measuring_dense_list, phase_ms);
        ASSERT_EQ(sleeping.screens.size(), ticking.screens.size());
        for (size_t i = 0; i < ticking.screens.size(); ++i)
            ASSERT_EQ(sleeping.screens[i], ticking.screens[i]) << "at " << i * 100 << " ms";
        expect_same_beeps(sleeping, ticking, false);
        // A long beep at every start and short ones before the first.
        EXPECT_GE(ticking.tones.size(), size_t{2 * 50});
        int waits_in[60] = {};
        for (const memory_platform::Wait& wait : sleeping.waits) {
            int64_t second = (wait.at_ms - minute_start) / 1000;
            if (second >= 0 && second < 60) ++waits_in[second];
        }
        for (int second = 0; second < 60; ++second)
            EXPECT_LE(waits_in[second], 10) << "in second " << second;
    }
}

// With finish_countdown the finish view sounds the countdown as the start
// list view does, tone for tone, on and off, in the loop as it sleeps.
TEST(Sleep, TheFinishViewWithTheCountdownSoundsAsTheStartList) {
    for (int phase_ms : {0, 70}) {
        SCOPED_TRACE(phase_ms);
        sample_offset_ms = 0;
        Minute list = sleeping_minute(State::measuring_list_view, phase_ms);
        Minute finish = sleeping_minute(State::measuring_finish_countdown, phase_ms);
        ASSERT_FALSE(list.tones.empty());
        ASSERT_EQ(finish.tones.size(), list.tones.size());
        for (size_t i = 0; i < list.tones.size(); ++i) {
            EXPECT_EQ(finish.tones[i].on, list.tones[i].on) << i;
            EXPECT_EQ(finish.tones[i].frequency_hz, list.tones[i].frequency_hz) << i;
            EXPECT_EQ(finish.tones[i].at_ms, list.tones[i].at_ms) << i;
        }
    }
}

}  // namespace

namespace {

// A command that draws the header anew has its clocks drawn again within a
// tick by the loop itself, whatever the loop would otherwise sleep for.
int64_t header_by_ms = 0;
std::string header_seen;

void note_header(int64_t at_ms, int /*timeout_ms*/) {
    if (at_ms <= header_by_ms) header_seen = harness::line(1);
}

TEST(Sleep, HeaderClocksComeBackWithinATickAfterARedraw) {
    struct Case {
        const char* what;
        std::vector<int> before;  // pressed by the test, then the loop sleeps
        std::vector<int> keys;    // taken by the loop itself
        bool race_clock;          // the race clock shows a time, or blanks
    };
    const Case cases[] = {
        {"help before a race", {}, {key::f1}, false},
        {"help and back before a race", {key::f1}, {key::esc}, false},
        {"help while measuring, beeps off", {key::f9, 'P', 'P', 'P'}, {key::f1}, true},
        {"back from help while measuring", {key::f9, key::f1}, {key::esc}, true},
        {"a lap stopped", {key::f9}, {key::f9, 'A'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo.txt", "Napoveda\n###\nradek\n");
        harness::start();
        harness::pass();
        harness::press(c.before);
        harness::advance(1000, 50);
        // Just after a whole second: the loop would next wake at the next one.
        memory_platform::advance_ms(1000 - memory_platform::clock_ms() % 1000 + 5);
        harness::pass();
        for (int key : c.keys) memory_platform::push_key(key);
        header_by_ms = memory_platform::clock_ms() + 60;
        header_seen.clear();
        memory_platform::watch_waits(note_header);
        memory_platform::sleep_until(memory_platform::clock_ms() + 100);
        run_main_loop();
        memory_platform::watch_waits(nullptr);
        EXPECT_NE(header_seen.substr(28, 27).find_first_not_of(' '), std::string::npos)
            << "no wall clock: " << header_seen;
        const bool shows_time = header_seen.substr(57, 10).find(':') != std::string::npos;
        EXPECT_EQ(shows_time, c.race_clock) << header_seen;
    }
}

}  // namespace
