// The main loop's tick, the beeper, the countdown and the dispatch, driven
// through real passes on the in-memory machine.
#include "control/main_loop.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control/beeper.hpp"
#include "core/beep_queue.hpp"
#include "core/countdown_stage.hpp"
#include "core/wrap.hpp"
#include "platform/key_codes.hpp"
#include "screen/frame.hpp"
#include "screen/list_view.hpp"
#include "support/harness.hpp"

namespace {

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        harness::start();
    }

    // Moves the machine's clock so that the next pass reads now_ms = ms.
    static void clock_at(int32_t ms) {
        int64_t base = int64_t{race.time_base.seconds} * 1000 + race.time_base.millis;
        memory_platform::set_clock_ms(base + ms);
    }
};

TEST_F(MainLoop, TickComesAtExactlyFiftyMilliseconds) {
    harness::pass();  // the first pass after start-up always ticks
    race.last_tick_ms = 1000000;
    clock_at(1000049);
    harness::pass();
    EXPECT_EQ(race.last_tick_ms, 1000000);
    clock_at(1000050);
    harness::pass();
    EXPECT_EQ(race.last_tick_ms, 1000050);
}

// A race restored with a clock that reads below the last tick, or across the
// wrap of the millisecond count, must still show its clock and tick on.
TEST_F(MainLoop, TicksWhateverTheClockReadsAfterStartUp) {
    struct Case {
        const char* what;
        int32_t now_ms;  // the clock of the first pass
        int32_t race_start_ms;
        const char* race_clock;  // shown by the first pass
    };
    const Case cases[] = {
        {"just created", 0, 0, "    0:00.0"},
        {"clock set back five seconds", -5000, -65000, "    1:00.0"},
        {"race older than the count", INT32_MIN + 20, INT32_MAX - 599979, "   10:00.0"},
    };
    for (const Case& c : cases) {
        harness::reset();
        harness::start();
        race.measuring = flag_set;
        race.view_mode = VIEW_FINISH;
        race.race_start_ms = c.race_start_ms;
        clock_at(c.now_ms);
        harness::pass();
        EXPECT_EQ(race.last_tick_ms, c.now_ms) << c.what;
        EXPECT_EQ(harness::text(58, 1, 10), c.race_clock) << c.what;
        harness::advance(49, 49);
        EXPECT_EQ(race.last_tick_ms, c.now_ms) << c.what << ": ticked before 50 ms";
        harness::advance(1, 1);
        EXPECT_EQ(race.last_tick_ms, wrap_add(c.now_ms, 50)) << c.what;
    }
}

TEST_F(MainLoop, ClockSetBackTicksAtOnce) {
    harness::pass();
    race.last_tick_ms = 1000000;
    clock_at(990000);
    harness::pass();
    EXPECT_EQ(race.last_tick_ms, 990000);
}

// A laptop that sleeps through part of a lap: the clock jumps, and the lap
// clock and the next finish count the whole time.
TEST_F(MainLoop, ClockJumpOfASuspendCountsInTheLap) {
    harness::add_entrant(1, 0, "Alfa", "Muzi");
    harness::press(key::f9);
    harness::advance(10000);
    memory_platform::advance_ms(2LL * 3600 * 1000);  // two hours asleep
    harness::press(key::tab);
    EXPECT_EQ(race.finish_log[0].time, 72100);
    EXPECT_EQ(harness::text(58, 1, 10), " 2:00:10.0");
}

TEST_F(MainLoop, TickWritesWallClockAndBlankRaceClock) {
    harness::advance(50);
    EXPECT_EQ(harness::text(29, 1, 27), " Nedele 20.12.2026 10:00:00");
    EXPECT_EQ(harness::text(58, 1, 10), "          ");
    EXPECT_EQ(harness::attribute(29, 1), frame_attribute);
    harness::advance(1000);
    EXPECT_EQ(harness::text(29, 1, 27), " Nedele 20.12.2026 10:00:01");
}

TEST_F(MainLoop, RaceClockRunsWhileMeasuring) {
    race.measuring = flag_set;
    race.view_mode = VIEW_FINISH;
    race.race_start_ms = 0;
    harness::advance(75350);
    EXPECT_EQ(harness::text(58, 1, 10), "    1:15.3");
}

// The tone log as (on?, frequency, tick index) with ticks 50 ms apart.
struct Tone {
    bool on;
    int hz;
    int tick;
    bool operator==(const Tone&) const = default;
};

std::vector<Tone> tones_since(int64_t start_ms) {
    std::vector<Tone> tones;
    for (const auto& e : memory_platform::tone_log())
        tones.push_back({e.on, e.frequency_hz, static_cast<int>((e.at_ms - start_ms) / 50)});
    return tones;
}

TEST_F(MainLoop, ShortBeepsAreSeparatedBySilentTicks) {
    harness::advance(50);
    memory_platform::clear_tone_log();
    int64_t start = memory_platform::clock_ms();
    for (int i = 0; i < 3; ++i) queue_beep(Beep::short_high, 1);
    harness::advance(300, 50);
    std::vector<Tone> expected = {{true, 1000, 1}, {false, 0, 2},   {true, 1000, 3},
                                  {false, 0, 4},   {true, 1000, 5}, {false, 0, 6}};
    EXPECT_EQ(tones_since(start), expected);
}

TEST_F(MainLoop, ShortHighBeepGoesBeforeLongLow) {
    harness::advance(50);
    memory_platform::clear_tone_log();
    int64_t start = memory_platform::clock_ms();
    queue_beep(Beep::long_low, 2);
    queue_beep(Beep::short_high, 1);
    harness::advance(750, 50);
    std::vector<Tone> expected = {{true, 1000, 1}, {false, 0, 2}, {true, 300, 3}, {false, 0, 13}};
    EXPECT_EQ(tones_since(start), expected);
}

TEST_F(MainLoop, BeepLevelGatesQueuingOnly) {
    race.beep_level = 0;
    queue_beep(Beep::short_high, 1);
    EXPECT_EQ(race.beeps_short_high, 0);
    race.beep_level = 1;
    queue_beep(Beep::short_high, 1);
    queue_beep(Beep::short_low, 3);
    race.beep_level = 0;  // beeps queued before the switch still sound
    memory_platform::clear_tone_log();
    harness::advance(200, 50);
    ASSERT_FALSE(memory_platform::tone_log().empty());
    EXPECT_EQ(memory_platform::tone_log().front().frequency_hz, 1000);
    EXPECT_EQ(race.beeps_short_low, 0);
}

TEST_F(MainLoop, BeepHoldDelaysTheNextBeep) {
    harness::advance(50);
    memory_platform::clear_tone_log();
    int64_t start = memory_platform::clock_ms();
    race.beep_hold = 2;
    queue_beep(Beep::short_low, 3);
    harness::advance(200, 50);
    ASSERT_FALSE(memory_platform::tone_log().empty());
    EXPECT_EQ(tones_since(start).front(), (Tone{true, 300, 3}));
}

class Countdown : public MainLoop {
protected:
    // Entrants in rows 0.., each with its start time in tenths; a measured lap
    // started at now_ms 0, shown in the start list view.
    void entrants(const std::vector<int32_t>& start_times) {
        race.participant_count = static_cast<int16_t>(start_times.size());
        for (size_t i = 0; i < start_times.size(); ++i) {
            int number = static_cast<int>(i) + 1;
            race.view_order[i] = static_cast<int16_t>(number);
            race.participants[number].start_time = start_times[i];
            std::strcpy(race.participants[number].name, "Novak Jan");
        }
        race.measuring = flag_set;
        race.lap_count = 1;
        race.race_start_ms = 0;
        race.view_mode = VIEW_LIST;
        draw_frame();
        draw_column_heads();
        draw_key_line();
        draw_list_page();
    }
    // Runs to lap clock ms in 10 ms passes and returns the low beeps that
    // sounded on the way, as the lap clock in tenths when each began; a long
    // beep is given negative.
    std::vector<int> beeps_until(int32_t ms) {
        memory_platform::clear_tone_log();
        int64_t lap_start = memory_platform::clock_ms() - race.now_ms;
        while (race.now_ms < ms) harness::advance(10);
        harness::advance(600);  // let the last beep finish
        std::vector<int> beeps;
        const auto& log = memory_platform::tone_log();
        for (size_t i = 0; i + 1 < log.size(); ++i) {
            if (!log[i].on || log[i].frequency_hz != 300) continue;
            int began = static_cast<int>((log[i].at_ms - lap_start) / 100);
            bool longer = log[i + 1].at_ms - log[i].at_ms >= 450;
            beeps.push_back(longer ? -began : began);
        }
        return beeps;
    }
};

TEST_F(Countdown, StageFollowsTheLapClock) {
    entrants({600});
    struct Case {
        int32_t ms;
        int stage;
    };
    const Case cases[] = {{49999, 0},  {50000, 1},  {50999, 1},  {51000, 2},  {55000, 6},
                          {59999, 10}, {60000, 11}, {60999, 11}, {61000, 12}, {900000, 12}};
    for (const Case& c : cases) EXPECT_EQ(countdown_stage_at(0, c.ms), c.stage) << c.ms;
}

TEST_F(Countdown, StripsGrowAndBeepAtTheMarks) {
    entrants({600});
    // Short low beeps (level 3) at 50, 55, 58 and 59 s; the long low one at the start.
    EXPECT_EQ(beeps_until(62000), (std::vector<int>{500, 550, 580, 590, -600}));
    EXPECT_EQ(harness::text(61, 3, 13), " !----+++**# ");
}

TEST_F(Countdown, StripShowsStageCharacters) {
    entrants({600});
    while (race.now_ms < 55000) harness::advance(10);
    harness::advance(50);  // the tick that shows the new stage
    EXPECT_EQ(harness::text(61, 3, 8), " !----+ ");
    EXPECT_EQ(harness::attribute(62, 3), row_colour(0));
    while (race.now_ms < 60000) harness::advance(10);
    harness::advance(50);
    EXPECT_EQ(harness::text(61, 3, 13), " !----+++**# ");
}

TEST_F(Countdown, SameStartBeepsOncePerMark) {
    entrants({600, 600});
    EXPECT_EQ(beeps_until(62000), (std::vector<int>{500, 550, 580, 590, -600}));
}

TEST_F(Countdown, LevelTwoBeepsOnlyTheStart) {
    entrants({600});
    race.beep_level = 2;
    EXPECT_EQ(beeps_until(62000), (std::vector<int>{-600}));
}

TEST_F(Countdown, RowInLastSecondSuppressesAnotherRowsMark) {
    // Row 1 reaches stage 1 at 50.0 s while row 0 stays in its last second
    // before its start at 50.5 s: that tick stays silent.
    entrants({505, 600});
    EXPECT_EQ(beeps_until(62000),
              (std::vector<int>{405, 455, 485, 495, -505, 550, 580, 590, -600}));
}

TEST_F(MainLoop, KeyDuringQuestionIsIgnoredAndQuestionComesBack) {
    race.confirm_mode = CONFIRM_END;
    show_sticky_message("Opravdu chcete ukoncit program ? Nebude mozno pokracovat dalsim kolem !");
    int16_t cursor = race.list_cursor;
    harness::press(key::f4);
    harness::press(key::down);
    EXPECT_EQ(race.confirm_mode, 6);
    EXPECT_EQ(race.list_cursor, cursor);
    EXPECT_EQ(harness::line(24).substr(0, 34), " Opravdu chcete ukoncit program ? ");
}

TEST_F(MainLoop, PlainMessageLastsUntilTheNextKey) {
    harness::press(key::f3);
    EXPECT_EQ(harness::line(24).substr(0, 48), " Jeste nejsou zmereny zadne casy k zobrazeni !  ");
    harness::press(key::up);
    EXPECT_EQ(harness::line(24), std::string(80, ' '));
    EXPECT_EQ(harness::attribute(1, 24), frame_attribute);
}

TEST_F(MainLoop, ExtendedKeyIsNotACharacter) {
    harness::press(';');  // 59, the scan code of F1
    EXPECT_EQ(race.view_mode, 1);
    EXPECT_EQ(harness::line(24), std::string(80, ' '));
    harness::press(key::f1);
    EXPECT_EQ(harness::line(24).substr(0, 45), " Soubor lapo.txt s napovedou nebyl nalezen ! ");
}

TEST_F(MainLoop, UnknownKeyTakesNoCommand) {
    harness::press(key::unknown);
    harness::press(3);   // Ctrl-C arrives as a key
    harness::press(26);  // Ctrl-Z
    EXPECT_FALSE(race.program_ended);
    EXPECT_EQ(harness::line(24), std::string(80, ' '));
}

TEST_F(MainLoop, RunLoopStopsAtAnEnding) {
    memory_platform::push_keys({key::down, key::esc, key::down});
    EXPECT_EQ(run_main_loop(), 0);
    EXPECT_TRUE(race.program_ended);
    EXPECT_EQ(memory_platform::keys_pending(), 1u);
}

}  // namespace
