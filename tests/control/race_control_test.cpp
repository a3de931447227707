// Race commands: starting a lap, the end and interrupt questions, saving,
// the beep level and the quick exit, through the real main loop.
#include "control/race_control.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

// Commands are given as key presses through the harness, and their effect is read from the global
// race state, the two lowest screen lines, and the tones, files and plain output the in-memory
// platform records. SetUp() starts a new race for each test, which may then set race fields or
// make file creation fail before pressing the key under test. message() and key_line() read the
// screen as it is at that moment, so they must be called before a further key replaces the text.
class RaceControl : public ::testing::Test {
protected:
    // The 100 ms cover two 50 ms ticks, so the program is already running normally when a test
    // presses its first key.
    void SetUp() override {
        harness::reset();
        harness::start();
        harness::advance(100);
    }
    // The text on the message line starts after one blank. In " Abc  " the last non-blank is at
    // index 3, so substr(1, 3) gives "Abc". A blank line gives an empty string.
    static std::string message() {
        std::string text = harness::line(race.screen_rows - 1);
        size_t last = text.find_last_not_of(' ');
        return last == std::string::npos ? "" : text.substr(1, last);
    }
    // Keeps the leading blank, unlike message(). On a blank line npos + 1 wraps to 0 and the
    // result is empty.
    static std::string key_line() {
        std::string text = harness::line(race.screen_rows);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(RaceControl, F9StartsTheRaceInTheFinishView) {
    // With the log emptied, entries 0 and 1 are the start and the end of the beep that F9 causes.
    memory_platform::clear_tone_log();
    harness::press(key::f9);
    EXPECT_TRUE(race.measuring);
    EXPECT_TRUE(race.measured_once);
    EXPECT_EQ(race.lap_count, 1);
    EXPECT_EQ(race.shown_lap, 1);
    EXPECT_EQ(race.view_mode, 2);
    // The lap counts from the clock reading of the pass that took the key.
    EXPECT_EQ(race.race_start_ms, race.now_ms);
    EXPECT_EQ(message(), "!!! ZAVOD ODSTARTOVAN !!!");
    EXPECT_EQ(key_line(),
              " Tab dojezd  0..9 cislo  Kursorove klavesy presun  F2 seznam  F9 stop  F1 help");
    // Must run past 500 ms, or the end of the long beep would not be in the log yet. The race
    // clock then shows the same 600 ms as 0:00.6.
    harness::advance(600, 50);
    ASSERT_GE(memory_platform::tone_log().size(), 2u);
    EXPECT_EQ(memory_platform::tone_log()[0].frequency_hz, 1000);
    EXPECT_EQ(memory_platform::tone_log()[1].at_ms - memory_platform::tone_log()[0].at_ms, 500);
    EXPECT_EQ(harness::text(58, 1, 10), "    0:00.6");
}

TEST_F(RaceControl, NoSixthLap) {
    // Set by hand to stand for five laps already started. The refused F9 must leave both the count
    // and the measuring flag alone.
    race.lap_count = 5;
    harness::press(key::f9);
    EXPECT_FALSE(race.measuring);
    EXPECT_EQ(race.lap_count, 5);
    EXPECT_EQ(message(), "Dalsi kolo nejde odstartovat, zavod muze mit maximalne 5 kol !");
}

TEST_F(RaceControl, LaterLapShowsItsNumber) {
    // One lap has been started before, so F9 makes this the second, and the message and the frame
    // show its number instead of the race start text.
    race.lap_count = 1;
    harness::press(key::f9);
    EXPECT_EQ(message(), "!!! KOLO #2 ODSTARTOVANO !!!");
    EXPECT_EQ(harness::text(25, 1, 2), "#2");
}

TEST_F(RaceControl, BeepLevelCyclesThroughFour) {
    const char* const messages[] = {
        "Pipani uroven 0: vypnuto",
        "Pipani uroven 1: pouze pri dojezdu",
        "Pipani uroven 2: pri dojezdu a chybnem zadani cisla / na konci odpocitavani",
        "Pipani uroven 3: pri dojezdu a kazdem zadani cisla / behem odpocitavani",
    };
    for (int level = 0; level < 4; ++level) {
        // The first press must give level 0, so the cycle wraps round from 3. Upper and lower case
        // alternate to show that both work.
        harness::press(level % 2 ? 'p' : 'P');
        EXPECT_EQ(race.beep_level, level);
        EXPECT_EQ(message(), messages[level]);
    }
}

TEST_F(RaceControl, FailedSaveIsReported) {
    memory_platform::fail_create(true);
    harness::press('u');
    EXPECT_EQ(message(), "Mezivysledky nelze ulozit !");
}

// Answering yes ends the program only if the snapshot is written. On failure the question closes
// and the race goes on with its ordinary key line.
TEST_F(RaceControl, InterruptStaysWhenTheSnapshotCannotBeWritten) {
    memory_platform::fail_create(true);
    harness::press(key::ctrl_f10);
    EXPECT_EQ(race.confirm_mode, 7);
    EXPECT_EQ(message(), "Opravdu chcete prerusit program ?");
    EXPECT_EQ(key_line(), " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano");
    harness::press('A');
    EXPECT_FALSE(race.program_ended);
    EXPECT_EQ(race.confirm_mode, 0);
    // A sticky message comes back after other keys, so one left here would show the question again
    // when it is no longer open.
    EXPECT_EQ(race.sticky_message[0], 0);
    EXPECT_EQ(message(), "Preruseni neprovedeno, nelze ulozit mezivysledky !");
    EXPECT_EQ(key_line(),
              " Kursorove klavesy presun  F3 ukaz  F4..F8 serad  F9 start  F10 konec  F1 help");
}

TEST_F(RaceControl, EveryNoAnswerRefuses) {
    struct Case {
        int question;
        int answer;
        const char* refusal;
    };
    const Case cases[] = {
        {key::f10, 'N', "Ukonceni programu neprovedeno."},
        {key::f10, key::esc, "Ukonceni programu neprovedeno."},
        {key::ctrl_f10, 'n', "Preruseni programu neprovedeno."},
    };
    for (const Case& c : cases) {
        harness::press(c.question);
        // Shows that the question really opened; otherwise the zero expected after the answer
        // would prove nothing.
        EXPECT_NE(race.confirm_mode, 0);
        harness::press(key::down);  // ignored while the question waits
        harness::press(c.answer);
        EXPECT_EQ(race.confirm_mode, 0);
        EXPECT_EQ(message(), c.refusal);
        EXPECT_FALSE(race.program_ended);
        // The refusal lasts until the next key. The cases share one race, so this also clears the
        // line for the next one.
        harness::press(key::up);
        EXPECT_EQ(message(), "");
    }
}

TEST_F(RaceControl, EndWritesWhatItCanAndSaysWhatFailed) {
    // Put in after start-up, so the program does not try to load it as a saved race. Only its
    // presence is checked at the end.
    memory_platform::put_file("lapo.dat", "saved race");
    harness::press(key::f10);
    EXPECT_EQ(message(), "Opravdu chcete ukoncit program ? Nebude mozno pokracovat dalsim kolem !");
    EXPECT_EQ(key_line(), " Esc zpet  'N'= ne  'A'= Ano");
    memory_platform::fail_create(true);  // a folder that takes no new file
    harness::press('a');
    // Unlike the interrupt, a confirmed end goes through even when neither result file can be
    // created.
    EXPECT_TRUE(race.program_ended);
    const std::string& out = memory_platform::plain_output();
    // The three lines must follow one another in this order; other text may stand before or after
    // them.
    EXPECT_NE(out.find("Program ukoncen !\n"
                       "Textovy soubor s vysledky nemohl byt vytvoren !\n"
                       "Soubor s daty pro pozdejsi zpracovani nemohl byt vytvoren !\n"),
              std::string::npos);
    EXPECT_TRUE(memory_platform::has_file("lapo.dat"));  // kept while the report is missing
    EXPECT_FALSE(memory_platform::full_screen_active());
}

TEST_F(RaceControl, QuickExitOnlyBeforeAnyMeasurement) {
    // The refusal depends on this flag alone: no lap is running here, yet Esc does not end the
    // program until the flag is cleared.
    race.measured_once = flag_set;
    harness::press(key::esc);
    EXPECT_FALSE(race.program_ended);
    EXPECT_EQ(message(), "Bylo spusteno mereni, nejde provest rychloukonceni programu.");
    race.measured_once = 0;
    harness::press(key::esc);
    EXPECT_TRUE(race.program_ended);
    EXPECT_EQ(race.exit_status, 0);
}

// Finishes around the entrant count of a three-rider race: only a finish
// beyond the count warns, and the stop check walks the longer of the two.
TEST_F(RaceControl, FinishesUpToTheEntrantCountAreNoSurprise) {
    struct Case {
        int finishes;
        const char* last_tab_message;
        const char* stop_message;
    };
    // With three entrants, two numbered finishes leave 3 - 2 = 1 rider on the course. Four
    // finishes exceed the count, and as only three get numbers, 4 - 3 = 1 has none and the stop is
    // refused.
    const Case cases[] = {
        {2, "", "Opravdu chcete ukoncit mereni ? 1 ucastniku jeste nedojelo do cile !"},
        {3, "", "Opravdu chcete ukoncit mereni ?"},
        {4, "Pozor ! Prekrocen zadany pocet ucastniku !",
         "Ted nelze skoncit, 1 ucastniku dojelo do cile ale nema zadano cislo !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finishes);
        harness::reset();
        memory_platform::put_file("lapo.sls", "1..3 +1 'Muzi'\n");
        harness::start();
        harness::press(key::f9);
        harness::advance(5000);
        for (int i = 0; i < c.finishes; ++i) {
            harness::press(key::tab);
            harness::advance(300);
        }
        EXPECT_EQ(race.finish_count, c.finishes);
        // Read before the numbers are typed, since the next key would clear the warning of the
        // last Tab.
        EXPECT_EQ(message(), c.last_tab_message);
        // Each number takes two digits, so "0102" numbers two finishes and "010203" three.
        harness::type(c.finishes == 2 ? "0102" : "010203");
        harness::press(key::f9);
        EXPECT_EQ(message(), c.stop_message);
    }
}

}  // namespace
