// A ride too short to believe, with implausible_ride in lapo.cfg: the
// number is kept and marked "?", the message says why, the jumps stop on
// it and the stop asks about it; the doubt comes back after a kill and
// from lapo.dat, and without the setting nothing of it is seen.
#include <gtest/gtest.h>

#include <string>

#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "measuring/finish_view.hpp"
#include "platform/key_codes.hpp"
#include "platform/memory/memory_platform.hpp"
#include "platform/platform.hpp"
#include "screen/frame.hpp"
#include "support/harness.hpp"

namespace {

// 8 starts a minute after the others: #3 mistyped as 8 gives him a ride of
// 0:40.3 against the 1:35.2 of 1, the fastest man so far. The woman's 0:45.0
// is below half of that too, but her category has no other ride.
constexpr const char* start_list =
    "<Podzimni casovka>\n"
    "1 +0 \"Alfa Adam\" 'Muzi'\n"
    "3 +0 \"Gama Cyril\" 'Muzi'\n"
    "11 +0 \"Omega Olga\" 'Zeny'\n"
    "8 +60 \"Theta Tomas\" 'Muzi'\n";

constexpr const char* doubted_message =
    "Pozor ! Jizda 0:40.3 je pod 50 % nejrychlejsi v kategorii (1:35.2) !";

int line_of(int row) { return row - race.finish_top + 3; }

// Finishes at 45.0, 95.2 and 100.3 s, numbered 11, 1 and 8.
void ride_with(const char* settings) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    if (settings != nullptr) memory_platform::put_file("lapo.cfg", settings);
    harness::start();
    harness::press(key::f9);
    harness::advance(45000);
    harness::press(key::tab);
    harness::advance(50200);
    harness::press(key::tab);
    harness::advance(5100);
    harness::press(key::tab);
    harness::type("11");
    harness::type("1");
    harness::press(key::enter);
    harness::type("8");
    harness::press(key::enter);
}

void expect_doubted_row(int row, bool doubted) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int line = line_of(row);
    EXPECT_EQ(harness::text(17, line, 1), doubted ? "?" : " ");
    const uint8_t mark = doubted ? marker_colour(row) : row_colour(row);
    EXPECT_EQ(harness::attribute(17, line), mark);
    EXPECT_EQ(harness::attribute(18, line), mark);  // the number cell with it
    EXPECT_EQ(harness::attribute(21, line), mark);
    EXPECT_EQ(harness::attribute(24, line), row_colour(row));  // the name is not marked
}

TEST(DoubtedRide, TheNumberIsKeptMarkedAndTheMessageSaysWhy) {
    ride_with("implausible_ride = 50\n");
    EXPECT_EQ(harness::message(), doubted_message);
    EXPECT_EQ(race.finish_log[2].number, 8);
    EXPECT_EQ(entry_status(2), STATUS_IMPLAUSIBLE);
    EXPECT_EQ(harness::line(line_of(2)),
              "  3.     1:40.3 ?[ 8]  Theta Tomas           Muzi               0:40.3" +
                  std::string(10, ' '));
    expect_doubted_row(2, true);
    expect_doubted_row(1, false);
    expect_doubted_row(0, false);  // the women are not measured against the men

    // The stop asks, naming the short ride beside the rider still out; N
    // goes back and the jump forward stops on the doubted row.
    harness::press(key::f9);
    EXPECT_EQ(harness::message(),
              "Opravdu ukoncit mereni ? 1 ucastniku nedojelo, podezrele kratkych jizd: 1 !");
    harness::press('n');
    harness::press(key::home);
    harness::press(key::page_down);
    EXPECT_EQ(race.finish_cursor, 2);

    // The right number lifts the doubt; the stop asks as always.
    harness::type("03");
    EXPECT_EQ(harness::message(), "");
    EXPECT_EQ(harness::text(61, line_of(2), 10), "    1:40.3");
    expect_doubted_row(2, false);
    harness::press(key::f9);
    EXPECT_EQ(harness::message(), "Opravdu chcete ukoncit mereni ? 1 ucastniku jeste nedojelo do cile !");
    harness::press('a');
    EXPECT_FALSE(race.measuring);
}

// Typed before the fastest ride it is measured against, the short ride is
// marked when that ride's number comes, on its own row, and the mark goes
// when that number does.
TEST(DoubtedRide, ARideTypedLaterRaisesAndLiftsTheDoubtOfAnother) {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file("lapo.cfg", "implausible_ride = 50\n");
    harness::start();
    harness::press(key::f9);
    harness::advance(95200);
    harness::press(key::tab);
    harness::advance(5100);
    harness::press(key::tab);
    harness::press(key::down);
    harness::type("08");
    EXPECT_EQ(harness::message(), "");  // nothing to measure him against yet
    expect_doubted_row(1, false);
    harness::press(key::home);
    harness::type("01");
    expect_doubted_row(1, true);
    harness::press(key::up);
    harness::press(key::del);
    harness::press(key::down);
    expect_doubted_row(1, false);
}

// A number typed ahead whose ride the Tab makes doubtful is warned at
// once with the long high beep of a rider who has not started yet.
TEST(DoubtedRide, TabGivesANumberTypedAheadTheLongHighBeep) {
    struct Case {
        const char* settings;
        bool on;
    };
    for (const Case& c : {Case{"implausible_ride = 50\n", true}, Case{"implausible_ride = 0\n", false}}) {
        SCOPED_TRACE(c.settings);
        const bool on = c.on;
        harness::reset();
        memory_platform::put_file("lapo.sls", start_list);
        memory_platform::put_file("lapo.cfg", c.settings);
        harness::start();
        harness::press(key::f9);
        harness::advance(95200);
        harness::press(key::tab);
        harness::type("01");
        harness::type("08");
        harness::advance(5100);
        race.beeps_short_high = 0;
        race.beeps_long_high = 0;
        harness::press(key::tab);
        EXPECT_EQ(race.beeps_long_high, on ? 1 : 0);
        EXPECT_EQ(race.beeps_short_high, on ? 0 : 1);
        expect_doubted_row(1, on);
    }
}

// With no setting, or 0, the same keys leave the Parts' screen: no mark,
// no message, the jump goes on to the rider still out, the usual question.
TEST(DoubtedRide, WithoutTheSettingNothingIsDoubted) {
    for (const char* settings :
         {static_cast<const char*>(nullptr), "implausible_ride = 0\n", "implausible_ride = off\n"}) {
        SCOPED_TRACE(settings == nullptr ? "no lapo.cfg" : settings);
        ride_with(settings);
        EXPECT_EQ(harness::message(), "");
        EXPECT_EQ(entry_status(2), STATUS_VALID);
        expect_doubted_row(2, false);
        harness::press(key::page_down);
        EXPECT_EQ(race.finish_cursor, 3);
        harness::press(key::f9);
        EXPECT_EQ(harness::message(),
                  "Opravdu chcete ukoncit mereni ? 1 ucastniku jeste nedojelo do cile !");
    }
}

// The doubt is not stored: it comes back from the rides and the setting.
// A replay keeps the setting its keys saw, so the jump that stopped on the
// doubted row stops there again, though lapo.cfg has been changed; from
// then on this start's lapo.cfg decides.
TEST(DoubtedRide, ARestartBringsTheDoubtBack) {
    struct Case {
        const char* what;
        bool saved;  // lapo.dat alone, the journal removed
        const char* settings_after;
        bool doubted_after;
    };
    const Case cases[] = {
        {"journal replayed after a kill", false, "implausible_ride = 50\n", true},
        {"lapo.dat restored", true, "implausible_ride = 50\n", true},
        {"journal replayed, lapo.cfg changed", false, "implausible_ride = 0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ride_with("implausible_ride = 50\n");
        harness::press(key::home);
        harness::press(key::page_down);
        ASSERT_EQ(race.finish_cursor, 2);
        if (c.saved) {
            harness::press('u');
            platform::file_remove(journal_name);
            platform::folder_sync();
        }
        memory_platform::put_file("lapo.cfg", c.settings_after);
        memory_platform::lose_power();
        harness::restart();
        ASSERT_TRUE(race.measuring);
        EXPECT_EQ(race.finish_log[2].number, 8);
        EXPECT_EQ(race.finish_log[2].duplicate, 0);  // lapo.dat's byte as it always was
        EXPECT_EQ(race.finish_cursor, 2);
        expect_doubted_row(2, c.doubted_after);
        harness::press(key::f9);
        EXPECT_EQ(harness::message(),
                  c.doubted_after
                      ? "Opravdu ukoncit mereni ? 1 ucastniku nedojelo, podezrele kratkych jizd: 1 !"
                      : "Opravdu chcete ukoncit mereni ? 1 ucastniku jeste nedojelo do cile !");
    }
}

}  // namespace
