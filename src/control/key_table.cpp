// The key table: which command each key runs in each view and question.
#include "control/key_table.hpp"

#include <cstring>

#include "control/fatal_error.hpp"
#include "control/race_control.hpp"
#include "control/screen_redraw.hpp"
#include "core/race_state.hpp"
#include "measuring/corrections.hpp"
#include "measuring/finish_keys.hpp"
#include "measuring/finish_recording.hpp"
#include "platform/key_codes.hpp"
#include "results/result_keys.hpp"
#include "screen/frame.hpp"
#include "screen/help_view.hpp"
#include "screen/list_view.hpp"

namespace {

// Gives a command without arguments the run(int) form a row needs. Each command yields a function
// of its own, so comparing row->run with run<race_control_yes> tells which command a row holds.
template <void (*command)()>
void run(int /*key*/) {
    command();
}

// The view the help was opened from comes back whole, scrolled for the
// screen height it has now: O may have been pressed in the help view.
void leave_help() {
    close_help();
    // After close_help view_mode must name one of the two race views, as redraw_screen is to draw
    // that view and not the help.
    if (race.view_mode != VIEW_LIST && race.view_mode != VIEW_FINISH) internal_error();
    redraw_screen();
}

// View sets and question sets share the type StateSet, so the compiler does not notice when they
// are swapped in a row: bits of view_mode go first, bits of confirm_mode second.
constexpr StateSet list = state_bit(VIEW_LIST);
constexpr StateSet finish = state_bit(VIEW_FINISH);
constexpr StateSet help = state_bit(VIEW_HELP);
constexpr StateSet race_views = list | finish;
constexpr StateSet every_view = list | finish | help;

constexpr StateSet none_pending = state_bit(CONFIRM_NONE);
constexpr StateSet finish_questions =
    state_bit(CONFIRM_DELETE) | state_bit(CONFIRM_INSERT) | state_bit(CONFIRM_ASK_EDIT);
constexpr StateSet time_edit = state_bit(CONFIRM_EDITING);
// Where a finish time may be typed: the time edit and the insertion question.
constexpr StateSet time_typing = time_edit | state_bit(CONFIRM_INSERT);
constexpr StateSet race_questions =
    state_bit(CONFIRM_STOP) | state_bit(CONFIRM_END) | state_bit(CONFIRM_INTERRUPT);
// The stop and end questions' key line leaves Tab out, though Tab records.
constexpr StateSet quiet_tab_questions = state_bit(CONFIRM_STOP) | state_bit(CONFIRM_END);
constexpr StateSet every_question = finish_questions | time_edit | race_questions;
constexpr StateSet every_state = none_pending | every_question;

constexpr Measuring either = Measuring::either;
constexpr Measuring measuring = Measuring::yes;
constexpr Measuring not_measuring = Measuring::no;

// In the order the dispatch tries them: Tab in every view and state, then a
// pending question, which takes the keys it names and no other, then the keys
// of both race views, O in every view, and the keys of each view. The last
// number of a row is the place of its words on the key line.
// clang-format off
const KeyRow rows[] = {
    // Tab: a finish is recorded whatever the operator is doing.
    {every_view, quiet_tab_questions, either, {key::tab}, run<record_finish>},
    {list, none_pending, not_measuring, {key::tab}, run<record_finish>},
    {every_view, every_state, either, {key::tab}, run<record_finish>, "Tab dojezd", 0},

    // Delete, insert or edit a finish time?
    {every_view, finish_questions, either, {'A', 'a'}, run<correction_yes>, "'A'= Ano", 3},
    {every_view, finish_questions, either, {'N', 'n'}, run<correction_no>, "'N'= ne", 2},
    {every_view, finish_questions, either, {key::esc}, run<correction_no>, "Esc zpet", 1},

    // A finish time typed in the insertion question or the time edit.
    {every_view, time_typing, either, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
     type_time_character},
    {every_view, time_typing, either, {':', '.', ',', '+', '-'}, type_time_character},
    {every_view, time_typing, either, {key::backspace}, run<take_back_time_character>},
    {every_view, state_bit(CONFIRM_INSERT), either, {key::enter}, run<confirm_typed_insertion>},

    // Editing a finish time.
    {every_view, time_edit, either, {key::up}, run<time_later_tenth>,
     "Sipky nahoru/dolu po 0.1s", 2},
    {every_view, time_edit, either, {key::down}, run<time_earlier_tenth>},
    {every_view, time_edit, either, {key::page_up}, run<time_later_second>, "PgUp/PgDn po 1s", 3},
    {every_view, time_edit, either, {key::page_down}, run<time_earlier_second>},
    {every_view, time_edit, either, {key::enter}, run<confirm_time_edit>, "Enter potvd", 4},
    {every_view, time_edit, either, {key::esc}, run<abandon_time_edit>, "Esc zpet", 1},

    // Stop measuring, end or interrupt the program?
    {every_view, race_questions, either, {'A', 'a'}, run<race_control_yes>, "'A'= Ano", 3},
    {every_view, race_questions, either, {'N', 'n'}, run<race_control_no>, "'N'= ne", 2},
    {every_view, race_questions, either, {key::esc}, run<race_control_no>, "Esc zpet", 1},

    // Both race views.
    {race_views, none_pending, either, {key::f1}, run<open_help>, "F1 help", 7},
    {race_views, none_pending, either, {'U', 'u'}, run<save_on_request>},
    {race_views, none_pending, either, {'P', 'p'}, run<next_beep_level>},
    {list, none_pending, measuring, {key::f9}, run<stop_request>},
    {list, none_pending, not_measuring, {key::f9}, run<start_lap>, "F9 start", 5},
    {finish, none_pending, measuring, {key::f9}, run<stop_request>, "F9 stop", 5},
    {race_views, none_pending, either, {key::ctrl_f10}, run<interrupt_question>},

    {every_view, none_pending, either, {'O', 'o'}, run<switch_screen_height>},

    // The start list view.
    {list, none_pending, either, {key::up}, run<list_cursor_up>, "Kursorove klavesy presun", 1},
    {list, none_pending, either, {key::down}, run<list_cursor_down>},
    {list, none_pending, either, {key::page_up}, run<list_page_up>},
    {list, none_pending, either, {key::page_down}, run<list_page_down>},
    {list, none_pending, either, {key::home}, run<list_go_home>},
    {list, none_pending, either, {key::end}, run<list_go_end>},
    {list, none_pending, either, {'I', 'i'}, run<list_next_row_style>},
    {list, none_pending, not_measuring, {key::f2}, run<toggle_finish_times>},
    {list, none_pending, not_measuring, {key::f3}, run<next_shown_lap>, "F3 ukaz", 2},
    {list, none_pending, measuring, {key::f2}, run<open_finish_view>, "F2 mereni", 3},
    {list, none_pending, measuring, {key::ins}, run<take_number_from_list>, "Insert vloz", 2},
    {list, none_pending, not_measuring, {key::f4}, run<sort_by_order_of_passing>,
     "F4..F8 serad", 3},
    {list, none_pending, measuring, {key::f4}, run<sort_by_order_of_passing>},
    {list, none_pending, not_measuring, {key::f5}, run<sort_by_shown_lap>},
    {list, none_pending, either, {key::f6}, run<sort_by_category>},
    {list, none_pending, either, {key::f7}, run<sort_by_name>},
    {list, none_pending, either, {key::f8}, run<sort_by_start_number>},
    {list, none_pending, not_measuring, {key::ctrl_g}, run<start_by_gmethod>},
    {list, none_pending, not_measuring, {key::ctrl_n}, run<start_by_list>},
    {list, none_pending, not_measuring, {key::f10}, run<end_question>, "F10 konec", 6},
    {list, none_pending, not_measuring, {key::esc}, run<quick_exit_request>},
    {list, none_pending, either, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
     list_number_digit},
    {list, none_pending, either, {key::enter}, run<list_number_enter>},

    // The finish view.
    {finish, none_pending, either, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}, number_digit,
     "0..9 cislo", 1},
    {finish, none_pending, either, {key::space}, run<number_space>},
    {finish, none_pending, either, {key::backspace}, run<number_backspace>},
    {finish, none_pending, either, {key::enter}, run<number_enter>},
    {finish, none_pending, either, {key::del}, run<number_delete>},
    {finish, none_pending, either, {key::ctrl_v}, run<exchange_previous_two>},
    {finish, none_pending, either, {key::up}, run<finish_row_up>, "Kursorove klavesy presun", 2},
    {finish, none_pending, either, {key::down}, run<finish_row_down>},
    {finish, none_pending, either, {key::left}, run<finish_cell_left>},
    {finish, none_pending, either, {key::right}, run<finish_cell_right>},
    {finish, none_pending, either, {key::page_up}, run<jump_back>},
    {finish, none_pending, either, {key::page_down}, run<jump_forward>},
    {finish, none_pending, either, {key::home}, run<finish_go_first>},
    {finish, none_pending, either, {key::end}, run<finish_go_last>},
    {finish, none_pending, either, {key::f2}, run<show_list_view>, "F2 seznam", 3},
    {finish, none_pending, either, {'I', 'i'}, run<finish_next_row_style>},
    {finish, none_pending, either, {key::ctrl_del}, run<ask_delete_finish>},
    {finish, none_pending, either, {key::ctrl_ins}, run<ask_insert_finish>},
    {finish, none_pending, either, {key::ctrl_page_up, key::ctrl_page_down}, run<ask_edit_time>},

    // The help view.
    {help, none_pending, either, {key::esc}, run<leave_help>, "Esc zpet", 1},
    {help, none_pending, either, {key::up}, run<help_line_up>, "Kursorove klavesy presun", 2},
    {help, none_pending, either, {key::down}, run<help_line_down>},
    {help, none_pending, either, {key::page_up}, run<help_page_up>},
    {help, none_pending, either, {key::page_down}, run<help_page_down>},
    {help, none_pending, either, {key::home}, run<help_go_home>},
    {help, none_pending, either, {key::end}, run<help_go_end>},
};
// clang-format on

bool holds(StateSet set, int value) { return value >= 0 && value < 16 && (set & state_bit(value)); }

// The frame asks with only a buffer, so the state is read from race at each call and the words
// follow the view and question of that moment.
void key_line_words(char* text, size_t size) { key_line_of(present_key_state(), text, size); }

}  // namespace

// measuring is reduced to a bool, so two states compare equal whatever non-zero value race holds;
// the cache in find_key_row relies on that comparison.
KeyState present_key_state() {
    return KeyState{race.view_mode, race.confirm_mode, race.measuring != 0};
}

std::span<const KeyRow> key_rows() { return rows; }

// All three conditions must hold. A view or question outside 0..15 is in no set, so such a state
// matches no row instead of shifting a bit out of range.
bool row_holds(const KeyRow& row, const KeyState& state) {
    if (!holds(row.views, state.view) || !holds(row.questions, state.question)) return false;
    switch (row.measuring) {
    case Measuring::yes: return state.measuring;
    case Measuring::no: return !state.measuring;
    default: return true;
    }
}

bool row_has_key(const KeyRow& row, int key) {
    // The unused places of keys are 0, and without this test the code for no key would match them
    // in nearly every row.
    if (key == key::none) return false;
    for (int16_t k : row.keys)
        if (k == key) return true;
    return false;
}

namespace {

// The table never changes, so a key's row in a state is searched for once:
// a replay of a long journal asks for the same few many times over.
struct FoundRow {
    // Tells a slot never filled from one that remembers a key without a row, since row is nullptr
    // in both.
    bool valid = false;
    KeyState state{};
    int key = 0;
    const KeyRow* row = nullptr;
};
// One entry to a slot: a key and state that fall on a taken slot overwrite it, which costs a new
// search later but never a wrong answer.
FoundRow found_rows[64];

}  // namespace

const KeyRow* find_key_row(const KeyState& state, int key) {
    // Unsigned arithmetic keeps the slot in 0..63 for any input. With view 0, question 0 and
    // measuring on, key 65 gives 65 * 31 + 1 = 2016, slot 32; key 129 gives 4000 and the same
    // slot.
    unsigned slot = (static_cast<unsigned>(key) * 31u + static_cast<unsigned>(state.view) * 7u +
                     static_cast<unsigned>(state.question) * 3u + (state.measuring ? 1u : 0u)) %
                    (sizeof found_rows / sizeof found_rows[0]);
    FoundRow& found = found_rows[slot];
    // Both key and state are compared because different pairs can share a slot.
    if (found.valid && found.key == key && found.state == state) return found.row;
    const KeyRow* match = nullptr;
    for (const KeyRow& row : rows) {
        if (row_holds(row, state) && row_has_key(row, key)) {
            match = &row;
            // The first match wins, so the order of the table matters. Tab in the list with
            // nothing pending and no measuring fits both the row without words and the "Tab
            // dojezd" row; the earlier one takes it.
            break;
        }
    }
    // A failed search is stored as well, so a key that does nothing is also looked up only once
    // while its slot lasts.
    found = FoundRow{true, state, key, match};
    return match;
}

// Each round of the outer loop finds the lowest place above the last one and appends the words of
// its live rows. text is a closed string after every step, and words that do not fit end the line
// there, never cut in the middle.
void key_line_of(const KeyState& state, char* text, size_t size) {
    if (size == 0) return;
    text[0] = 0;
    size_t length = 0;
    // The places the rows' words take, lowest first; rows of one place in
    // the table's order.
    for (int place = -1;;) {
        // One more than a uint8_t place can be, so if it is still there after the search, no place
        // is left.
        int next = UINT8_MAX + 1;
        for (const KeyRow& row : rows)
            if (row.words != nullptr && row.place > place && row.place < next) next = row.place;
        if (next > UINT8_MAX) return;
        place = next;
        for (const KeyRow& row : rows) {
            if (row.words == nullptr || row.place != place) continue;
            // The row must be the very one that would take its first key, compared by address. In
            // the list while measuring, F9 goes to the stop row, which has no words, so "F9 start"
            // stays off the line.
            if (find_key_row(state, row.keys[0]) != &row) continue;
            size_t words = std::strlen(row.words);
            size_t gap = length == 0 ? 1 : 2;
            // The equal case leaves no byte for the closing zero: "F1 help" with its leading blank
            // takes 8 characters and needs a size of at least 9.
            if (length + gap + words >= size) return;
            std::memset(text + length, ' ', gap);
            std::memcpy(text + length + gap, row.words, words);
            length += gap + words;
            text[length] = 0;
        }
    }
}

// Ask before the key is dispatched: the answer depends on the pending question and the view, which
// the command itself may change.
bool key_ends_program(int key) {
    const KeyRow* row = find_key_row(present_key_state(), key);
    if (row == nullptr) return false;
    // The same yes command answers all three race questions, and only the one about stopping the
    // measurement lets the program run on.
    if (row->run == run<race_control_yes>) return race.confirm_mode != CONFIRM_STOP;
    return row->run == run<quick_exit_request> && !race.measured_once;
}

// Narrower than key_ends_program, which is also true for this key: it singles out the ending that
// depends on a save.
bool key_confirms_interrupt(int key) {
    const KeyRow* row = find_key_row(present_key_state(), key);
    return row != nullptr && row->run == run<race_control_yes> &&
           race.confirm_mode == CONFIRM_INTERRUPT;
}

void install_key_line() { set_key_line_words(key_line_words); }
