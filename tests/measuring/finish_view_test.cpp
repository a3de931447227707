// The finish view as the operator sees it: what each typed number turns into
// on its row (marker, number cell, name, ride time, message, beep), the
// duplicate flags, the stripes, and the page geometry.
#include "measuring/finish_view.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "measuring/measuring_race.hpp"
#include "platform/key_codes.hpp"

namespace {

using namespace measuring_race;

// One line of the table below: keys to press on a fresh race with three finishes, and what one
// row, the message and the beep queue must then show.
struct StatusCase {
    // Goes into the failure trace, so a failing case can be told from the others.
    const char* situation;
    std::vector<int> keys;  // typed from row 0, tens cell
    // This is the row that is checked, not where the cursor stops. A complete number moves the
    // cursor on, so 0 7 0 7 is judged on row 1, and a 4 left with Down is judged on row 0.
    int row;                // the row the case ends on
    // The whole word from entry_status is compared. A repeated number changes it on top of the
    // row's own state: a valid 0x05A becomes 0x3DA, and an unknown 0x2D4 becomes 0x3D4.
    uint16_t status;
    // The message left after the last key. An empty string means that nothing may be shown.
    const char* message;
    // An accepted number adds one short beep, a rejected one a long beep. For 0 7 0 7 that is one
    // of each: the first 7 is accepted and the second is a duplicate.
    int16_t short_low;  // queued by all the edits of the case
    int16_t long_low;
    // Stands for both signs of an error, the E in column 17 and the marker colour. An edit still
    // open has neither.
    bool error_mark;
    const char* number_cell;  // columns 18..21
    const char* name_column;  // compared from column 22 over its own length
    const char* ride_column;  // columns 61..70
};

// Three finishes at 100.0, 110.0 and 120.0 s; rows 3..5 have no time yet.
const StatusCase status_cases[] = {
    {"valid", {'0', '7'}, 0, 0x05A, "", 1, 0, false, "[ 7]", "  Novak Jan    ", "    1:40.0"},
    {"finish equal to the start counts as started",
     {key::down, key::down, '4', '2'},
     2,
     0x05A,
     "",
     1,
     0,
     false,
     "[42]",
     "  Prochazka Eva",
     "    0:00.0"},
    {"on the list, no time yet",
     {key::down, key::down, key::down, '1', '2'},
     3,
     0x058,
     "",
     1,
     0,
     false,
     "[12]",
     "  Svoboda Petr  ",
     "          "},
    {"tens digit only",
     {'4', key::down},
     0,
     0x2A0,
     "Nedokoncil jsi zadavani cisla, jeste druhou cifru nebo Enter !",
     0,
     1,
     true,
     " 4  ",
     "                ",
     "          "},
    {"not on the list",
     {'9', '9'},
     0,
     0x2D4,
     "Bylo zadano startovni cislo, ktere neni na seznamu startujicich !",
     0,
     1,
     true,
     "[99]",
     "  (nezname cislo)  ",
     "          "},
    {"not on the list, twice",
     {'9', '9', '9', '9'},
     1,
     0x3D4,
     "Toto cislo neni na seznamu a navic uz bylo zadano !",
     0,
     2,
     true,
     "[99]",
     "  (nezname cislo)  ",
     "          "},
    {"valid, twice",
     {'0', '7', '0', '7'},
     1,
     0x3DA,
     "Toto startovni cislo uz bylo zadano !",
     1,
     1,
     true,
     "[ 7]",
     "  Novak Jan    ",
     "    1:50.0"},
    {"no time yet, twice",
     {'0', '7', key::down, key::down, '0', '7'},
     3,
     0x3D8,
     "Toto startovni cislo uz bylo zadano !",
     1,
     1,
     true,
     "[ 7]",
     "  Novak Jan    ",
     "          "},
    {"not started at the recorded time",
     {'0', '5'},
     0,
     0x2D9,
     "Tento ucastnik v zaznamenane dobe jeste nevystartoval !",
     0,
     1,
     true,
     "[ 5]",
     "  Kucera Tomas  ",
     " (nevyjel)"},
    {"not started, twice",
     {'0', '5', '0', '5'},
     1,
     0x3D9,
     "Tento ucastnik jeste nevystartoval a navic uz byl zadan !",
     0,
     2,
     true,
     "[ 5]",
     "  Kucera Tomas  ",
     " (nevyjel)"},
    {"open edit, cleared",
     {key::del},
     0,
     0x600,
     "Vymazani zadavaneho cisla.",
     0,
     0,
     false,
     "    ",
     "                ",
     "          "},
    {"open edit, tens digit",
     {'4'},
     0,
     0x620,
     "",
     0,
     0,
     false,
     " 4  ",
     "                ",
     "          "},
    {"open edit, complete",
     {'3', '5', key::up, '1'},
     0,
     0x610,
     "",
     1,
     0,
     false,
     " 15 ",
     "                ",
     "          "},
};

// Every case begins with its own start(), so numbers, flags and beep counts do not carry over from
// the case before.
TEST(FinishView, EveryStatusShowsOnItsRowWithMessageAndBeep) {
    for (const StatusCase& c : status_cases) {
        SCOPED_TRACE(c.situation);
        start();
        recorded({1000, 1100, 1200});
        harness::press(c.keys);

        EXPECT_EQ(entry_status(static_cast<int16_t>(c.row)), c.status);
        int line = line_of(c.row);
        // Builds the row label from a single digit, which works for rows 0 to 8 only. A case on a
        // later row would need another way to form it.
        EXPECT_EQ(harness::text(1, line, 5), std::string("  ") + char('1' + c.row) + ". ");
        EXPECT_EQ(harness::text(17, line, 1), c.error_mark ? "E" : " ");
        EXPECT_EQ(harness::text(18, line, 4), c.number_cell);
        std::string name = c.name_column;
        // Only as many columns as the expected text has are compared. Trailing spaces in the table
        // therefore matter: they check that no rest of an older name is left.
        EXPECT_EQ(harness::text(22, line, static_cast<int>(name.size())), name);
        EXPECT_EQ(harness::text(61, line, 10), c.ride_column);
        EXPECT_EQ(message(), c.message);

        // The marker colour covers the E and the number cell only. Columns 16 and 22, just outside
        // them, must keep the row's stripe colour even on an error row.
        uint8_t expected_cell = c.error_mark ? marker_colour(c.row) : row_colour(c.row);
        EXPECT_EQ(harness::attribute(17, line), expected_cell);
        EXPECT_EQ(harness::attribute(19, line), expected_cell);
        EXPECT_EQ(harness::attribute(22, line), row_colour(c.row));
        EXPECT_EQ(harness::attribute(16, line), row_colour(c.row));

        // No time is advanced between the keys and these checks, so the counts are those of the
        // whole case.
        EXPECT_EQ(race.beeps_short_low, c.short_low);
        EXPECT_EQ(race.beeps_long_low, c.long_low);
    }
}

// Level 3 gives both beeps, level 2 only the long one for errors, level 1 neither.
TEST(FinishView, NumberBeepsFollowTheBeepLevel) {
    struct Case {
        int level;
        int16_t short_low;
        int16_t long_low;
    };
    for (Case c : {Case{3, 1, 1}, Case{2, 0, 1}, Case{1, 0, 0}}) {
        SCOPED_TRACE(c.level);
        start();
        recorded({1000, 1100});
        race.beep_level = static_cast<int16_t>(c.level);
        // 07 is accepted on row 0 and 99 is unknown on row 1, so one string asks for one beep of
        // each kind.
        harness::type("0799");
        EXPECT_EQ(race.beeps_short_low, c.short_low);
        EXPECT_EQ(race.beeps_long_low, c.long_low);
    }
}

// Uses fixed colour values, where the status test asks helpers for them. In style 3 even rows are
// 0x0F and odd rows 0x7F, and an error on an odd row turns columns 17 to 20 to 0x7E.
TEST(FinishView, ErrorRowsUseTheMarkerColoursOfTheRowStyle) {
    start();
    recorded({1000, 1100, 1200});
    race.row_style = 3;
    harness::type("0799");  // row 1 (odd) is not on the list
    EXPECT_EQ(harness::attribute(1, line_of(1)), 0x7F);
    EXPECT_EQ(harness::attribute(17, line_of(1)), 0x7E);
    EXPECT_EQ(harness::attribute(20, line_of(1)), 0x7E);
    EXPECT_EQ(harness::attribute(22, line_of(1)), 0x7F);
    EXPECT_EQ(harness::attribute(17, line_of(0)), 0x0F);  // valid: no marker colour
}

// Changing a number affects other rows too. Whoever still carries the old number must be counted
// again, and the flag goes only when a single row is left with it.
TEST(FinishView, DuplicatesFlaggedUntilOnlyOneCarriesTheNumber) {
    start();
    recorded({1000, 1100, 1200});
    // Each complete number moves the cursor down one row, so this files 7 on rows 0, 1 and 2 and
    // leaves the cursor on row 3.
    harness::type("070707");
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(entry_status(i), 0x3DA) << i;
    EXPECT_EQ(harness::text(17, line_of(0), 1), "E");

    // Changing one of three leaves the other two flagged.
    harness::press({key::up, key::up});
    // Two steps up from row 3 lead to row 1. Completing 12 there moves on to row 2, which is why
    // 23 below needs no cursor key.
    harness::type("12");
    EXPECT_EQ(entry_status(0), 0x3DA);
    EXPECT_EQ(entry_status(1), 0x05A);
    EXPECT_EQ(entry_status(2), 0x3DA);

    // Changing the second of the pair clears the flag and the marker on the first.
    harness::type("23");
    EXPECT_EQ(entry_status(0), 0x05A);
    EXPECT_EQ(entry_status(2), 0x05A);
    // Row 0 was not edited, yet both its flag and the E on the screen must be gone.
    EXPECT_EQ(race.finish_log[0].duplicate, 0);
    EXPECT_EQ(harness::text(17, line_of(0), 1), " ");
}

// The search for duplicates has to cover all rows, not just the 21 on the page or those with a
// time. Number 50 already stands on row 0 with a time, while row 30 has none, so the two get
// different words: 0x3DA and 0x3D8.
TEST(FinishView, DuplicatesAreFoundOffThePageAndBeyondTheFinishes) {
    start();
    add_entrants(50, 40);
    valid_finishes(50, 30);  // rows 0..29 valid; rows 30..45 without time
    harness::press(key::end);
    harness::press(key::down);  // row 30, no time yet
    harness::type("50");
    EXPECT_EQ(entry_status(30), 0x3D8);
    EXPECT_EQ(entry_status(0), 0x3DA);  // row 0 is off the page now
    EXPECT_EQ(message(), "Toto startovni cislo uz bylo zadano !");

    // Row 0 was flagged while it was off the page. Its E can be seen once Home brings the row
    // back.
    harness::press(key::home);
    EXPECT_EQ(harness::text(17, line_of(0), 5), "E[50]");
    harness::type("07");
    // The flag is cleared in the other direction as well: row 30 is now the one below the page.
    EXPECT_EQ(race.finish_log[30].duplicate, 0);
    EXPECT_EQ(entry_status(30), 0x058);
    EXPECT_EQ(entry_status(0), 0x05A);
}

// The page has as many rows as there are entrants, even with only two finishes. Rows without a
// time still show their label.
TEST(FinishView, PageShowsStripedBlankLinesBelowTheLastRow) {
    start();
    race.row_style = 3;
    recorded({1000, 1100});
    draw_finish_page();
    // Six rows for six entrants; the rest of lines 3..23 are blank stripes.
    EXPECT_EQ(harness::text(1, line_of(5), 5), "  6. ");
    // Row 5 has no time, so the time columns stay blank.
    EXPECT_EQ(harness::text(6, line_of(5), 10), "          ");
    for (int i = 6; i <= 20; ++i) {
        EXPECT_EQ(harness::line(line_of(i)), std::string(80, ' ')) << i;
        EXPECT_EQ(harness::attribute(40, line_of(i)), i % 2 ? 0x7F : 0x0F) << i;
    }
    EXPECT_EQ(harness::attribute(40, 24), frame_attribute);
}

// The stripe follows the number of the entry, not the screen line. Otherwise every entry would
// change colour with each scroll by one row.
TEST(FinishView, StripesMoveWithTheEntriesWhenThePageScrolls) {
    start();
    race.row_style = 3;
    add_entrants(50, 30);
    valid_finishes(50, 30);
    for (int k = 0; k < 20; ++k) harness::press(key::down);
    EXPECT_EQ(race.finish_top, 0);
    EXPECT_EQ(memory_platform::cursor_line(), 23);
    harness::press(key::down);  // row 21 scrolls the page by one
    EXPECT_EQ(race.finish_top, 1);
    EXPECT_EQ(harness::text(1, 3, 5), "  2. ");
    EXPECT_EQ(harness::attribute(1, 3), 0x7F);  // entry 1 is odd wherever it stands
    EXPECT_EQ(harness::text(1, 23, 5), " 22. ");
    EXPECT_EQ(memory_platform::cursor_line(), 23);
    harness::press(key::up);
    harness::press(key::up);
    // Going up within the page moves only the cursor. The top changes when the cursor would leave
    // the first line.
    EXPECT_EQ(race.finish_top, 1);
    // The cursor is on row 19 after the two steps up, so 19 more reach row 0.
    for (int k = 0; k < 19; ++k) harness::press(key::up);
    EXPECT_EQ(race.finish_cursor, 0);
    EXPECT_EQ(race.finish_top, 0);
    EXPECT_EQ(harness::attribute(1, 3), 0x0F);
}

// A change of height keeps the cursor's row but may move the top, which must leave neither the
// cursor off the page nor blank lines below the last row while there are rows above to show.
TEST(FinishView, TallScreenShowsMoreRowsAndFollowsTheCursor) {
    start();
    race.participant_count = 0;
    add_entrants(0, 60);  // a field of 60 replaces the six
    valid_finishes(0, 60);
    for (int k = 0; k < 40; ++k) harness::press(key::down);
    // 21 rows fit, so cursor 40 on the last line gives top 40 - 20.
    EXPECT_EQ(race.finish_top, 20);

    harness::press('o');
    EXPECT_EQ(race.screen_rows, 50);
    EXPECT_EQ(message(), "Obrazovka nastavena na 43/50 radku.");
    EXPECT_EQ(harness::text(1, 2, 12), "  c. Cas_v_c");
    // The key help moves with the height and stands on the bottom line of the screen.
    EXPECT_EQ(harness::text(2, 50, 9), "Tab dojez");
    // 46 rows on lines 3..48; the page moves up so the last row stands on the last line.
    EXPECT_EQ(race.finish_top, 14);
    EXPECT_EQ(harness::text(1, 3, 5), " 15. ");
    EXPECT_EQ(harness::text(1, 48, 5), " 60. ");
    EXPECT_EQ(memory_platform::cursor_line(), 40 - race.finish_top + 3);

    // The capital letter works as the small one does. Going back, only the rule is checked that
    // the cursor lies within the 21 rows from the top.
    harness::press('O');
    EXPECT_EQ(race.screen_rows, 25);
    EXPECT_EQ(message(), "Obrazovka nastavena na 25 radku.");
    EXPECT_GE(race.finish_cursor, race.finish_top);
    EXPECT_LE(race.finish_cursor, race.finish_top + 20);
}

// Styles run from 0 to 4 and the message shows the style plus one. After 4 comes 0, and a stored
// 5, outside the range, also goes to 0.
TEST(FinishView, RowStyleCyclesThroughFiveStyles) {
    start();
    recorded({1000});
    struct Case {
        int16_t before;
        int16_t after;
        const char* message;
    };
    for (Case c : {Case{0, 1, "Zvyrazneni radku typ 2"}, Case{3, 4, "Zvyrazneni radku typ 5"},
                   Case{4, 0, "Zvyrazneni radku typ 1"}, Case{5, 0, "Zvyrazneni radku typ 1"}}) {
        race.row_style = c.before;
        harness::press('i');
        EXPECT_EQ(race.row_style, c.after);
        EXPECT_EQ(message(), c.message);
    }
    race.row_style = 4;
    harness::press('I');
    EXPECT_EQ(harness::attribute(1, line_of(1)), 0x07);
}

// With neither entrants nor finishes there is no row to stand on. The cursor must stay at 0 for
// these keys instead of going negative or past the end.
TEST(FinishView, NoRowsMeansBlankPageAndCursorKeysStay) {
    start();
    race.participant_count = 0;
    draw_finish_page();
    for (int line = 3; line <= 23; ++line) EXPECT_EQ(harness::line(line), std::string(80, ' '));
    for (int code :
         {key::down, key::up, key::page_down, key::page_up, key::end, key::right, key::right}) {
        harness::press(code);
        EXPECT_EQ(race.finish_cursor, 0);
    }
}

}  // namespace
