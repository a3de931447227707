// Tab at the finish line in every view, and the start list view's Ins and F2
// while a race is measured.
#include <gtest/gtest.h>

#include <string>

#include "measuring/finish_view.hpp"
#include "measuring/measuring_race.hpp"
#include "platform/key_codes.hpp"
#include "screen/list_view.hpp"

namespace {

using namespace measuring_race;

const std::string finish_heads =
    "  c. Cas_v_cili  [xx]  Jmeno_ucastnika       Kategorie       Cas_jizdy";

// Counts the starts of a tone, not its ends, and covers the log since it was last cleared. Callers
// clear the log first, so that earlier beeps are not counted. The high finish beep is 1000 Hz, the
// low number beep 300 Hz.
int tones_at(int frequency) {
    int count = 0;
    for (const memory_platform::ToneEvent& e : memory_platform::tone_log())
        if (e.on && e.frequency_hz == frequency) ++count;
    return count;
}

// With measuring at 0, Tab answers with a message only: the count stays 0, row 0 keeps -1, the
// mark of no time, and no high beep is queued.
TEST(FinishRecording, TabBeforeTheStartRecordsNothing) {
    start();
    race.measuring = 0;
    harness::press(key::tab);
    EXPECT_EQ(message(), "Nelze zaznamenat dojezd, zavod nebyl odstartovan !");
    EXPECT_EQ(race.finish_count, 0);
    EXPECT_EQ(race.finish_log[0].time, -1);
    EXPECT_EQ(race.beeps_short_high + race.beeps_long_high, 0);
}

// Times are kept in tenths of a second since the start. The second finish comes at 12390 + 4010 =
// 16400 ms, which is stored as 164.
TEST(FinishRecording, TabStoresTheRaceClockOfThePassAndBeeps) {
    start();
    harness::advance(12390);
    harness::press(key::tab);
    harness::advance(4010);
    harness::press(key::tab);
    EXPECT_EQ(race.finish_count, 2);
    EXPECT_EQ(race.finish_log[0].time, 123);  // 12.39 s, truncated to tenths
    EXPECT_EQ(race.finish_log[1].time, 164);
    EXPECT_EQ(harness::text(1, 3, 15), "  1.     0:12.3");
    EXPECT_EQ(harness::text(1, 4, 15), "  2.     0:16.4");
    EXPECT_EQ(message(), "");
    // Drops what has sounded so far, so the single 1000 Hz tone counted below belongs to the
    // second finish.
    memory_platform::clear_tone_log();
    harness::advance(200);
    EXPECT_EQ(tones_at(1000), 1);
    EXPECT_EQ(tones_at(300), 0);
}

// A negative lap clock has to be stored as 0. At 100 ms back it would be -1 tenth, and a row
// holding -1 counts as having no finish, although finish_count includes it.
TEST(FinishRecording, TabWithTheClockSetBackBeforeTheLapStartKeepsATime) {
    // 100 ms back gave the lap clock -1, the mark of no time at all.
    for (int64_t back_ms : {100, 150, 5000}) {
        start();
        harness::advance(30000);
        harness::press(key::tab);
        // Takes off the 30 s that have run and then back_ms more, so the clock stands before the
        // start of the lap and not just earlier within it.
        memory_platform::set_clock_ms(memory_platform::clock_ms() - 30000 - back_ms);
        harness::press(key::tab);
        EXPECT_EQ(race.finish_count, 2) << back_ms;
        EXPECT_EQ(race.finish_log[1].time, 0) << back_ms;
        EXPECT_EQ(harness::text(1, 4, 15), "  2.     0:00.0") << back_ms;
        // The corrections take it as a recorded finish.
        harness::press(key::down);
        // The insert question depends on the row under the cursor, so the test stops here if Down
        // did not reach the second finish.
        ASSERT_EQ(race.finish_cursor, 1);
        harness::press(key::ctrl_ins);
        EXPECT_EQ(race.confirm_mode, CONFIRM_INSERT) << back_ms << " " << message();
    }
}

// The number stands on the row before its time does. Tab fills in the time and judges the pair
// then: at 100 s rider 5 has not started, so the finish gets the long high beep in place of the
// short one, and the row gets its E.
TEST(FinishRecording, TabAfterANumberTypedAheadForARiderNotStarted) {
    start();
    harness::type("05");  // #5 starts after an hour; row 0 has no time yet
    EXPECT_EQ(entry_status(0), 0x058);
    // The accepted number queued a short low beep. Taking it out leaves only the beeps that Tab
    // asks for.
    race.beeps_short_low = 0;
    harness::advance(100000);
    harness::press(key::tab);
    EXPECT_EQ(race.beeps_long_high, 1);
    EXPECT_EQ(race.beeps_short_high, 0);
    EXPECT_EQ(race.finish_log[0].number, 5);
    EXPECT_EQ(harness::text(17, 3, 5), "E[ 5]");
    EXPECT_EQ(harness::text(61, 3, 10), " (nevyjel)");
    EXPECT_EQ(message(), "");  // the number is not reported again
    EXPECT_EQ(race.beeps_long_low, 0);
}

// Counterpart of the test above: rider 7 is already on the course at 100 s, so the beep is short,
// there is no E, and the ride time 1:40.0 appears at once.
TEST(FinishRecording, TabAfterANumberTypedAheadForARiderOnTheCourse) {
    start();
    harness::type("07");
    harness::advance(100000);
    harness::press(key::tab);
    EXPECT_EQ(race.beeps_short_high, 1);
    EXPECT_EQ(race.beeps_long_high, 0);
    EXPECT_EQ(harness::text(17, 3, 5), " [ 7]");
    EXPECT_EQ(harness::text(61, 3, 10), "    1:40.0");
}

// Six finishes already match the six entrants. The seventh exceeds the field but is still stored,
// at 70 s as 1:10.0 on its own row. The message is only a warning, unlike the refusal at a hundred
// finishes.
TEST(FinishRecording, MoreFinishersThanEntrantsAreRecordedWithAWarning) {
    start();
    recorded({100, 200, 300, 400, 500, 600});
    harness::advance(70000);
    harness::press(key::tab);
    EXPECT_EQ(race.finish_count, 7);
    EXPECT_EQ(message(), "Pozor ! Prekrocen zadany pocet ucastniku !");
    EXPECT_EQ(harness::text(1, line_of(6), 15), "  7.     1:10.0");
}

// The log is full at 100 finishes, index 99 being the last. A further Tab must change neither the
// count nor that last entry, which keeps its 990.
TEST(FinishRecording, TabWithAHundredFinishesIsRefused) {
    start();
    for (int i = 0; i < 100; ++i) race.finish_log[i].time = 10 * i;
    race.finish_count = 100;
    harness::press(key::tab);
    EXPECT_EQ(message(), "Prekrocen maximalni pocet ucastniku, tj. 100 !");
    EXPECT_EQ(race.finish_count, 100);
    EXPECT_EQ(race.finish_log[99].time, 990);
    EXPECT_EQ(race.beeps_long_high, 1);

    // At level 0 the refusal queues no beep, so the count stays at the 1 left by the first Tab.
    race.beep_level = 0;
    harness::press(key::tab);
    EXPECT_EQ(race.beeps_long_high, 1);
}

TEST(FinishRecording, TabNeitherScrollsNorDrawsOffThePage) {
    start();
    add_entrants(50, 30);
    valid_finishes(50, 30);
    std::string last_line = harness::line(23);
    harness::press(key::tab);
    EXPECT_EQ(race.finish_count, 31);
    EXPECT_EQ(race.finish_top, 0);
    EXPECT_EQ(race.finish_cursor, 0);
    EXPECT_EQ(harness::line(23), last_line);
}

// A finish taken while the start list is shown goes into the log only. Drawing its row would
// overwrite a line of the list.
TEST(FinishRecording, TabInTheStartListDrawsNothingUntilTheFinishViewOpens) {
    start(VIEW_LIST);
    draw_list_page();
    std::string first_line = harness::line(3);
    harness::advance(45600);
    harness::press(key::tab);
    EXPECT_EQ(race.finish_count, 1);
    EXPECT_EQ(harness::line(3), first_line);

    harness::press(key::f2);
    EXPECT_EQ(race.view_mode, 2);
    EXPECT_EQ(message(), "Zobrazeni pro mereni casu dojezdu ucastniku.");
    EXPECT_EQ(harness::text(1, 2, 80).substr(0, finish_heads.size()), finish_heads);
    EXPECT_EQ(harness::text(1, 3, 15), "  1.     0:45.6");
    EXPECT_EQ(memory_platform::cursor_column(), 19);
    EXPECT_EQ(memory_platform::cursor_line(), 3);
}

// Ins joins two cursors: the number comes from the list row under list_cursor and goes to the
// finish row under finish_cursor. It then opens the finish view one row further, ready for the
// tens digit of the next number.
TEST(FinishRecording, InsFilesTheListRowsNumberAndMovesOn) {
    start(VIEW_LIST);
    draw_list_page();
    race.finish_log[0].time = 1000;
    race.finish_log[1].time = 1100;
    race.finish_count = 2;
    harness::press({key::down, key::down});  // #23
    harness::press(key::ins);
    EXPECT_EQ(race.view_mode, 2);
    EXPECT_EQ(race.finish_log[0].number, 23);
    EXPECT_EQ(race.editing_entry, -1);
    EXPECT_EQ(race.finish_cursor, 1);
    EXPECT_EQ(race.at_units_digit, 0);
    EXPECT_EQ(message(), "Cislo dojeteho ucastnika vlozeno ze seznamu.");
    EXPECT_EQ(harness::text(1, 2, 80).substr(0, finish_heads.size()), finish_heads);
    EXPECT_EQ(harness::text(17, 3, 20), " [23]  Dvorak Karel ");
    EXPECT_EQ(memory_platform::cursor_line(), 4);

    // The accepted number's beep waits two ticks behind the hold.
    EXPECT_EQ(race.beep_hold, 2);
    EXPECT_EQ(race.beeps_short_low, 1);
    // From here the log shows when the held beep really sounds: not within the first 100 ms, but
    // by 150 ms.
    memory_platform::clear_tone_log();
    harness::advance(100);
    EXPECT_EQ(tones_at(300), 0);
    harness::advance(50);
    EXPECT_EQ(tones_at(300), 1);
}

// A number filed by Ins gets the same duplicate check as a typed one, and both rows are flagged,
// not just the later one.
TEST(FinishRecording, InsOfANumberAlreadyFiledReportsTheDuplicate) {
    start(VIEW_LIST);
    draw_list_page();
    race.finish_log[0].time = 1000;
    race.finish_log[1].time = 1100;
    race.finish_count = 2;
    harness::press(key::ins);  // #7 on row 0
    // The first Ins left the finish view open. F2 goes back to the list, whose cursor still stands
    // on #7.
    harness::press(key::f2);
    harness::press(key::ins);  // #7 again on row 1
    EXPECT_EQ(message(), "Toto startovni cislo uz bylo zadano !");
    EXPECT_EQ(race.beeps_long_low, 1);
    EXPECT_EQ(entry_status(0), 0x3DA);
    EXPECT_EQ(entry_status(1), 0x3DA);
}

// The list cursor can go past the six entrants, because the eight finishes make the list longer.
// The refusal must not rely on view_order, whose slot 7 holds a leftover value, and it must leave
// the view, the log, the cursor and the beeps untouched.
TEST(FinishRecording, InsOnARowWithoutAnEntrantIsRefused) {
    start(VIEW_LIST);
    for (int i = 0; i < 8; ++i) race.finish_log[i].time = 100 * (i + 1);
    race.finish_count = 8;    // two more finishers than entrants
    race.view_order[7] = 12;  // a stale slot behind the entrants
    draw_list_page();
    harness::press(key::end);
    ASSERT_EQ(race.list_cursor, 7);
    harness::press(key::ins);
    EXPECT_EQ(message(), "Na tomto radku neni zadny ucastnik.");
    EXPECT_EQ(race.view_mode, 1);
    EXPECT_EQ(race.finish_log[0].number, -1);
    EXPECT_EQ(race.editing_entry, -1);
    EXPECT_EQ(race.finish_cursor, 0);
    EXPECT_EQ(race.beep_hold, 0);
    EXPECT_EQ(race.beeps_short_low + race.beeps_long_low, 0);
}

// The half-typed number survives both view changes: editing_entry stays 0 and the 4 is drawn
// without brackets. The 2 then completes it to 42 and closes the edit.
TEST(FinishRecording, SwitchingViewsKeepsAnOpenEdit) {
    start();
    recorded({1000});
    harness::press('4');
    harness::press(key::f2);
    EXPECT_EQ(race.view_mode, 1);
    EXPECT_EQ(message(), "Zobrazeni seznamu startujicich ucastniku.");
    EXPECT_EQ(harness::text(1, 2, 17), "  c. Cas_startu  ");
    EXPECT_EQ(race.editing_entry, 0);
    harness::press(key::f2);
    EXPECT_EQ(race.view_mode, 2);
    EXPECT_EQ(harness::text(17, 3, 5), "  4  ");
    harness::press('2');
    EXPECT_EQ(race.finish_log[0].number, 42);
    EXPECT_EQ(race.editing_entry, -1);
}

TEST(FinishRecording, FinishCursorStaysOnScreenAfterTheHeightChangedInTheList) {
    start();
    race.participant_count = 0;
    add_entrants(0, 60);  // a field of 60 replaces the six
    valid_finishes(0, 60);
    harness::press('o');
    ASSERT_EQ(race.screen_rows, 50);
    for (int k = 0; k < 40; ++k) harness::press(key::down);
    // Row 40 still fits on the tall page of 46 rows, so nothing has scrolled yet. That top is what
    // becomes wrong at 25 lines.
    EXPECT_EQ(race.finish_top, 0);
    harness::press(key::f2);
    harness::press('o');  // back to 25 lines in the start list
    ASSERT_EQ(race.screen_rows, 25);
    harness::press(key::f2);
    EXPECT_EQ(race.finish_cursor, 40);
    EXPECT_EQ(race.finish_top, 20);
    EXPECT_EQ(memory_platform::cursor_line(), 23);
    EXPECT_EQ(harness::text(1, 23, 5), " 41. ");

    // The same the other way round: the start list cursor after 'O' in the finish view.
    harness::press(key::f2);
    harness::press('o');
    for (int k = 0; k < 45; ++k) harness::press(key::down);
    // Row 45 is the last one that fits on 46 rows. Back at 21 rows the list needs top 45 - 20 =
    // 25.
    ASSERT_EQ(race.list_top, 0);
    harness::press(key::f2);
    harness::press('o');
    ASSERT_EQ(race.screen_rows, 25);
    harness::press(key::f2);
    EXPECT_EQ(race.list_cursor, 45);
    EXPECT_EQ(race.list_top, 25);
    EXPECT_EQ(memory_platform::cursor_line(), 23);
}

}  // namespace
