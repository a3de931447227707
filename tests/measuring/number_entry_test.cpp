// Typing start numbers into the two-cell number field and moving through the
// finish log: what each key sequence leaves in the entry, where the cursor
// stands, and where the jumps stop.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "measuring/finish_view.hpp"
#include "measuring/measuring_race.hpp"
#include "platform/key_codes.hpp"

namespace {

using namespace measuring_race;

// Short names for the two cells of the number field, so that the cell column of the tables below
// stays readable. The cursor stands in screen column 19 for the tens and in column 20 for the
// units.
constexpr uint8_t tens = tens_cell;
constexpr uint8_t units = units_cell;

// One key sequence and the state it must leave. Numbers are held in coded form: -1 is an empty
// entry, 0 to 99 a finished number, and 100 plus a digit a lone digit in the tens cell. Typing 4
// thus gives 104, a following 2 makes it 42, and Enter instead makes it 4.
struct KeyCase {
    const char* situation;
    std::vector<std::pair<int, int16_t>> numbers;  // row, committed number before the keys
    // Row the cursor is put on before the keys. It is set directly in the race state, so no
    // earlier entry is closed or checked on the way.
    int16_t from_row;
    std::vector<int> keys;
    int row;         // the entry to look at
    int16_t number;  // its number afterwards
    // Row of the cursor after the keys. It differs from the row looked at when the sequence
    // completes an entry and moves on: 4 then 2 on row 0 leaves 42 there and the cursor on row 1.
    int16_t cursor;
    uint8_t cell;
    // Whether an edit is still open. If so, it must be the one on the cursor row; a closed edit
    // reads as -1.
    bool edit_open;
};

// Six rows, all with a finish time, so the cursor can reach row 5.
const KeyCase key_cases[] = {
    {"tens digit waits for the units", {}, 0, {'4'}, 0, 104, 0, units, true},
    {"two digits complete and move on", {}, 0, {'4', '2'}, 0, 42, 1, tens, false},
    {"a digit and Enter make one digit", {}, 0, {'7', key::enter}, 0, 7, 1, tens, false},
    {"zero and Enter make zero", {}, 0, {'0', key::enter}, 0, 0, 1, tens, false},
    {"tens digit over 35 keeps the units", {{0, 35}}, 0, {'1'}, 0, 15, 0, units, true},
    {"Space on the tens of 35", {{0, 35}}, 0, {' '}, 0, 5, 0, units, true},
    {"Space on the tens of a lone tens digit", {}, 0, {'4', key::left, ' '}, 0, -1, 0, units, true},
    {"tens digit typed again replaces it", {}, 0, {'4', key::left, '5'}, 0, 105, 0, units, true},
    {"units digit over 35", {{0, 35}}, 0, {key::right, '8'}, 0, 38, 1, tens, false},
    {"units digit after a lone tens digit",
     {},
     0,
     {'4', key::left, key::right, '2'},
     0,
     42,
     1,
     tens,
     false},
    {"Space on the units of 35", {{0, 35}}, 0, {key::right, ' '}, 0, 103, 1, tens, false},
    {"Backspace on the units of 35",
     {{0, 35}},
     0,
     {key::right, key::backspace},
     0,
     105,
     0,
     tens,
     true},
    {"Space on the units of 7", {{0, 7}}, 0, {key::right, ' '}, 0, -1, 1, tens, false},
    {"Backspace on the units of 7",
     {{0, 7}},
     0,
     {key::right, key::backspace},
     0,
     107,
     0,
     tens,
     true},
    {"Backspace on the units of 30 leaves nothing",
     {{0, 30}},
     0,
     {key::right, key::backspace},
     0,
     -1,
     0,
     tens,
     true},
    {"Backspace on the units of a lone tens digit",
     {},
     0,
     {'4', key::backspace},
     0,
     -1,
     0,
     tens,
     true},
    {"Backspace on the tens steps into 42", {{4, 42}}, 5, {key::backspace}, 4, 104, 4, units, true},
    {"Backspace on the tens steps into 7", {{4, 7}}, 5, {key::backspace}, 4, -1, 4, units, true},
    {"Backspace on the tens of row 0 only closes",
     {},
     0,
     {'4', key::left, key::backspace},
     0,
     104,
     0,
     tens,
     false},
    {"Del clears and leaves the edit open", {{0, 35}}, 0, {key::del}, 0, -1, 0, tens, true},
    {"units digit on the last row stays there on the tens",
     {},
     5,
     {'4', '2'},
     5,
     42,
     5,
     tens,
     false},
    {"Enter on the last row keeps the cell", {}, 5, {'4', key::enter}, 5, 4, 5, units, false},
    {"Left on the tens goes to the units above", {{0, 35}}, 1, {key::left}, 0, 35, 0, units, false},
    {"Right on the units goes to the tens below",
     {},
     0,
     {key::right, key::right},
     0,
     -1,
     1,
     tens,
     false},
    {"Up and Down keep the cell",
     {},
     2,
     {key::right, key::up, key::up, key::down},
     0,
     -1,
     1,
     units,
     false},
    {"Enter on a lone tens digit typed above",
     {{4, 42}},
     5,
     {key::backspace, key::enter},
     4,
     4,
     5,
     tens,
     false},
};

// Runs each sequence on a race started afresh, so that neither numbers nor an open edit pass from
// one case to the next. Backspace on the units takes the digit before the cursor and lets the
// other move left: 35 becomes 105, a lone 5, while 30 becomes -1 because no lone zero is kept.
TEST(NumberEntry, KeySequencesLeaveTheseNumbers) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.situation);
        start();
        // All six rows need a time before the cursor is placed, as the cases start as far down as
        // row 5 and some expect the cursor to stay on that last row.
        recorded({1000, 1100, 1200, 1300, 1400, 1500});
        // Committed numbers go straight into the log, past the key handling, so the keys of the
        // case are the first thing that can open an edit or move the cursor.
        for (auto [row, number] : c.numbers) race.finish_log[row].number = number;
        race.finish_cursor = c.from_row;
        draw_finish_page();
        harness::press(c.keys);

        EXPECT_EQ(race.finish_log[c.row].number, c.number);
        EXPECT_EQ(race.finish_cursor, c.cursor);
        EXPECT_EQ(race.at_units_digit, c.cell);
        EXPECT_EQ(race.editing_entry, c.edit_open ? c.cursor : -1);
        // The screen cursor is checked apart from the race state, since a key could update the
        // state and still leave the visible cursor in the old cell.
        EXPECT_EQ(memory_platform::cursor_column(), c.cell == units ? 20 : 19);
        EXPECT_EQ(memory_platform::cursor_line(), line_of(c.cursor));
        EXPECT_TRUE(memory_platform::cursor_visible());
    }
}

// A lone digit may still become a listed number, so it must raise no message or beep while the
// entry is open. The 2 alone is shown without brackets; the 3 completes 23, which closes the
// entry, brings up the brackets and the name, and gives one short beep.
TEST(NumberEntry, TensDigitIsCheckedOnlyWhenTheEntryIsLeft) {
    start();
    recorded({1000, 1100});
    harness::press('2');
    EXPECT_EQ(harness::text(17, 3, 5), "  2  ");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(race.beeps_long_low, 0);
    harness::press('3');
    EXPECT_EQ(harness::text(17, 3, 5), " [23]");
    EXPECT_EQ(harness::text(22, 3, 14), "  Dvorak Karel");
    EXPECT_EQ(race.beeps_short_low, 1);
}

// The check belongs to leaving an entry with Enter, even when nothing was typed in it. Completing
// 99 gives the first long beep, Up back to row 0 adds none, and Enter there repeats the message
// and makes the count 2.
TEST(NumberEntry, EnterOnAnUntouchedEntryChecksItAgain) {
    start();
    recorded({1000, 1100});
    harness::type("99");
    harness::press(key::up);
    EXPECT_EQ(race.beeps_long_low, 1);
    harness::press(key::enter);
    EXPECT_EQ(message(), "Bylo zadano startovni cislo, ktere neni na seznamu startujicich !");
    EXPECT_EQ(race.beeps_long_low, 2);
    EXPECT_EQ(race.finish_cursor, 1);
}

// An entry emptied with Del counts as having no number, not a wrong one. Leaving it must wipe the
// message Del put up and stay silent, with blanks where the brackets were.
TEST(NumberEntry, ClearedNumberClosesWithoutMessageOrBeep) {
    start();
    recorded({1000, 1100});
    harness::type("07");
    harness::press(key::up);
    // Completing 07 gave a short beep of its own. The count is cleared here so that the sum below
    // covers just the Del and the Down.
    race.beeps_short_low = 0;
    harness::press(key::del);
    EXPECT_EQ(message(), "Vymazani zadavaneho cisla.");
    harness::press(key::down);
    EXPECT_EQ(entry_status(0), 0x200);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(race.beeps_short_low + race.beeps_long_low, 0);
    EXPECT_EQ(harness::text(17, 3, 5), "     ");
}

// 35 rows, every entry valid except the ones a case spoils.
struct JumpCase {
    // Each case jumps once with a page key. A page shows 21 rows, so a jump covers at most 20:
    // from row 0 it ends on row 20 with the top still at 0.
    const char* situation;
    int16_t from;
    int key;
    int spoiled_row;  // -1: none
    int16_t spoiled_number;
    int16_t cursor;
    // First row on the page after the jump. Going forward past the bottom puts the cursor on the
    // last line, so row 28 gives top 8; going back above the page puts it on the first line, so
    // row 22 gives top 22.
    int16_t top;
    int16_t from_top = -1;  // -1: the page as it follows the cursor
};

// The spoiled numbers each stand for one reason to stop: -1 is missing, 105 a lone tens digit, 99
// not on the list, 5 a rider who starts at 36000 while row 7 has the time 1070, and 50 the number
// row 0 already has.
const JumpCase jump_cases[] = {
    {"forward stops after a page less one", 0, key::page_down, -1, 0, 20, 0},
    {"forward stops at the last row", 20, key::page_down, -1, 0, 34, 14},
    {"forward stops on a missing number", 0, key::page_down, 7, -1, 7, 0},
    {"forward stops on a lone tens digit", 0, key::page_down, 7, 105, 7, 0},
    {"forward stops on a number not on the list", 0, key::page_down, 7, 99, 7, 0},
    {"forward stops on a rider not yet started", 0, key::page_down, 7, 5, 7, 0},
    {"forward stops on a duplicate", 0, key::page_down, 7, 50, 7, 0},
    {"forward past a page scrolls it", 10, key::page_down, 28, -1, 28, 8},
    {"back stops after a page less one", 30, key::page_up, -1, 0, 10, 10},
    {"back stops at the first row", 15, key::page_up, -1, 0, 0, 0},
    {"back stops on a missing number", 30, key::page_up, 25, -1, 25, 10},
    {"back above the page scrolls it", 30, key::page_up, 22, -1, 22, 22, 30},
};

// Row k holds number 50 + k, listed and started at zero, so without a spoiled row nothing stops a
// jump before its full length or the end of the log.
TEST(NumberEntry, JumpsStopAtTheFirstEntryNeedingAttention) {
    for (const JumpCase& c : jump_cases) {
        SCOPED_TRACE(c.situation);
        start();
        // Drops the six standard entrants from the count so that the new ones fill the list from
        // its first place. The participant records stay as they are, which is why number 5 still
        // has its late start.
        race.participant_count = 0;
        add_entrants(50, 35);
        valid_finishes(50, 35);
        if (c.spoiled_row >= 0) race.finish_log[c.spoiled_row].number = c.spoiled_number;
        // The number is written directly into the log, which does not look for duplicates, so both
        // rows that share 50 have to be flagged by hand. Row 0 is flagged too but does not hold up
        // the jump that starts on it.
        if (c.spoiled_number == 50) {
            race.finish_log[0].duplicate = flag_set;
            race.finish_log[c.spoiled_row].duplicate = flag_set;
        }
        race.finish_cursor = c.from;
        scroll_finish_to_cursor();
        if (c.from_top >= 0) race.finish_top = c.from_top;
        // Starts on the units so that the check for the tens below shows that the jump itself
        // changed the cell.
        race.at_units_digit = units;
        draw_finish_page();
        harness::press(c.key);

        EXPECT_EQ(race.finish_cursor, c.cursor);
        EXPECT_EQ(race.finish_top, c.top);
        EXPECT_EQ(race.at_units_digit, tens);
        EXPECT_EQ(memory_platform::cursor_line(), c.cursor - c.top + 3);
        // The label of the first visible row proves that the page was redrawn and not just its top
        // changed. Rows are labelled from 1, so top 8 shows 9 and top 10 shows 11, padded to the
        // same width.
        EXPECT_EQ(harness::text(1, 3, 5),
                  (c.top + 1 < 10 ? "  " : " ") + std::to_string(c.top + 1) + ". ");
        // The message names the direction of the jump and is the same whether it stopped on a
        // faulty entry, after a full page or at the end of the log.
        EXPECT_EQ(message(), c.key == key::page_down
                                 ? "Na nasledujici nezadane nebo chybne zadane cislo."
                                 : "Na predchozi nezadane nebo chybne zadane cislo.");
    }
}

TEST(NumberEntry, JumpClosesTheEditFirst) {
    start();
    recorded({1000, 1100, 1200});
    harness::type("9");
    harness::press(key::page_down);  // the lone 9 is left behind and reported...
    EXPECT_EQ(entry_status(0), 0x2A0);
    EXPECT_EQ(race.beeps_long_low, 1);
    EXPECT_EQ(race.finish_cursor, 1);  // ...and row 1, without a number, stops the jump
    harness::press(key::page_up);
    EXPECT_EQ(race.finish_cursor, 0);
}

TEST(NumberEntry, HomeAndEndGoToTheFirstAndLastFinish) {
    start();
    race.participant_count = 0;
    add_entrants(50, 40);
    valid_finishes(50, 30);  // 40 rows, 30 of them with a time
    // Row 29 would hold 79, and a 9 typed on its tens would turn that into 99. Emptied, it takes
    // the 9 as a lone digit.
    race.finish_log[29].number = -1;
    harness::press(key::end);
    EXPECT_EQ(race.finish_cursor, 29);
    EXPECT_EQ(race.finish_top, 9);
    EXPECT_EQ(message(), "Na posledni zaznamenany cas dojezdu.");
    EXPECT_EQ(memory_platform::cursor_line(), 23);

    // An edit left open by End is closed with its beep before the cursor moves.
    harness::type("9");
    harness::press(key::home);
    EXPECT_EQ(entry_status(29), 0x2A0);
    EXPECT_EQ(race.beeps_long_low, 1);
    EXPECT_EQ(race.finish_cursor, 0);
    EXPECT_EQ(race.finish_top, 0);
    EXPECT_EQ(race.at_units_digit, tens);
    EXPECT_EQ(message(), "Na prvni zaznamenany cas dojezdu.");
    EXPECT_EQ(harness::text(1, 3, 5), "  1. ");

    // The 6 replaces the tens of the 50 on row 0 and keeps the zero, which makes 60. End closes
    // that edit, so the duplicate is found then and both rows get the same status, while the
    // message left on the screen is the one from End.
    harness::type("6");  // 60 stands on row 10 already
    harness::press(key::end);
    EXPECT_EQ(entry_status(0), 0x3DA);
    EXPECT_EQ(entry_status(10), 0x3DA);
    EXPECT_EQ(message(), "Na posledni zaznamenany cas dojezdu.");

    start();
    harness::press(key::end);  // nothing recorded yet
    EXPECT_EQ(race.finish_cursor, 0);
}

// The exchange works on the two rows above the cursor. After 0742 the cursor is on row 2, so rows
// 0 and 1 change numbers while their times stay in place. Number 42 started at 1200 and now has
// the time 1000.
TEST(NumberEntry, CtrlVExchangesThePreviousTwoNumbers) {
    start();
    recorded({1000, 1300, 1400});
    harness::type("0742");
    race.beeps_short_low = 0;
    harness::press(key::ctrl_v);
    EXPECT_EQ(message(), "Prohozeni predchozich dvou cisel.");
    EXPECT_EQ(race.finish_log[0].number, 42);
    EXPECT_EQ(race.finish_log[1].number, 7);
    EXPECT_EQ(race.finish_log[0].time, 1000);
    // 42 now stands beside a time before its start; the row says so, silently.
    EXPECT_EQ(harness::text(17, 3, 5), "E[42]");
    EXPECT_EQ(harness::text(61, 3, 10), " (nevyjel)");
    EXPECT_EQ(harness::text(17, 4, 5), " [ 7]");
    EXPECT_EQ(race.beeps_short_low + race.beeps_long_low, 0);
    EXPECT_EQ(race.editing_entry, -1);
}

// The duplicate mark is stored with the log row, so it has to move along with the number. Left
// behind, it would mark the 12 on row 1 and miss the second 7, now on row 2.
TEST(NumberEntry, CtrlVCarriesTheDuplicateFlagsWithTheNumbers) {
    start();
    recorded({1000, 1100, 1200, 1300});
    harness::type("070712");      // rows 0 and 1 both 7; the cursor on row 3
    harness::press(key::ctrl_v);  // exchanges rows 1 and 2
    EXPECT_EQ(entry_status(1), 0x05A);
    EXPECT_EQ(entry_status(2), 0x3DA);
    EXPECT_EQ(entry_status(0), 0x3DA);
}

// From rows 0 and 1 there are not two rows above the cursor to exchange. The numbers must stay
// untouched, although the message still appears.
TEST(NumberEntry, CtrlVNearTheTopOnlyShowsItsMessage) {
    for (int16_t row : {0, 1}) {
        start();
        recorded({1000, 1100});
        race.finish_log[0].number = 7;
        race.finish_cursor = row;
        harness::press(key::ctrl_v);
        EXPECT_EQ(message(), "Prohozeni predchozich dvou cisel.");
        EXPECT_EQ(race.finish_log[0].number, 7);
        EXPECT_EQ(race.finish_log[1].number, -1);
    }
}

// The keys are sent while a lone 4 is open, so an unwanted reaction would show as a changed
// number, a closed edit or an ended program.
TEST(NumberEntry, OtherKeysDoNothing) {
    start();
    recorded({1000});
    harness::type("4");
    for (int code : {key::esc, key::f10, key::f3, int{'x'}}) harness::press(code);
    EXPECT_EQ(race.finish_log[0].number, 104);
    EXPECT_EQ(race.editing_entry, 0);
    EXPECT_FALSE(race.program_ended);
}

}  // namespace
