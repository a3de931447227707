// A whole race timed at the keyboard: two laps of six entrants with the
// countdown, finishes, typed numbers and their errors, the stop checks, the
// results with ties, and later laps up to the five-lap limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.hpp"
#include "screen/frame.hpp"
#include "support/harness.hpp"

namespace {

const char* const start_list =
    "; jarni okruh\n"
    "<Jarni okruh>\n"
    "1..4 +30 'Muzi'\n"
    "5, 6 +30 'Zeny'\n"
    "1 \"Adam Alfa\"\n"
    "2 \"Bedrich Beta\"\n"
    "3 \"Cyril Gama\"\n"
    "4 \"Daniel Delta\"\n"
    "5 \"Eva Epsilon\"\n"
    "6 \"Zuzana Zeta\"\n";

class Race : public ::testing::Test {
protected:
    void SetUp() override {
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        harness::start();
        harness::advance(1000);
    }

    // Runs the clock on to lap time `tenths` (10 ms passes).
    static void lap_clock_to(int32_t tenths) {
        while (race.now_ms - race.race_start_ms < tenths * 100) harness::advance(10);
    }
    static void finish_at(int32_t tenths) {
        lap_clock_to(tenths);
        harness::press(key::tab);
    }
    static std::string message() {
        std::string text = harness::line(race.screen_rows - 1);
        size_t last = text.find_last_not_of(' ');
        return last == std::string::npos ? "" : text.substr(1, last);
    }
    // A finish view row: time, marker, number cell, name, ride time.
    static std::string finish_row(int row) {
        return harness::line(row - race.finish_top + 3).substr(0, 70);
    }
    // A list row from the time column to the overall placing.
    static std::string result_row(int row) {
        return harness::line(row - race.list_top + 3).substr(0, 79);
    }
    // Low tones that began since the log was cleared: start in lap tenths,
    // negative for a long one.
    static std::vector<int> low_beeps(int64_t lap_start_ms) {
        std::vector<int> beeps;
        const auto& log = memory_platform::tone_log();
        for (size_t i = 0; i + 1 < log.size(); ++i) {
            if (!log[i].on || log[i].frequency_hz != 300) continue;
            int began = static_cast<int>((log[i].at_ms - lap_start_ms) / 100);
            beeps.push_back(log[i + 1].at_ms - log[i].at_ms >= 450 ? -began : began);
        }
        return beeps;
    }
    static bool long_low_beep_follows(size_t log_size_before) {
        harness::advance(700, 50);
        const auto& log = memory_platform::tone_log();
        for (size_t i = log_size_before; i + 1 < log.size(); ++i)
            if (log[i].on && log[i].frequency_hz == 300 && log[i + 1].at_ms - log[i].at_ms >= 450)
                return true;
        return false;
    }
};

TEST_F(Race, TwoLapsWithErrorsStopChecksAndResults) {
    EXPECT_EQ(message(), "Novy zavod ! Celkovy pocet ucastniku: 6");
    EXPECT_EQ(harness::text(1, 1, 13), " Jarni okruh ");

    // Lap 1 starts; the operator watches the countdown in the list view.
    harness::press(key::f9);
    ASSERT_EQ(race.view_mode, 2);
    EXPECT_EQ(message(), "!!! ZAVOD ODSTARTOVAN !!!");
    harness::press(key::f2);
    EXPECT_EQ(message(), "Zobrazeni seznamu startujicich ucastniku.");
    ASSERT_EQ(race.view_mode, 1);
    memory_platform::clear_tone_log();
    int64_t lap_start = memory_platform::clock_ms() - (race.now_ms - race.race_start_ms);
    lap_clock_to(250);
    harness::advance(50);  // the tick that shows the new stage
    EXPECT_EQ(harness::text(61, 3, 8), " !----+ ");
    EXPECT_EQ(harness::text(61, 4, 2), "  ");
    lap_clock_to(320);
    EXPECT_EQ(harness::text(61, 3, 13), " !----+++**# ");
    // Short low beeps 10, 5, 2 and 1 s before entrant 1's start, a long one at it.
    EXPECT_EQ(low_beeps(lap_start), (std::vector<int>{200, 250, 280, 290, -300}));
    harness::press(key::f2);
    ASSERT_EQ(race.view_mode, 2);

    // 170.0 s: a finish typed as rider 6, who starts only at 180.0 s.
    finish_at(1700);
    EXPECT_EQ(finish_row(0).substr(0, 16), "  1.     2:50.0 ");
    size_t tones = memory_platform::tone_log().size();
    harness::type("6");
    EXPECT_EQ(race.finish_log[0].number, 106);
    harness::press(key::enter);
    EXPECT_EQ(message(), "Tento ucastnik v zaznamenane dobe jeste nevystartoval !");
    EXPECT_EQ(finish_row(0).substr(16, 6), "E[ 6] ");
    EXPECT_EQ(finish_row(0).substr(60, 10), " (nevyjel)");
    EXPECT_EQ(harness::attribute(17, 3), marker_colour(0));
    EXPECT_EQ(harness::attribute(21, 3), marker_colour(0));
    EXPECT_EQ(harness::attribute(22, 3), row_colour(0));
    EXPECT_TRUE(long_low_beep_follows(tones));

    // 200.0 s: rider 6 again, now a duplicate.
    finish_at(2000);
    harness::type("06");
    EXPECT_EQ(message(), "Toto startovni cislo uz bylo zadano !");
    EXPECT_EQ(finish_row(1).substr(16, 6), "E[ 6] ");
    // Re-checking the first entry: not started and a duplicate.
    harness::press({key::up, key::up, key::enter});
    EXPECT_EQ(message(), "Tento ucastnik jeste nevystartoval a navic uz byl zadan !");
    // It was rider 5.
    harness::press(key::up);
    harness::type("05");
    EXPECT_EQ(finish_row(0).substr(16, 54),
              " [ 5]  Eva Epsilon           Zeny               0:20.0");
    EXPECT_EQ(finish_row(1).substr(16, 6), " [ 6] ");  // no longer a duplicate
    harness::press(key::down);

    // 210.0 s and 220.0 s: an unknown number twice, then a finish left unnumbered.
    finish_at(2100);
    harness::type("13");
    EXPECT_EQ(message(), "Bylo zadano startovni cislo, ktere neni na seznamu startujicich !");
    EXPECT_EQ(finish_row(2).substr(16, 24), "E[13]  (nezname cislo)  ");
    finish_at(2200);
    harness::type("13");
    EXPECT_EQ(message(), "Toto cislo neni na seznamu a navic uz bylo zadano !");
    finish_at(2300);
    harness::press(key::f9);
    EXPECT_EQ(message(), "Ted nelze skoncit, 2 cisel je zadano chybne !");
    EXPECT_EQ(race.confirm_mode, 0);

    // Corrections: 2 over the first 13; the second retyped with only its tens
    // digit before the operator moves on.
    harness::press({key::up, key::up});
    ASSERT_EQ(race.finish_cursor, 2);
    harness::type("02");
    harness::press(key::del);
    harness::type("1");
    harness::press(key::down);
    EXPECT_EQ(message(), "Nedokoncil jsi zadavani cisla, jeste druhou cifru nebo Enter !");
    EXPECT_EQ(finish_row(3).substr(16, 6), "E 1   ");
    harness::press({key::up, key::enter});  // the lone digit becomes rider 1
    EXPECT_EQ(race.finish_log[3].number, 1);
    // 2 and 1 came the other way round.
    harness::press(key::ctrl_v);
    EXPECT_EQ(message(), "Prohozeni predchozich dvou cisel.");
    EXPECT_EQ(race.finish_log[2].number, 1);
    EXPECT_EQ(race.finish_log[3].number, 2);
    harness::press(key::f9);
    EXPECT_EQ(message(), "Ted nelze skoncit, 1 ucastniku dojelo do cile ale nema zadano cislo !");

    harness::type("3");
    harness::press(key::f9);
    EXPECT_EQ(message(), "Ted nelze skoncit, probiha zadavani 5. cisla !");
    harness::press(key::enter);
    // Rider 4 typed ahead of the finish.
    harness::type("4");
    harness::press(key::enter);
    EXPECT_EQ(race.finish_log[5].number, 4);
    harness::press(key::f9);
    EXPECT_EQ(message(), "Ted nelze skoncit, 1 ucastniku ma zadano cislo ale nedojelo do cile !");
    finish_at(2400);
    EXPECT_EQ(race.finish_log[5].time, 2400);

    // Everyone is in: the stop question, then the results.
    harness::press(key::f9);
    EXPECT_EQ(message(), "Opravdu chcete ukoncit mereni ?");
    EXPECT_EQ(race.confirm_mode, 5);
    harness::press('A');
    EXPECT_EQ(message(), "ZAVOD UKONCEN !");
    EXPECT_EQ(race.view_mode, 1);
    // In lap time order: 5 and 6 tied on 20.0 s, then 4, 3, 2 and 1.
    EXPECT_EQ(harness::text(59, 2, 21), "   Cas_jizdy  PK. PC.");
    EXPECT_EQ(result_row(0),
              "  1.     2:50.0  [ 5]  Eva Epsilon           Zeny               0:20.0   1-  1-");
    EXPECT_EQ(result_row(1),
              "  2.     3:20.0  [ 6]  Zuzana Zeta           Zeny               0:20.0   1-  1-");
    EXPECT_EQ(result_row(2).substr(17),
              "[ 4]  Daniel Delta          Muzi               2:00.0   1.  3.");
    EXPECT_EQ(result_row(5).substr(17),
              "[ 1]  Adam Alfa             Muzi               3:00.0   4.  6.");

    // Lap 2: rider 6 does not finish.
    harness::press(key::f9);
    EXPECT_EQ(message(), "!!! KOLO #2 ODSTARTOVANO !!!");
    EXPECT_EQ(harness::text(25, 1, 2), "#2");
    const char* const riders[] = {"01", "02", "03", "04", "05"};
    const int32_t finishes[] = {1000, 1100, 1200, 1300, 2000};
    for (int i = 0; i < 5; ++i) {
        finish_at(finishes[i]);
        harness::type(riders[i]);
    }
    harness::press(key::f9);
    EXPECT_EQ(message(), "Opravdu chcete ukoncit mereni ? 1 ucastniku jeste nedojelo do cile !");
    harness::press('a');
    EXPECT_EQ(message(), "KOLO #2 UKONCENO !");
    EXPECT_EQ(harness::text(59, 2, 21), " Cas_kola_#2  PK. PC.");
    EXPECT_EQ(result_row(0).substr(17),
              "[ 4]  Daniel Delta          Muzi               0:10.0   1.  1.");
    EXPECT_EQ(result_row(2).substr(17),
              "[ 2]  Bedrich Beta          Muzi               0:50.0   3.  3-");
    EXPECT_EQ(result_row(3).substr(17),
              "[ 5]  Eva Epsilon           Zeny               0:50.0   1.  3-");
    EXPECT_EQ(result_row(5).substr(17, 26), "[ 6]  Zuzana Zeta         ");
    EXPECT_EQ(result_row(5).substr(60), std::string(19, ' '));

    // Totals, sorted: 5 on 1:10.0, 4 on 2:10.0 ... and 6 without a total.
    harness::press(key::f3);
    EXPECT_EQ(message(), "Zobrazeni celkovych casu.");
    harness::press(key::f5);
    EXPECT_EQ(message(), "Serazeno podle celkovych casu.");
    EXPECT_EQ(result_row(0).substr(17),
              "[ 5]  Eva Epsilon           Zeny               1:10.0   1.  1.");
    EXPECT_EQ(result_row(1).substr(17),
              "[ 4]  Daniel Delta          Muzi               2:10.0   1.  2.");
    EXPECT_EQ(result_row(5).substr(17, 4), "[ 6]");
    EXPECT_EQ(result_row(5).substr(60), std::string(19, ' '));

    // Lap 3: rider 6 finishes again but keeps no total.
    harness::press(key::f9);
    finish_at(2500);
    harness::type("06");
    harness::press(key::f9);
    harness::press('A');
    EXPECT_EQ(race.participants[6].lap_time[3], 700);
    EXPECT_EQ(race.participants[6].place[3], 1);
    EXPECT_EQ(race.participants[6].lap_time[0], -1);
    EXPECT_EQ(race.participants[6].place[0], 0);
    EXPECT_EQ(race.participants[5].lap_time[0], -1);

    // Laps 4 and 5 without finishes; a sixth is refused, the fifth still stops.
    for (int lap = 4; lap <= 5; ++lap) {
        harness::press(key::f9);
        EXPECT_EQ(race.lap_count, lap);
        harness::press(key::f9);
        EXPECT_EQ(message(),
                  "Opravdu chcete ukoncit mereni ? 6 ucastniku jeste nedojelo do cile !");
        harness::press('A');
    }
    harness::press(key::f9);
    EXPECT_EQ(message(), "Dalsi kolo nejde odstartovat, zavod muze mit maximalne 5 kol !");
    EXPECT_FALSE(race.measuring);
}

TEST_F(Race, StopQuestionWithdrawnWhenAnUnnumberedFinishArrives) {
    harness::press(key::f9);
    harness::press(key::f9);
    EXPECT_EQ(message(), "Opravdu chcete ukoncit mereni ? 6 ucastniku jeste nedojelo do cile !");
    harness::press(key::tab);  // Tab still records while the question waits
    EXPECT_EQ(race.confirm_mode, 5);
    harness::press('A');
    EXPECT_TRUE(race.measuring);
    EXPECT_EQ(race.confirm_mode, 0);
    EXPECT_EQ(race.sticky_message[0], 0);
    EXPECT_EQ(message(), "Ted nelze skoncit, 1 ucastniku dojelo do cile ale nema zadano cislo !");
    EXPECT_EQ(harness::line(25).substr(0, 22), " Tab dojezd  0..9 cisl");
    harness::press(key::up);
    EXPECT_EQ(message(), "");
}

TEST_F(Race, EscRefusedAfterAMeasurement) {
    harness::press(key::f9);
    harness::press(key::f9);
    harness::press('A');
    harness::press(key::esc);
    EXPECT_FALSE(race.program_ended);
    EXPECT_EQ(message(), "Bylo spusteno mereni, nejde provest rychloukonceni programu.");
}

}  // namespace
