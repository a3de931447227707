// Deleting, inserting and shifting recorded finish times in the finish view:
// the questions and their answers, where the entries and their numbers end
// up, and the limits that keep every entry in the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/time_format.hpp"
#include "measuring/finish_view.hpp"
#include "measuring/measuring_race.hpp"
#include "platform/key_codes.hpp"

namespace {

using namespace measuring_race;

// Drives the finish view by key presses and checks what it leaves in the global race and on the
// screen. Tests typically call start(), fill the finish log, set the cursor, draw the page and
// only then press keys, because they write to race directly and the page would not show it
// otherwise. As the race is shared, each case in a table begins with its own start(). The message
// line, the key line and race.confirm_mode together tell which question or edit is open, so they
// are checked side by side.
const char* const finish_keys =
    " Tab dojezd  0..9 cislo  Kursorove klavesy presun  F2 seznam  F9 stop  F1 help";
// Shared by the delete, insert and time edit questions; a time edit that was confirmed shows the
// next line instead.
const char* const yes_no_keys = " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano";
const char* const time_edit_keys =
    " Tab dojezd  Esc zpet  Sipky nahoru/dolu po 0.1s  PgUp/PgDn po 1s  Enter potvd";

// Cuts trailing spaces only, so the leading space of the key lines stays part of the comparison. A
// line of nothing but spaces becomes empty, which the tests use to tell that a row is not shown.
std::string trimmed(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The buffer has one character more than the text width, for the terminating zero. Times are in
// tenths of a second: 1274 gives 2:07.4, padded on the left.
std::string time_text(int32_t tenths) {
    char text[time_text_width + 1];
    format_time(tenths, text);
    return text;
}

std::string key_line() { return trimmed(harness::line(race.screen_rows)); }

// Reads the log itself and not only the recorded part, so rows past finish_count appear with -1.
// rows must not exceed finish_log_capacity.
std::vector<int> times(int rows) {
    std::vector<int> out;
    for (int i = 0; i < rows; ++i) out.push_back(race.finish_log[i].time);
    return out;
}

// -1 is a row without a number. Numbers typed ahead stand on rows past finish_count, so callers
// ask for more rows than there are finishes.
std::vector<int> numbers(int rows) {
    std::vector<int> out;
    for (int i = 0; i < rows; ++i) out.push_back(race.finish_log[i].number);
    return out;
}

// The array reference keeps the full size, so the whole log is compared byte by byte, including
// rows past finish_count. The earlier state must be a memcpy of the log, so that any padding bytes
// match too.
bool same_log(const FinishEntry (&before)[finish_log_capacity]) {
    return std::memcmp(before, race.finish_log, sizeof race.finish_log) == 0;
}

// Every finish number not yet on the list becomes an entrant: 100 in all.
void fill_start_list() {
    // A negative start time marks a number that is not on the list, so entrants already there keep
    // their starts.
    for (int n = 0; n < participant_slots; ++n)
        if (race.participants[n].start_time < 0) add_entrants(n, 1);
}

// The number cell on screen, marker included: "E[42]", " [ 7]", "     ".
std::string number_cell(int row) { return harness::text(17, line_of(row), 5); }

// ---- Refusals ---------------------------------------------------------------

struct Refusal {
    // set_up is a plain function pointer, so the cases can only use lambdas without captures. They
    // reach their situation through the global race and run after the common setup, which they may
    // override.
    const char* situation;
    void (*set_up)();
    int key;
    const char* message;
};

// Three finishes and six entrants unless a case says otherwise.
const Refusal refusals[] = {
    {"delete on a row with no time", [] { race.finish_cursor = 3; }, key::ctrl_del,
     "Cas dojezdu jeste nebyl zmeren, nemohu ho vymazat."},
    {"delete on a row with no time and a number typed ahead",
     [] {
         race.finish_log[3].number = 35;
         race.finish_cursor = 3;
     },
     key::ctrl_del, "Cas dojezdu jeste nebyl zmeren, nemohu ho vymazat."},
    {"delete of a finish with a number", [] { race.finish_log[1].number = 12; }, key::ctrl_del,
     "Nemuzu vymazat cas dojezdu. Je zadano cislo. Vymazte nejdriv cislo."},
    {"delete of a finish with a lone tens digit", [] { race.finish_log[1].number = 104; },
     key::ctrl_del, "Nemuzu vymazat cas dojezdu. Je zadano cislo. Vymazte nejdriv cislo."},
    {"insert after a row with no time", [] { race.finish_cursor = 4; }, key::ctrl_ins,
     "Novy dojezd je mozne vlozit pouze za existujici dojezd."},
    {"insert with 100 finishes",
     [] {
         // Fills the log up to its capacity. 50.0 s is later than the three finishes already
         // there, so the log stays in time order.
         while (race.finish_count < finish_log_capacity)
             race.finish_log[race.finish_count++].time = 500;
     },
     key::ctrl_ins, "Nelze vlozit novy dojezd. Dojel maximalni pocet ucastniku."},
    {"insert with 100 entrants and an empty last row", fill_start_list, key::ctrl_ins,
     "Nelze vlozit novy dojezd. Dojel maximalni pocet ucastniku."},
    {"insert that would push a typed number off the last row",
     [] { race.finish_log[5].number = 42; }, key::ctrl_ins,
     "Nelze vlozit novy dojezd, na poslednim radku je zadane cislo !"},
    {"insert that would push a lone tens digit off the last row",
     [] { race.finish_log[5].number = 104; }, key::ctrl_ins,
     "Nelze vlozit novy dojezd, na poslednim radku je zadane cislo !"},
    {"time edit on a row with no time", [] { race.finish_cursor = 3; }, key::ctrl_page_up,
     "Cas dojezdu jeste nebyl zmeren, nemohu ho zmenit."},
    {"time edit by Ctrl-PgDn on a row with no time", [] { race.finish_cursor = 5; },
     key::ctrl_page_down, "Cas dojezdu jeste nebyl zmeren, nemohu ho zmenit."},
};

TEST(FinishCorrections, RefusalsChangeNothing) {
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.situation);
        start();
        recorded({100, 120, 140});
        // The default cursor is on the second finish; set_up comes after it, since several cases
        // move the cursor.
        race.finish_cursor = 1;
        c.set_up();
        draw_finish_page();
        // Taken after the setup and the drawing, so any difference found later comes from the key
        // press alone.
        FinishEntry before[finish_log_capacity];
        std::memcpy(before, race.finish_log, sizeof before);
        int16_t count = race.finish_count;
        int16_t cursor = race.finish_cursor;

        harness::press(c.key);
        EXPECT_EQ(message(), c.message);
        // The refusal must come in place of the question: no mode is entered and the key line
        // remains the ordinary one.
        EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
        EXPECT_EQ(key_line(), finish_keys);
        EXPECT_TRUE(same_log(before));
        EXPECT_EQ(race.finish_count, count);
        EXPECT_EQ(race.finish_cursor, cursor);
        harness::press('x');  // a plain message, gone at the next key
        EXPECT_EQ(message(), "");
    }
}

// ---- Questions and answers -----------------------------------------------------

struct Answer {
    // One question and one reply to it. mode_after and count_after describe the state after the
    // reply: only a confirmed time edit goes on to another mode, and only a confirmed delete or
    // insert changes the count, from 3 to 2 or 4.
    const char* situation;
    int ask;
    const char* question;
    int answer;
    const char* result;
    int16_t mode_after;
    int16_t count_after;
};

// Row 2 of three finishes, no numbers.
const Answer answers[] = {
    {"delete, yes", key::ctrl_del, "Opravdu chcete vymazat 2. zaznamenany cas ?", 'A',
     "Cas dojezdu vymazan !", CONFIRM_NONE, 2},
    {"delete, yes in lower case", key::ctrl_del, "Opravdu chcete vymazat 2. zaznamenany cas ?", 'a',
     "Cas dojezdu vymazan !", CONFIRM_NONE, 2},
    {"delete, no", key::ctrl_del, "Opravdu chcete vymazat 2. zaznamenany cas ?", 'N',
     "Vymazani neprovedeno.", CONFIRM_NONE, 3},
    {"delete, no in lower case", key::ctrl_del, "Opravdu chcete vymazat 2. zaznamenany cas ?", 'n',
     "Vymazani neprovedeno.", CONFIRM_NONE, 3},
    {"delete, Esc", key::ctrl_del, "Opravdu chcete vymazat 2. zaznamenany cas ?", key::esc,
     "Vymazani neprovedeno.", CONFIRM_NONE, 3},
    {"insert, yes", key::ctrl_ins, "Opravdu chcete vlozit novy dojezd za 2. zaznamenany cas ?", 'A',
     "Vlozen novy dojezd !", CONFIRM_NONE, 4},
    {"insert, no", key::ctrl_ins, "Opravdu chcete vlozit novy dojezd za 2. zaznamenany cas ?", 'n',
     "Vlozeni neprovedeno.", CONFIRM_NONE, 3},
    {"insert, Esc", key::ctrl_ins, "Opravdu chcete vlozit novy dojezd za 2. zaznamenany cas ?",
     key::esc, "Vlozeni neprovedeno.", CONFIRM_NONE, 3},
    {"time edit, yes", key::ctrl_page_up,
     "Opravdu chcete zmenit 2. zaznamenany cas ? Nesvindlovat !", 'a',
     "Editace 2. zaznamenaneho casu dojezdu:  0.0s", CONFIRM_EDITING, 3},
    {"time edit, no", key::ctrl_page_down,
     "Opravdu chcete zmenit 2. zaznamenany cas ? Nesvindlovat !", 'N', "Editace zrusena.",
     CONFIRM_NONE, 3},
    {"time edit, Esc", key::ctrl_page_up,
     "Opravdu chcete zmenit 2. zaznamenany cas ? Nesvindlovat !", key::esc, "Editace zrusena.",
     CONFIRM_NONE, 3},
};

TEST(FinishCorrections, QuestionsWaitForAnAnswer) {
    for (const Answer& c : answers) {
        SCOPED_TRACE(c.situation);
        start();
        recorded({100, 120, 140});
        race.finish_cursor = 1;
        draw_finish_page();

        harness::press(c.ask);
        EXPECT_EQ(message(), c.question);
        EXPECT_EQ(key_line(), yes_no_keys);
        // The mode is kept to compare after the ignored keys, so the cases need not list which
        // question belongs to which key.
        int16_t asked = race.confirm_mode;
        EXPECT_NE(asked, CONFIRM_NONE);

        // Keys the question does not name change nothing; the question stays.
        std::vector<int> unnamed{'x', key::up, key::ctrl_del, key::f9};
        // The insertion question takes a typed time.
        if (asked != CONFIRM_INSERT) unnamed.insert(unnamed.end(), {'5', key::enter});
        // Ctrl-Del and F9 normally do something of their own, so here they show that an open
        // question keeps other commands from running. The digit and Enter are left out for the
        // insertion, where they are input.
        harness::press(unnamed);
        EXPECT_EQ(race.confirm_mode, asked);
        EXPECT_EQ(message(), c.question);
        EXPECT_EQ(race.finish_cursor, 1);
        EXPECT_EQ(times(3), (std::vector<int>{100, 120, 140}));
        EXPECT_EQ(race.finish_log[1].number, -1);

        harness::press(c.answer);
        EXPECT_EQ(message(), c.result);
        EXPECT_EQ(race.confirm_mode, c.mode_after);
        EXPECT_EQ(race.finish_count, c.count_after);
        // The two outcomes differ in what the next key does: a plain result message disappears,
        // while a confirmed time edit stays open with its own key line and prompt.
        if (c.mode_after == CONFIRM_NONE) {
            EXPECT_EQ(key_line(), finish_keys);
            harness::press('x');
            EXPECT_EQ(message(), "");  // nothing sticky is left
        } else {
            EXPECT_EQ(key_line(), time_edit_keys);
        }
    }
}

TEST(FinishCorrections, OpenNumberEditIsClosedBeforeTheQuestion) {
    // 32 on row 1 becomes 12 by its tens digit, left open: the same number as row 0.
    start();
    // Row 0 gets number 12 beforehand, so changing the tens digit of 32 to 1 makes a duplicate
    // that is noticed when the edit closes.
    recorded({100, 120, 140});
    race.finish_log[0].number = 12;
    race.finish_log[1].number = 32;
    race.finish_cursor = 1;
    draw_finish_page();
    harness::press('1');
    ASSERT_EQ(race.editing_entry, 1);
    // Cleared so that the count below covers only the closing of the edit by Ctrl-PgUp.
    race.beeps_long_low = 0;
    harness::press(key::ctrl_page_up);
    EXPECT_EQ(race.editing_entry, -1);
    EXPECT_EQ(race.confirm_mode, CONFIRM_ASK_EDIT);
    EXPECT_EQ(race.beeps_long_low,
              1);  // the duplicate is heard even though the question hides its text
    EXPECT_EQ(number_cell(0), "E[12]");
    EXPECT_EQ(number_cell(1), "E[12]");
    // The edit is closed first and the question written after it, so the question is what stays in
    // the message line while both rows keep their E marker.
    EXPECT_EQ(message(), "Opravdu chcete zmenit 2. zaznamenany cas ? Nesvindlovat !");

    // An open edit left with no number can be deleted; nothing is left open.
    start();
    recorded({100, 120, 140});
    race.finish_cursor = 1;
    draw_finish_page();
    // A digit and then Del leave the edit open on an empty number. Ctrl-Del must close it and then
    // find no number, or it would refuse instead of asking.
    harness::press({'4', key::del});
    ASSERT_EQ(race.editing_entry, 1);
    harness::press(key::ctrl_del);
    EXPECT_EQ(race.editing_entry, -1);
    harness::press('A');
    // Checked again after the deletion: the rows have moved up, and an index left open would point
    // at another entry.
    EXPECT_EQ(race.editing_entry, -1);
    EXPECT_EQ(times(3), (std::vector<int>{100, 140, -1}));
}

// ---- Delete ------------------------------------------------------------------

TEST(FinishCorrections, DeleteMovesTheNumbersTypedAheadUp) {
    // Deletes a row between numbered ones. The finish 1400 keeps its number 12 as it moves up, and
    // the numbers typed ahead move along by one row, so each still waits for the same following
    // finish.
    start();
    recorded({1000, 1200, 1400});
    race.finish_log[0].number = 7;
    race.finish_log[2].number = 12;
    race.finish_log[3].number = 99;  // typed ahead, not on the list
    race.finish_log[4].number = 35;  // typed ahead
    race.finish_cursor = 1;
    // Set to the units cell so that the return to the tens cell after the deletion can be seen.
    race.at_units_digit = units_cell;
    draw_finish_page();

    harness::press({key::ctrl_del, 'A'});
    EXPECT_EQ(race.finish_count, 2);
    EXPECT_EQ(times(6), (std::vector<int>{1000, 1400, -1, -1, -1, -1}));
    EXPECT_EQ(numbers(6), (std::vector<int>{7, 12, 99, 35, -1, -1}));
    EXPECT_EQ(race.finish_cursor, 1);
    EXPECT_EQ(race.at_units_digit, 0);
    EXPECT_EQ(message(), "Cas dojezdu vymazan !");

    // The page shows the moved rows, each in its own row's colours.
    EXPECT_EQ(harness::text(1, line_of(1), 21), "  2.     2:20.0  [12]");
    EXPECT_EQ(number_cell(2), "E[99]");
    EXPECT_EQ(harness::attribute(17, line_of(2)), marker_colour(2));
    EXPECT_EQ(harness::attribute(1, line_of(2)), row_colour(2));
    EXPECT_EQ(number_cell(3), " [35]");
    // There are still six entrants and so six rows; this one has lost its number and shows only
    // its position.
    EXPECT_EQ(trimmed(harness::line(line_of(4))), "  5.");
}

// rows_after is the larger of the entrants and the finishes left. With 2 entrants and 3 finishes
// the page shrinks from 3 rows to 2 and a cursor on the last row must step back; with 6 entrants
// the row stays, empty, and so does the cursor.
struct DeleteAtEnd {
    const char* situation;
    int entrants;  // kept of the six
    std::vector<int> finishes;
    int16_t cursor;
    int16_t cursor_after;
    int rows_after;
};

const DeleteAtEnd deletes_at_end[] = {
    {"the only finish with no start list", 0, {100}, 0, 0, 0},
    {"the last row when finishes outnumber the entrants", 2, {100, 120, 140}, 2, 1, 2},
    {"the last finish among more entrants", 6, {100, 120, 140}, 2, 2, 6},
};

TEST(FinishCorrections, DeleteAtTheEndOfTheLog) {
    for (const DeleteAtEnd& c : deletes_at_end) {
        SCOPED_TRACE(c.situation);
        start();
        // Lowers the count directly, so the page is as long as the case needs without removing
        // entrants one by one.
        race.participant_count = static_cast<int16_t>(c.entrants);
        for (int t : c.finishes) race.finish_log[race.finish_count++].time = t;
        race.finish_cursor = c.cursor;
        draw_finish_page();
        harness::press({key::ctrl_del, 'A'});
        EXPECT_EQ(race.finish_count, static_cast<int16_t>(c.finishes.size() - 1));
        EXPECT_EQ(race.finish_cursor, c.cursor_after);
        EXPECT_EQ(row_count(), c.rows_after);
        // Looks at the first four lines of the page: those below rows_after must show something
        // and the rest must be blank, so no deleted row remains on screen.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(trimmed(harness::line(line_of(i))).empty(), i >= c.rows_after) << i;
        // The cursor stands on the number cell of a row that exists, or row 0.
        EXPECT_EQ(memory_platform::cursor_line(), line_of(c.cursor_after));
    }
}

// ---- Insert ------------------------------------------------------------------

TEST(FinishCorrections, InsertAddsATimeAfterTheCursor) {
    start();
    recorded({100, 120, 140});
    race.finish_log[1].number = 12;
    race.finish_log[2].number = 23;
    race.finish_log[3].number = 35;  // typed ahead
    race.finish_cursor = 1;
    race.at_units_digit = units_cell;
    draw_finish_page();

    harness::press({key::ctrl_ins, 'A'});
    EXPECT_EQ(race.finish_count, 4);
    // The new entry copies the time of the row under the cursor, 12.0 s, and has no number.
    // Entries below move down with their numbers: 23 stays with 14.0 s and the 35 typed ahead goes
    // from index 3 to 4.
    EXPECT_EQ(times(6), (std::vector<int>{100, 120, 120, 140, -1, -1}));
    EXPECT_EQ(numbers(6), (std::vector<int>{-1, 12, -1, 23, 35, -1}));
    // The cursor goes to the new entry, on its tens cell, so that a number can be typed at once.
    EXPECT_EQ(race.finish_cursor, 2);
    EXPECT_EQ(race.at_units_digit, 0);
    EXPECT_EQ(race.beeps_short_high, 1);
    EXPECT_EQ(message(), "Vlozen novy dojezd !");
    EXPECT_EQ(harness::text(1, line_of(2), 21), "  3.     0:12.0      ");
    EXPECT_EQ(number_cell(4), " [35]");

    // Two digits fill the new entry, not the one below it.
    harness::type("42");
    EXPECT_EQ(numbers(5), (std::vector<int>{-1, 12, 42, 23, 35}));
    EXPECT_EQ(race.finish_cursor, 3);
}

TEST(FinishCorrections, InsertBeyondTheEntrantsWarns) {
    start();
    // Six finishes already match the six entrants, so the insertion makes seven. It is carried out
    // all the same, with the time of the row above, and only the message warns.
    recorded({100, 110, 120, 130, 140, 150});
    race.finish_cursor = 5;
    draw_finish_page();
    harness::press({key::ctrl_ins, 'A'});
    EXPECT_EQ(message(), "Vlozen novy dojezd ! Pozor ! Prekrocen zadany pocet ucastniku !");
    EXPECT_EQ(race.finish_count, 7);
    EXPECT_EQ(race.finish_cursor, 6);
    EXPECT_EQ(race.finish_log[6].time, 150);
    EXPECT_EQ(harness::text(1, line_of(6), 15), "  7.     0:15.0");
}

TEST(FinishCorrections, InsertionKeepsEveryEntryInTheTable) {
    // 99 finishes: one more fits, the next is refused.
    start();
    // Times run from 10.0 s in steps of a tenth, so the last of the 99 finishes is at 19.8 s,
    // which is the time the inserted entry copies.
    for (int k = 0; k < 99; ++k) race.finish_log[race.finish_count++].time = 100 + k;
    race.finish_cursor = 98;
    // The cursor was set directly to a row far down the list, so the page has to be scrolled to it
    // before it is drawn.
    scroll_finish_to_cursor();
    draw_finish_page();
    harness::press({key::ctrl_ins, 'A'});
    EXPECT_EQ(race.finish_count, 100);
    EXPECT_EQ(race.finish_cursor, 99);
    EXPECT_EQ(race.finish_log[99].time, 198);
    // With the log full, the refusal comes at once and no question opens.
    harness::press(key::ctrl_ins);
    EXPECT_EQ(message(), "Nelze vlozit novy dojezd. Dojel maximalni pocet ucastniku.");
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);

    // Tab fills the log while the question is open: the answer is refused.
    start();
    for (int k = 0; k < 99; ++k) race.finish_log[race.finish_count++].time = 100 + k;
    race.finish_cursor = 50;
    scroll_finish_to_cursor();
    draw_finish_page();
    harness::advance(30000);
    // The question opens with 99 finishes and Tab records the hundredth, so the room has to be
    // checked again at the answer. Otherwise the insertion would push the last entry out of the
    // table.
    harness::press({key::ctrl_ins, key::tab});
    ASSERT_EQ(race.finish_count, 100);
    FinishEntry before[finish_log_capacity];
    // Copied after Tab, so the finish just recorded is part of what the refused answer must
    // preserve.
    std::memcpy(before, race.finish_log, sizeof before);
    harness::press('A');
    EXPECT_EQ(message(), "Nelze vlozit novy dojezd. Dojel maximalni pocet ucastniku.");
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
    EXPECT_EQ(key_line(), finish_keys);
    EXPECT_TRUE(same_log(before));
    EXPECT_EQ(race.finish_cursor, 50);

    // With 100 entrants the number typed ahead on the last row stays.
    start();
    fill_start_list();
    recorded({100, 120, 140});
    // Only three finishes are recorded, but the 100 entrants already use every row, so moving the
    // rows down would lose this number.
    race.finish_log[99].number = 42;
    race.finish_cursor = 1;
    draw_finish_page();
    harness::press(key::ctrl_ins);
    EXPECT_EQ(message(), "Nelze vlozit novy dojezd. Dojel maximalni pocet ucastniku.");
    EXPECT_EQ(race.finish_log[99].number, 42);
    EXPECT_EQ(race.finish_count, 3);
}

TEST(FinishCorrections, InsertionMayPushOnlyAnEmptyLastRowOut) {
    start();
    recorded({100, 120, 140});
    race.finish_log[4].number = 35;  // typed ahead; row 5, the last, is empty
    race.finish_cursor = 0;
    draw_finish_page();
    harness::press({key::ctrl_ins, 'A'});
    EXPECT_EQ(row_count(), 6);
    // 35 moves from index 4 to 5, the last of the six rows, and the empty row that was there drops
    // off the page. The seventh value confirms that nothing was carried past the end.
    EXPECT_EQ(numbers(7), (std::vector<int>{-1, -1, -1, -1, -1, 35, -1}));
    EXPECT_EQ(number_cell(5), " [35]");

    // 35 now stands on the last row: the next insertion would hide it.
    harness::press(key::ctrl_ins);
    EXPECT_EQ(message(), "Nelze vlozit novy dojezd, na poslednim radku je zadane cislo !");
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);

    // Once the finishes reach the last row it is shown however many follow.
    harness::press(key::tab);
    harness::press(key::tab);
    // Two presses of Tab raise the count from 4 to 6, so the finishes now reach the last row. From
    // here an insertion lengthens the page to seven rows, and 35 moves to index 6 and is still
    // visible.
    ASSERT_EQ(race.finish_count, 6);
    harness::press({key::ctrl_ins, 'A'});
    EXPECT_EQ(race.finish_count, 7);
    EXPECT_EQ(race.finish_log[6].number, 35);
    EXPECT_EQ(number_cell(6), "E[35]");  // finished before its start
}

// ---- Time edit ---------------------------------------------------------------

struct Replacing {
    // keys are the steps pressed inside the edit, before Enter. The expected lists describe the
    // whole log, since one entry changing places shifts the ones between. An entry passes only
    // times strictly beyond its own: raised to an equal time it stays before it, lowered to one it
    // stays after it.
    const char* situation;
    int16_t row;
    std::vector<int> keys;
    std::vector<int> times_after;
    std::vector<int> numbers_after;
    int16_t cursor_after;
};

// Five finishes at 10.0, 12.0, 14.0, 16.0 and 18.0 s.
const Replacing replacings[] = {
    {"third to 17.0 s goes fourth",
     2,
     {key::page_up, key::page_up, key::page_up},
     {100, 120, 160, 170, 180},
     {7, 12, 35, 23, 42},
     3},
    {"third to 16.0 s stays before the equal one",
     2,
     {key::page_up, key::page_up},
     {100, 120, 160, 160, 180},
     {7, 12, 23, 35, 42},
     2},
    {"fourth to 12.0 s goes third, after the equal one",
     3,
     {key::page_down, key::page_down, key::page_down, key::page_down},
     {100, 120, 120, 140, 180},
     {7, 12, 35, 23, 42},
     2},
    {"first past the last",
     0,
     {key::page_up, key::page_up, key::page_up, key::page_up, key::page_up, key::page_up,
      key::page_up, key::page_up, key::page_up, key::up},
     {120, 140, 160, 180, 191},
     {12, 23, 35, 42, 7},
     4},
    {"last before the first",
     4,
     {key::page_down, key::page_down, key::page_down, key::page_down, key::page_down,
      key::page_down, key::page_down, key::page_down, key::page_down},
     {90, 100, 120, 140, 160},
     {42, 7, 12, 23, 35},
     0},
    {"steps that add up to nothing",
     2,
     {key::up, key::page_up, key::page_down, key::down},
     {100, 120, 140, 160, 180},
     {7, 12, 23, 35, 42},
     2},
};

TEST(FinishCorrections, ConfirmedTimeGoesToItsPlace) {
    for (const Replacing& c : replacings) {
        SCOPED_TRACE(c.situation);
        start();
        const int numbers_before[] = {7, 12, 23, 35, 42};
        // The numbers rise with the times, so a number that got separated from its time would show
        // in the comparison.
        for (int k = 0; k < 5; ++k) harness::add_finish(numbers_before[k], 100 + 20 * k);
        race.finish_cursor = c.row;
        race.at_units_digit = units_cell;
        draw_finish_page();

        // Ctrl-PgDn only opens the question and takes no step itself, so cases that raise the time
        // can start with it too.
        harness::press({key::ctrl_page_down, 'A'});
        harness::press(c.keys);
        harness::press(key::enter);
        EXPECT_EQ(message(), "Editace provedena.");
        EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
        EXPECT_EQ(key_line(), finish_keys);
        EXPECT_EQ(times(5), c.times_after);
        EXPECT_EQ(numbers(5), c.numbers_after);
        EXPECT_EQ(race.finish_cursor, c.cursor_after);
        EXPECT_EQ(race.at_units_digit, 0);
        for (int i = 0; i < 5; ++i) {
            char cell[8];
            std::snprintf(cell, sizeof cell, "[%2d]", c.numbers_after[i]);
            // Compares the cell from column 18, without the marker before it, because some of
            // these finishes may be marked as errors.
            EXPECT_EQ(harness::text(18, line_of(i), 4), cell) << i;
        }
    }
}

TEST(FinishCorrections, ConfirmedTimeScrollsWithTheEntry) {
    start();
    // Times go from 10.0 s in steps of a second, so the entry at index 20 is at 30.0 s. Six PgUp
    // make it 36.0 s, equal to index 26, and it stops before that one at index 25.
    for (int k = 0; k < 30; ++k) race.finish_log[race.finish_count++].time = 100 + 10 * k;
    race.finish_log[20].number = 7;
    race.finish_cursor = 20;  // last line of a 25-line screen
    draw_finish_page();
    harness::press({key::ctrl_page_up, 'A'});
    for (int k = 0; k < 6; ++k) harness::press(key::page_up);
    harness::press(key::enter);
    EXPECT_EQ(race.finish_cursor, 25);
    // 21 rows fit on the page, so showing index 25 on its last line needs the top at 5.
    EXPECT_EQ(race.finish_top, 5);
    EXPECT_EQ(harness::text(1, 23, 21), " 26.     0:36.0  [ 7]");

    harness::press({key::ctrl_page_up, 'A'});
    // 36 steps of one second take 36.0 s down to exactly 0, which puts the entry first and brings
    // the page back to the top.
    for (int k = 0; k < 36; ++k) harness::press(key::page_down);
    harness::press(key::enter);
    EXPECT_EQ(race.finish_cursor, 0);
    EXPECT_EQ(race.finish_top, 0);
    EXPECT_EQ(harness::text(1, 3, 21), "  1.     0:00.0  [ 7]");
}

struct Step {
    // time_after is the stored time and prompt the change shown for it. The prompt gives the
    // change really made: PgDn at 0.7 s stops at 0 and shows -0.7s, not -1.0s.
    const char* situation;
    int32_t time;
    std::vector<int> keys;
    int32_t time_after;
    const char* prompt;
};

// Row 3; the entrant on it, #35, starts at 1:30.0.
const Step steps[] = {
    {"no step", 920, {}, 920, "Editace 3. zaznamenaneho casu dojezdu:  0.0s"},
    {"Up", 920, {key::up}, 921, "Editace 3. zaznamenaneho casu dojezdu: +0.1s"},
    {"PgUp and Up",
     920,
     {key::page_up, key::up},
     931,
     "Editace 3. zaznamenaneho casu dojezdu: +1.1s"},
    {"minus 1.5 s",
     920,
     {key::page_down, key::down, key::down, key::down, key::down, key::down},
     905,
     "Editace 3. zaznamenaneho casu dojezdu: -1.5s"},
    {"Down stops at 0",
     1,
     {key::down, key::down, key::down},
     0,
     "Editace 3. zaznamenaneho casu dojezdu: -0.1s"},
    {"PgDn below 1 s sets 0",
     7,
     {key::page_down},
     0,
     "Editace 3. zaznamenaneho casu dojezdu: -0.7s"},
    {"PgDn at 0 stays",
     0,
     {key::page_down, key::down},
     0,
     "Editace 3. zaznamenaneho casu dojezdu:  0.0s"},
    {"a minute later", 920, std::vector<int>(60, key::page_up), 1520,
     "Editace 3. zaznamenaneho casu dojezdu: +60.0s"},
};

TEST(FinishCorrections, TimeEditStepsAndShowsTheChange) {
    for (const Step& c : steps) {
        SCOPED_TRACE(c.situation);
        start();
        // The two rows above are at 0, so even a time lowered to 0 does not fall below them.
        recorded({0, 0, c.time});
        race.finish_log[2].number = 35;
        race.finish_cursor = 2;
        draw_finish_page();
        harness::press({key::ctrl_page_up, 'A'});
        harness::press(c.keys);
        harness::press('x');  // ignored; the prompt comes back
        EXPECT_EQ(race.confirm_mode, CONFIRM_EDITING);
        EXPECT_EQ(race.finish_log[2].time, c.time_after);
        EXPECT_EQ(message(), c.prompt);
        EXPECT_EQ(key_line(), time_edit_keys);
        // The row shows the new time and what it makes of the ride.
        EXPECT_EQ(harness::text(6, line_of(2), 10), time_text(c.time_after));
        // The ride is the finish less the start at 900 tenths: 921 gives 2.1 s. A finish before
        // the start shows "(nevyjel)" in place of a time.
        EXPECT_EQ(harness::text(61, line_of(2), 10),
                  c.time_after < 900 ? " (nevyjel)" : time_text(c.time_after - 900));
    }
}

TEST(FinishCorrections, EscRestoresTheTimeExactly) {
    start();
    recorded({100, 1234, 1400});
    race.finish_log[1].number = 12;
    race.finish_cursor = 1;
    race.at_units_digit = units_cell;
    draw_finish_page();
    harness::press({key::ctrl_page_up, 'A'});
    // Four steps of a second and one tenth up and one down add 40 tenths, from 1234 to 1274.
    harness::press({key::page_up, key::page_up, key::page_up, key::up, key::page_up, key::down});
    // A, N and n are no answers in the time edit.
    harness::press({'A', 'N', 'n'});
    EXPECT_EQ(race.confirm_mode, CONFIRM_EDITING);
    EXPECT_EQ(race.finish_log[1].time, 1274);
    EXPECT_EQ(harness::text(6, line_of(1), 10), "    2:07.4");
    harness::press(key::esc);
    // The time from before the edit comes back whole, whatever steps were taken.
    EXPECT_EQ(race.finish_log[1].time, 1234);
    EXPECT_EQ(message(), "Editace nepotvrzena.");
    EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
    EXPECT_EQ(key_line(), finish_keys);
    EXPECT_EQ(harness::text(1, line_of(1), 21), "  2.     2:03.4  [12]");
    // The ride is worked out again as well: 123.4 s less the start at 30.0 s is 1:33.4.
    EXPECT_EQ(harness::text(61, line_of(1), 10), "    1:33.4");
    EXPECT_EQ(race.finish_cursor, 1);
    harness::press('x');
    EXPECT_EQ(message(), "");
}

// ---- Tab meanwhile -----------------------------------------------------------

struct TabMeanwhile {
    // ask may hold several keys, so that one case can reach the middle of a time edit. times_after
    // may end with -1 to show that the row after the last finish is empty.
    const char* situation;
    std::vector<int> ask;  // from row 1 of three finishes
    int16_t mode;
    const char* prompt;
    int answer;
    std::vector<int> times_after;
};

// Tab comes at 0:50.0, after every recorded finish.
const TabMeanwhile tabs_meanwhile[] = {
    {"delete question",
     {key::ctrl_del},
     CONFIRM_DELETE,
     "Opravdu chcete vymazat 2. zaznamenany cas ?",
     'A',
     {100, 140, 500, -1}},
    {"insert question",
     {key::ctrl_ins},
     CONFIRM_INSERT,
     "Opravdu chcete vlozit novy dojezd za 2. zaznamenany cas ?",
     'A',
     {100, 120, 120, 140, 500}},
    {"time edit question",
     {key::ctrl_page_up},
     CONFIRM_ASK_EDIT,
     "Opravdu chcete zmenit 2. zaznamenany cas ? Nesvindlovat !",
     'n',
     {100, 120, 140, 500}},
    {"time edit",
     {key::ctrl_page_up, 'A', key::page_up},
     CONFIRM_EDITING,
     "Editace 2. zaznamenaneho casu dojezdu: +1.0s",
     key::enter,
     {100, 130, 140, 500}},
};

TEST(FinishCorrections, TabRecordsWhileAQuestionWaits) {
    for (const TabMeanwhile& c : tabs_meanwhile) {
        SCOPED_TRACE(c.situation);
        start();
        recorded({100, 120, 140});
        race.finish_cursor = 1;
        draw_finish_page();
        harness::press(c.ask);
        // 50000 milliseconds are the 500 tenths expected below. As the new finish is later than
        // the rest, it goes to the end and the row the question is about keeps its index.
        harness::advance(50000);
        // Keys pressed before may have sounded already; from here only the beep for Tab counts.
        race.beeps_short_high = 0;
        harness::press(key::tab);
        EXPECT_EQ(race.finish_count, 4);
        EXPECT_EQ(race.finish_log[3].time, 500);
        EXPECT_EQ(race.beeps_short_high, 1);
        EXPECT_EQ(harness::text(1, line_of(3), 15), "  4.     0:50.0");
        EXPECT_EQ(race.confirm_mode, c.mode);
        // Recording must not replace the question by a message of its own, and the ignored key
        // below must not clear it.
        EXPECT_EQ(message(), c.prompt);
        harness::press('x');
        EXPECT_EQ(message(), c.prompt);
        // The answer has to act on row 2 although the log has grown: after a deletion 14.0 s and
        // the new 50.0 s move up, and after an insertion both move down.
        harness::press(c.answer);
        EXPECT_EQ(race.confirm_mode, CONFIRM_NONE);
        EXPECT_EQ(times(static_cast<int>(c.times_after.size())), c.times_after);
    }
}

}  // namespace
