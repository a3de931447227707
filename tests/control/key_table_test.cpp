// The key table: every row is taken by some key in some state the operator
// can reach, no row lies behind an earlier one, every key the documents name
// has its row, and the key line is built from the rows as the frame shows it.
#include "control/key_table.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/race_state.hpp"
#include "platform/platform.hpp"
#include "platform/key_codes.hpp"
#include "support/harness.hpp"

namespace {

// The key paths below run on this list, so a change here can alter where F9, Tab and the questions
// lead.
const char* const start_list =
    "<Klic>\n"
    "1..3 +30 'Muzi'\n"
    "1 \"Adam Alfa\"\n";

// One way into a state: the keys are pressed in order after start_race, and the state is what must
// then be found. The state is asserted as well as used, so a path that stops leading where it says
// fails by its own name.
struct Reached {
    const char* how;
    std::vector<int> keys;
    KeyState state;
};

// Every view and question, by the keys that lead there from a new race.
const Reached reached_states[] = {
    {"the start list", {}, {VIEW_LIST, CONFIRM_NONE, false}},
    {"the help from the start list", {key::f1}, {VIEW_HELP, CONFIRM_NONE, false}},
    {"the end question", {key::f10}, {VIEW_LIST, CONFIRM_END, false}},
    {"the interrupt question in the start list",
     {key::ctrl_f10},
     {VIEW_LIST, CONFIRM_INTERRUPT, false}},
    {"the finish view", {key::f9}, {VIEW_FINISH, CONFIRM_NONE, true}},
    {"the start list while measuring", {key::f9, key::f2}, {VIEW_LIST, CONFIRM_NONE, true}},
    {"the help while measuring", {key::f9, key::f1}, {VIEW_HELP, CONFIRM_NONE, true}},
    {"the stop question", {key::f9, key::f9}, {VIEW_FINISH, CONFIRM_STOP, true}},
    {"the interrupt question while measuring",
     {key::f9, key::ctrl_f10},
     {VIEW_FINISH, CONFIRM_INTERRUPT, true}},
    {"the delete question",
     {key::f9, key::tab, key::ctrl_del},
     {VIEW_FINISH, CONFIRM_DELETE, true}},
    {"the insert question",
     {key::f9, key::tab, key::ctrl_ins},
     {VIEW_FINISH, CONFIRM_INSERT, true}},
    {"the edit question",
     {key::f9, key::tab, key::ctrl_page_up},
     {VIEW_FINISH, CONFIRM_ASK_EDIT, true}},
    {"the time edit",
     {key::f9, key::tab, key::ctrl_page_down, 'a'},
     {VIEW_FINISH, CONFIRM_EDITING, true}},
};

// Collects each key code of the table once. Rows carry key::none in slots they do not use, and it
// is left out because it is no key to look up. Tests that loop over this set try only keys that
// have a row somewhere.
std::set<int> table_keys() {
    std::set<int> keys;
    for (const KeyRow& row : key_rows())
        for (int16_t k : row.keys)
            if (k != key::none) keys.insert(k);
    return keys;
}

// Gives the row's place in the table by pointer subtraction, so the pointer must lead into the
// table's own storage. The loops therefore bind rows by reference; a copied row would give a
// meaningless number. No row at all gives -1.
int row_index(const KeyRow* row) {
    return row == nullptr ? -1 : static_cast<int>(row - key_rows().data());
}

// Cuts only the padding at the end. The leading space stays, since key lines begin with one and
// are compared with it.
std::string trimmed(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The line as the screen's width leaves it.
std::string key_line(const KeyState& state) {
    // One char more than the columns, for the terminating zero.
    char text[platform::screen_columns + 1];
    key_line_of(state, text, sizeof text);
    return text;
}

// Both files are put in place after the reset and before the start. The help text is needed
// because F1 without it shows a message instead of the help, and the help states would not be
// reached.
void start_race() {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file("lapo.txt", "Napoveda\n");
    harness::start();
    harness::advance(1000);
}

TEST(KeyTable, EveryRowIsTakenInAStateTheOperatorReaches) {
    const std::set<int> keys = table_keys();
    std::set<int> taken;
    for (const Reached& r : reached_states) {
        SCOPED_TRACE(r.how);
        // Each path starts from a new race, so no question, finish or view is left over from the
        // path before.
        start_race();
        harness::press(r.keys);
        KeyState state = present_key_state();
        // These stop the test at once: rows credited to a state other than the one named would
        // make the final count worthless.
        ASSERT_EQ(state.view, r.state.view);
        ASSERT_EQ(state.question, r.state.question);
        ASSERT_EQ(state.measuring, r.state.measuring);
        // The line on the screen is the one the rows give this state.
        EXPECT_EQ(trimmed(harness::line(race.screen_rows)), key_line(state));
        // Keys are only looked up here, not pressed, so the state stays the same while the whole
        // set is tried.
        for (int k : keys) {
            const KeyRow* row = find_key_row(state, k);
            if (row != nullptr) taken.insert(row_index(row));
        }
    }
    // The rows found are gathered over all states; a row fails only if no state gave it any key.
    for (int i = 0; i < static_cast<int>(key_rows().size()); ++i)
        EXPECT_TRUE(taken.count(i)) << "row " << i << " is never taken";
}

// Tries each key of each row in every combination of view, question and measuring, including ones
// the operator cannot reach. One combination where the lookup ends at this very row is enough; in
// others an earlier row may take the key. The loop relies on the question values running without
// gaps up to CONFIRM_INTERRUPT, so a question numbered after it would not be tried.
TEST(KeyTable, NoKeyOfARowIsTakenByAnEarlierRowWhereverTheRowHolds) {
    for (const KeyRow& row : key_rows()) {
        int index = row_index(&row);
        for (int16_t k : row.keys) {
            if (k == key::none) continue;
            bool taken_here = false;
            for (int16_t view : {VIEW_LIST, VIEW_FINISH, VIEW_HELP})
                for (int16_t question = CONFIRM_NONE; question <= CONFIRM_INTERRUPT; ++question)
                    for (bool measuring : {false, true}) {
                        KeyState state{view, question, measuring};
                        // Compares addresses, not contents, so two rows that look alike still
                        // count as different.
                        if (row_holds(row, state) && find_key_row(state, k) == &row)
                            taken_here = true;
                    }
            EXPECT_TRUE(taken_here)
                << "key " << k << " of row " << index << " always goes to an earlier row";
        }
    }
}

TEST(KeyTable, TabIsTheFirstRowsAndTakenEverywhere) {
    // Must stop here on an empty table, as the next line reads its first row.
    ASSERT_FALSE(key_rows().empty());
    EXPECT_TRUE(row_has_key(key_rows()[0], key::tab));
    bool tab_rows_over = false;
    for (const KeyRow& row : key_rows()) {
        if (!row_has_key(row, key::tab)) tab_rows_over = true;
        // The flag is set at the first row without Tab and stays set. Rows of Tab, Tab, other
        // pass; with Tab, other, Tab the third row fails.
        EXPECT_FALSE(tab_rows_over && row_has_key(row, key::tab)) << row_index(&row);
    }
    for (int16_t view : {VIEW_LIST, VIEW_FINISH, VIEW_HELP})
        for (int16_t question = CONFIRM_NONE; question <= CONFIRM_INTERRUPT; ++question)
            for (bool measuring : {false, true}) {
                const KeyRow* row = find_key_row(KeyState{view, question, measuring}, key::tab);
                ASSERT_NE(row, nullptr);
                // Compares the command and not the row, because Tab may have several rows,
                // provided they all run the same thing.
                EXPECT_EQ(row->run, key_rows()[0].run);
            }
}

// The comparison works both ways: a named key that finds no row fails, and so does any other key
// of the table that finds one.
TEST(KeyTable, AQuestionTakesOnlyTheKeysItNames) {
    const std::set<int> keys = table_keys();
    for (int16_t question = CONFIRM_DELETE; question <= CONFIRM_INTERRUPT; ++question) {
        std::set<int> answers =
            question == CONFIRM_EDITING
                ? std::set<int>{key::tab,       key::up,    key::down, key::page_up,
                                key::page_down, key::enter, key::esc}
                : std::set<int>{key::tab, 'A', 'a', 'N', 'n', key::esc};
        // A finish time is typed in the time edit and the insertion question.
        if (question == CONFIRM_EDITING || question == CONFIRM_INSERT) {
            // For the insertion question these come on top of the yes and no answers; for the time
            // edit Enter is already in the set and adding it again changes nothing.
            answers.insert({key::backspace, key::enter, ':', '.', ',', '+', '-'});
            for (int digit = '0'; digit <= '9'; ++digit) answers.insert(digit);
        }
        for (int k : keys) {
            KeyState state{VIEW_FINISH, question, true};
            EXPECT_EQ(find_key_row(state, k) != nullptr, answers.count(k) == 1)
                << "question " << question << ", key " << k;
        }
    }
}

// The names the documents give the keys, and the codes they stand for.
struct KeyName {
    const char* name;
    // Each code needs a row of its own accord, so a letter lists both its cases and F4..F8 lists
    // five keys.
    std::vector<int> codes;
};

// Only names listed here are searched for, so a key newly named in the documents needs an entry
// too.
const KeyName key_names[] = {
    {"Tab", {key::tab}},
    {"Esc", {key::esc}},
    {"Enter", {key::enter}},
    {"Space", {key::space}},
    {"Backspace", {key::backspace}},
    {"Up", {key::up}},
    {"Down", {key::down}},
    {"Left", {key::left}},
    {"Right", {key::right}},
    {"PgUp", {key::page_up}},
    {"PgDn", {key::page_down}},
    {"Home", {key::home}},
    {"End", {key::end}},
    {"Ins", {key::ins}},
    {"Del", {key::del}},
    {"F1", {key::f1}},
    {"F2", {key::f2}},
    {"F3", {key::f3}},
    {"F4..F8", {key::f4, key::f5, key::f6, key::f7, key::f8}},
    {"F9", {key::f9}},
    {"F10", {key::f10}},
    {"Ctrl-F10", {key::ctrl_f10}},
    {"Ctrl-G", {key::ctrl_g}},
    {"Ctrl-N", {key::ctrl_n}},
    {"Ctrl-V", {key::ctrl_v}},
    {"Ctrl-Del", {key::ctrl_del}},
    {"Ctrl-Ins", {key::ctrl_ins}},
    {"Ctrl-PgUp", {key::ctrl_page_up}},
    {"Ctrl-PgDn", {key::ctrl_page_down}},
    {"U", {'U', 'u'}},
    {"P", {'P', 'p'}},
    {"O", {'O', 'o'}},
    {"I", {'I', 'i'}},
};

// A file that cannot be opened gives an empty string, which the caller's check for empty text
// turns into a failure.
std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(KeyTable, EveryKeyTheDocumentsNameHasItsRow) {
    for (const char* document : {"/docs/architecture.md", "/docs/keys.md"}) {
        SCOPED_TRACE(document);
        const std::string text = file_text(std::string(LAPO_SOURCE_DIR) + document);
        ASSERT_FALSE(text.empty());
        int named = 0;
        for (const KeyName& k : key_names) {
            // Escapes the dots, the only special characters in these names: F4..F8 becomes
            // F4\.\.F8 and no longer matches other characters in their place.
            std::string quoted = std::regex_replace(k.name, std::regex(R"([.])"), R"(\.)");
            // A name on its own: Alt-Del is not Del, nor Ctrl-F10 F10.
            std::regex alone("(^|[^A-Za-z0-9-])" + quoted + "($|[^A-Za-z0-9-])");
            // A document need not name every key; one it leaves out is passed over.
            if (!std::regex_search(text, alone)) continue;
            ++named;
            for (int code : k.codes) {
                bool has_row = false;
                for (const KeyRow& row : key_rows()) has_row = has_row || row_has_key(row, code);
                EXPECT_TRUE(has_row) << k.name << " (" << code << ") has no row";
            }
        }
        // Guards against passing with nothing checked, as would happen if the pattern stopped
        // matching.
        EXPECT_GE(named, 5);
    }
}

TEST(KeyTable, KeyLineOfEveryViewAndQuestion) {
    struct Case {
        KeyState state;
        const char* keys;
    };
    // The stop and end questions show no Tab although the key is still taken there: being in the
    // table and being shown on the line are separate things.
    const Case cases[] = {
        {{VIEW_FINISH, CONFIRM_DELETE, true}, " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_FINISH, CONFIRM_INSERT, true}, " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_FINISH, CONFIRM_ASK_EDIT, true}, " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_LIST, CONFIRM_INTERRUPT, false}, " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_FINISH, CONFIRM_INTERRUPT, true}, " Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_FINISH, CONFIRM_EDITING, true},
         " Tab dojezd  Esc zpet  Sipky nahoru/dolu po 0.1s  PgUp/PgDn po 1s  Enter potvd"},
        {{VIEW_FINISH, CONFIRM_STOP, true}, " Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_LIST, CONFIRM_STOP, true}, " Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_LIST, CONFIRM_END, false}, " Esc zpet  'N'= ne  'A'= Ano"},
        {{VIEW_LIST, CONFIRM_NONE, true},
         " Tab dojezd  Kursorove klavesy presun  Insert vloz  F2 mereni  F1 help"},
        {{VIEW_LIST, CONFIRM_NONE, false},
         " Kursorove klavesy presun  F3 ukaz  F4..F8 serad  F9 start  F10 konec  F1 help"},
        {{VIEW_FINISH, CONFIRM_NONE, true},
         " Tab dojezd  0..9 cislo  Kursorove klavesy presun  F2 seznam  F9 stop  F1 help"},
        {{VIEW_HELP, CONFIRM_NONE, false}, " Tab dojezd  Esc zpet  Kursorove klavesy presun"},
        {{VIEW_HELP, CONFIRM_NONE, true}, " Tab dojezd  Esc zpet  Kursorove klavesy presun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(key_line(c.state), c.keys);
    }
    // No state has more words than the screen's width shows.
    for (int16_t view : {VIEW_LIST, VIEW_FINISH, VIEW_HELP})
        for (int16_t question = CONFIRM_NONE; question <= CONFIRM_INTERRUPT; ++question)
            for (bool measuring : {false, true}) {
                // Wider than the screen on purpose. In a buffer of the screen's width the line
                // would already be cut, and the length check could never fail.
                char whole[256];
                key_line_of(KeyState{view, question, measuring}, whole, sizeof whole);
                EXPECT_LE(std::strlen(whole), static_cast<size_t>(platform::screen_columns)) << whole;
            }
    // A line that does not fit is cut before the words that do not.
    char text[12];
    // Twelve chars hold eleven and the terminating zero, and " Tab dojezd" is exactly eleven. The
    // next words of this state, for the digits, are dropped whole.
    key_line_of(KeyState{VIEW_FINISH, CONFIRM_NONE, true}, text, sizeof text);
    EXPECT_STREQ(text, " Tab dojezd");
}

}  // namespace
