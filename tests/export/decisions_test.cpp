// The jury's decisions and the entries over lapo's own results: the status
// of every lap and of the race, penalties, placings counted again with
// their ties, in a race that is over and in one whose lap is measured.
#include "export/decisions.hpp"

#include <gtest/gtest.h>

#include <string>

#include "export/export_model.hpp"
#include "export/plain_text_output.hpp"
#include "results/lap_results.hpp"
#include "startlist/jury.hpp"
#include "support/harness.hpp"

namespace {

using S = EntrantStatus;

class Decisions : public ::testing::Test {
protected:
    static JuryFile jury;

    void SetUp() override {
        harness::reset();
        harness::start();
        race.race_start_ms = 0;
        jury = JuryFile{};
        jury.present = true;
    }

    static int64_t lap_clock(int32_t tenths) {
        return static_cast<int64_t>(race.time_base.seconds) * 1000 + race.time_base.millis +
               race.race_start_ms + tenths * 100;
    }
    static void begin_lap() {
        clear_finish_log();
        ++race.lap_count;
        race.measuring = flag_set;
    }
    static void stop_lap() {
        race.measuring = 0;
        compute_results();
    }
    static void decide(const char* const* lines) {
        int16_t line = 1;
        for (const char* const* l = lines; *l != nullptr; ++l) read_jury_line(jury, *l, line++);
        ASSERT_EQ(jury.errors, 0);
    }
    // A rider taken off the start list between laps.
    static void take_off_list(int number) {
        race.participants[number].start_time = no_time;
        int kept = 0;
        for (int i = 0; i < race.participant_count; ++i) {
            if (race.view_order[i] == number) continue;
            race.view_order[kept] = race.list_order[kept] = race.start_order[kept] =
                race.view_order[i];
            ++kept;
        }
        race.participant_count = static_cast<int16_t>(kept);
    }
    static const Entrant& entrant(const ExportRace& out, int number) {
        for (const Entrant& e : out.entrants)
            if (e.number == number) return e;
        throw std::out_of_range("no entrant " + std::to_string(number));
    }

    // Lap 1 stopped; 12 is then taken off the list; lap 2 run with the
    // finishes of finishes2 (number, lap time), every rider starting at 0.
    static void two_laps(const int (*finishes2)[2], int count2) {
        const char* names[] = {"", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
        for (int n = 1; n <= 12; ++n)
            harness::add_entrant(n, 0, names[n], n == 3 || n == 4 ? "Zeny" : "Muzi");
        begin_lap();
        const int lap1[][2] = {{1, 100}, {2, 90}, {3, 150}, {4, 100}, {5, 110},
                               {7, 95},  {9, 80}, {10, 85}, {12, 100}};
        for (const auto& f : lap1) harness::add_finish(f[0], f[1]);
        stop_lap();
        take_off_list(12);
        begin_lap();
        for (int i = 0; i < count2; ++i) harness::add_finish(finishes2[i][0], finishes2[i][1]);
    }
};

JuryFile Decisions::jury;

const char* const jury_lines[] = {
    "2/2 +0:30 predcasny start",  // 90 + 120 + 30 s: from second to last
    "4 +0:01",                    // ties the total of 3, and 3 and 4 share the women's first
    "5/2 DNF defekt",             // one retirement, and that is all
    "8 DNS",                      // never rode
    "9 DSQ vynechana branka",     // the fastest of both laps, out of every placing
    "10/1 DISK",                  // out of lap 1 and the race; lap 2 still placed
    nullptr,
};

struct Expected {
    int number;
    S lap1;
    int place1;  // 0 for none; a tie as 100 + place
    S lap2;
    int place2;
    S whole;
    int32_t total;
    int total_place;
};

int placed(const Placing& p) { return p.place == 0 ? 0 : (p.tied ? 100 : 0) + p.place; }

TEST_F(Decisions, EveryKindForTheLapAndTheRaceInAFinishedRace) {
    const int lap2[][2] = {{1, 100}, {2, 120}, {3, 60}, {4, 100}, {9, 80}, {10, 85}};
    two_laps(lap2, 6);
    stop_lap();
    decide(jury_lines);
    ExportRace out = build_export(lap_clock(0), SourceInfo{}, RaceExtras{&jury, nullptr});

    const Expected table[] = {
        {1, S::ok, 103, S::ok, 103, S::ok, 200, 1},
        {2, S::ok, 1, S::ok, 5, S::ok, 510, 4},
        {3, S::ok, 7, S::ok, 1, S::ok, 210, 102},
        {4, S::ok, 103, S::ok, 103, S::ok, 210, 102},
        {5, S::ok, 6, S::did_not_finish, 0, S::did_not_finish, no_time, 0},
        {6, S::undecided, 0, S::undecided, 0, S::undecided, no_time, 0},
        {7, S::ok, 2, S::undecided, 0, S::undecided, no_time, 0},
        {8, S::did_not_start, 0, S::out_of_race, 0, S::did_not_start, no_time, 0},
        {9, S::disqualified, 0, S::disqualified, 0, S::disqualified, no_time, 0},
        {10, S::disqualified, 0, S::ok, 2, S::disqualified, no_time, 0},
        {11, S::undecided, 0, S::undecided, 0, S::undecided, no_time, 0},
        {12, S::ok, 103, S::not_entered, 0, S::did_not_finish, no_time, 0},
    };
    for (const Expected& row : table) {
        SCOPED_TRACE(row.number);
        const Entrant& e = entrant(out, row.number);
        ASSERT_EQ(e.laps.size(), 2u);
        EXPECT_EQ(e.laps[0].status, row.lap1);
        EXPECT_EQ(placed(e.laps[0].overall), row.place1);
        EXPECT_EQ(e.laps[1].status, row.lap2);
        EXPECT_EQ(placed(e.laps[1].overall), row.place2);
        EXPECT_EQ(e.status, row.whole);
        EXPECT_EQ(e.total.time, row.total);
        EXPECT_EQ(placed(e.total.overall), row.total_place);
    }
    // Who retired or never started has the jury's word, and the laps after
    // it are not told as laps he left out.
    std::string text = text_results(out);
    for (const char* row : {"nedokoncil\n           Rozhodnutí jury: 2. kolo DNF defekt\n",
                            "nestartoval\n           Rozhodnutí jury: DNS\n"})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\nin:\n" << text;
    EXPECT_EQ(text.find("vynechal"), std::string::npos) << text;
    // The penalty shows beside the time lapo measured, with its reason.
    const Entrant& b = entrant(out, 2);
    EXPECT_EQ(b.laps[1].recorded, 120);
    EXPECT_EQ(b.laps[1].time, 420);
    EXPECT_EQ(b.laps[1].penalty, 300);
    EXPECT_EQ(b.laps[1].reason, "predcasny start");
    EXPECT_EQ(b.decisions, "2. kolo +0:30 predcasny start");
    EXPECT_EQ(entrant(out, 9).decisions, "DSQ vynechana branka");
    EXPECT_EQ(entrant(out, 9).total.reason, "vynechana branka");
    // In the category the recount ties 3 and 4 for first.
    EXPECT_EQ(placed(entrant(out, 3).total.category), 101);
    EXPECT_EQ(placed(entrant(out, 4).total.category), 101);
    EXPECT_EQ(placed(entrant(out, 2).total.category), 2);
    // 12 is off the list but keeps the lap he rode.
    EXPECT_FALSE(entrant(out, 12).listed);
    EXPECT_EQ(entrant(out, 12).laps[0].time, 100);
    EXPECT_EQ(out.undecided, (std::vector<std::string>{"6", "7", "11"}));

    // The IOF status of an undecided lap: did not finish after a lap he
    // rode, did not start when he rode none.
    EXPECT_STREQ(iof_status(entrant(out, 7).laps[1]), "DidNotFinish");
    EXPECT_STREQ(iof_status(entrant(out, 6).laps[0]), "DidNotStart");
    EXPECT_STREQ(iof_status(entrant(out, 12).laps[1]), "DidNotEnter");
    EXPECT_STREQ(iof_status(entrant(out, 8).laps[1]), "DidNotStart");
}

// While lap 2 is measured: a finished rider is ok with his provisional
// placing, the others ride or wait; the stopped lap's statuses are those
// it will keep, and a race whose end a stopped lap told stays ended.
TEST_F(Decisions, StatusesWhileALapIsMeasured) {
    const int lap2[][2] = {{3, 60}, {9, 50}, {2, 70}};
    two_laps(lap2, 3);
    race.participants[4].start_time = 400;  // his lap 2 start is still to come
    decide(jury_lines);
    ExportRace out = build_export(lap_clock(300), SourceInfo{}, RaceExtras{&jury, nullptr});
    ASSERT_TRUE(out.measuring);

    struct Live {
        int number;
        S lap1;
        S current;
        int current_place;
        S whole;
    };
    const Live table[] = {
        {3, S::ok, S::ok, 1, S::ok},
        {2, S::ok, S::ok, 2, S::ok},  // the lap's penalty comes with his finish
        {1, S::ok, S::on_course, 0, S::on_course},
        {4, S::ok, S::waiting, 0, S::waiting},
        {5, S::ok, S::did_not_finish, 0, S::did_not_finish},
        {6, S::undecided, S::on_course, 0, S::undecided},  // he may be riding still
        {10, S::disqualified, S::on_course, 0, S::disqualified},
        {8, S::did_not_start, S::out_of_race, 0, S::did_not_start},
        {9, S::disqualified, S::disqualified, 0, S::disqualified},
        {12, S::ok, S::not_entered, 0, S::did_not_finish},
    };
    for (const Live& row : table) {
        SCOPED_TRACE(row.number);
        const Entrant& e = entrant(out, row.number);
        EXPECT_EQ(e.laps[0].status, row.lap1);
        EXPECT_EQ(e.current.status, row.current);
        EXPECT_EQ(placed(e.current.overall), row.current_place);
        EXPECT_EQ(e.status, row.whole);
    }
    EXPECT_EQ(entrant(out, 2).current.time, 370);
    // The total over the stopped lap keeps its placings while lap 2 runs.
    EXPECT_EQ(placed(entrant(out, 2).total.overall), 1);
    EXPECT_EQ(out.undecided, (std::vector<std::string>{"6", "11"}));
}

// Without a jury's file nothing is decided, and the undecided are told.
TEST_F(Decisions, WithoutAJuryEveryMissingFinishWaitsForOne) {
    const int lap2[][2] = {{1, 100}};
    two_laps(lap2, 1);
    stop_lap();
    ExportRace out = build_export(lap_clock(0), SourceInfo{});
    EXPECT_EQ(entrant(out, 1).status, S::ok);
    EXPECT_EQ(entrant(out, 9).status, S::undecided);
    EXPECT_EQ(entrant(out, 9).laps[0].status, S::ok);
    EXPECT_EQ(placed(entrant(out, 9).laps[0].overall), 1);
    EXPECT_FALSE(out.jury_present);
    EXPECT_EQ(out.undecided.size(), 10u);  // all but 1 and 12, who is off the list
}

// An entry gives its rider the whole name, the club and the real bib,
// unless the list was edited since lapo-import wrote it.
TEST_F(Decisions, EntriesOnlyForTheEntrantTheyWereWrittenFor) {
    harness::add_entrant(1, 0, "Novotna-Prochazkova", "Zeny");
    harness::add_entrant(2, 0, "Edited by hand", "Muzi");
    EntriesFile entries;
    EntryRecord first;
    first.number = 1;
    first.bib = "101";
    first.list_name = "Novotna-Prochazkova";
    first.name = "Jana Novotná-Procházková";
    first.family = "Novotná-Procházková";
    first.given = "Jana";
    first.club = "SK Jihlava";
    first.person_id = "CZE1234";
    EntryRecord second = first;
    second.number = 2;
    second.bib = "102";
    second.list_name = "Petr Svoboda";
    entries.entries = {first, second};
    ExportRace out = build_export(lap_clock(0), SourceInfo{}, RaceExtras{nullptr, &entries});
    const Entrant& a = entrant(out, 1);
    EXPECT_EQ(a.bib, "101");
    EXPECT_EQ(a.name, "Jana Novotná-Procházková");
    EXPECT_EQ(a.list_name, "Novotna-Prochazkova");
    EXPECT_EQ(a.club, "SK Jihlava");
    EXPECT_EQ(a.person_id, "CZE1234");
    const Entrant& b = entrant(out, 2);
    EXPECT_EQ(b.bib, "2");
    EXPECT_EQ(b.name, "Edited by hand");
    EXPECT_TRUE(b.club.empty());
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_NE(out.warnings[0].find("cisla 2 (Petr Svoboda)"), std::string::npos) << out.warnings[0];
}

}  // namespace
