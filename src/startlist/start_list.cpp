// The start list parser: one pass over the tokens into the participant
// table and the list order; the first fault stops the reading.
#include "startlist/start_list.hpp"

#include "core/race_state.hpp"
#include "platform/platform.hpp"
#include "startlist/tokenizer.hpp"

namespace {

constexpr int16_t PARSE_IDLE = 0;
constexpr int16_t PARSE_AFTER_COMMA = 1;
constexpr int16_t PARSE_NUMBER = 2;
constexpr int16_t PARSE_RANGE = 3;
constexpr int16_t PARSE_AFTER_RANGE = 4;
constexpr int16_t PARSE_ATTRIBUTES = 5;

struct Parser {
    int16_t state = PARSE_IDLE;
    int32_t pending_number = 0;  // read, not yet added to the open group
    // The open group stands for the list slots group_first .. group_end - 1;
    // its numbers wait in group_numbers until the group gets its start
    // interval, because a group without one may reach past the end of the list.
    int16_t group_first = 0;
    int16_t group_end = 0;
    int16_t group_numbers[participant_slots] = {};
    int32_t running_start_time = 0;  // tenths, wraps like the 32-bit times it feeds
    InputError fault;
};

Parser parser;

// Records the first fault; every step stops when it returns false.
bool fail(int16_t code, int16_t argument = 0) {
    if (parser.fault.code == 0) parser.fault = InputError{code, line_number, argument};
    return false;
}

int group_size() { return parser.group_end - parser.group_first; }

void open_group() {
    parser.group_first = race.participant_count;
    parser.group_end = race.participant_count;
}

bool add_start_number(int32_t number) {
    if (number < 0 || number >= participant_slots) return fail(INPUT_ERROR_NUMBER_TOO_BIG);
    for (int k = 0; k < group_size(); ++k) {
        if (parser.group_numbers[k] == number)
            return fail(INPUT_ERROR_NUMBER_TWICE, static_cast<int16_t>(number));
    }
    // Distinct numbers 0..99 always fit; the test keeps the table safe anyway.
    if (group_size() >= participant_slots) return fail(INPUT_ERROR_INTERNAL);
    parser.group_numbers[group_size()] = static_cast<int16_t>(number);
    ++parser.group_end;
    return true;
}

bool add_pending_if_number() {
    return parser.state != PARSE_NUMBER || add_start_number(parser.pending_number);
}

bool takes_attributes() {
    return parser.state == PARSE_NUMBER || parser.state == PARSE_AFTER_RANGE ||
           parser.state == PARSE_ATTRIBUTES;
}

// Every entrant of the group starts one interval after the one before,
// counted on from the last start in the file.
bool apply_start_interval() {
    uint32_t step = static_cast<uint32_t>(token_value) * 10u;
    for (int k = 0; k < group_size(); ++k) {
        int16_t n = parser.group_numbers[k];
        Participant& p = race.participants[n];
        if (p.start_time != no_time) return fail(INPUT_ERROR_START_TWICE, n);
        parser.running_start_time =
            static_cast<int32_t>(static_cast<uint32_t>(parser.running_start_time) + step);
        p.start_time = parser.running_start_time;
    }
    // Only now does the group join the list. It fits: all its numbers are
    // distinct and none was listed before, or a second start time would have
    // stopped us (a listed entrant never reads as "no time": every start time
    // is a sum of multiples of ten modulo 2^32 and so is even, and -1 is odd).
    if (race.participant_count != parser.group_first || parser.group_end > participant_slots)
        return fail(INPUT_ERROR_INTERNAL);
    for (int k = 0; k < group_size(); ++k)
        race.view_order[parser.group_first + k] = parser.group_numbers[k];
    race.participant_count = parser.group_end;
    return true;
}

bool apply_text(bool is_name) {
    for (int k = 0; k < group_size(); ++k) {
        int16_t n = parser.group_numbers[k];
        Participant& p = race.participants[n];
        char* field = is_name ? p.name : p.category;
        int width = is_name ? name_width : category_width;
        if (field[0] != 0)
            return fail(is_name ? INPUT_ERROR_NAME_TWICE : INPUT_ERROR_CATEGORY_TWICE, n);
        copy_to_field(field, width, token_text);
    }
    return true;
}

bool take_number() {
    if (parser.state == PARSE_NUMBER) {
        if (!add_start_number(parser.pending_number)) return false;
    } else if (parser.state == PARSE_RANGE) {
        if (parser.pending_number > token_value) return fail(INPUT_ERROR_DESCENDING_RANGE);
        // Wide enough that the loop cannot overflow; a number above 99
        // stops it long before.
        for (int64_t n = parser.pending_number; n <= token_value; ++n)
            if (!add_start_number(static_cast<int32_t>(n))) return false;
        parser.state = PARSE_AFTER_RANGE;
        return true;
    }
    parser.pending_number = token_value;
    if (parser.state != PARSE_AFTER_COMMA) open_group();
    parser.state = PARSE_NUMBER;
    return true;
}

// Handles one token. False at the end of the file or at the first fault.
bool take_token() {
    switch (token_kind) {
    case TOKEN_ERROR: return fail(static_cast<int16_t>(token_value), error_argument);
    case TOKEN_NUMBER: return take_number();
    case TOKEN_RANGE:
        if (parser.state != PARSE_NUMBER) return fail(INPUT_ERROR_UNEXPECTED);
        parser.state = PARSE_RANGE;
        return true;
    case TOKEN_COMMA:
        if (!add_pending_if_number()) return false;
        if (parser.state != PARSE_NUMBER && parser.state != PARSE_AFTER_RANGE)
            return fail(INPUT_ERROR_UNEXPECTED);
        parser.state = PARSE_AFTER_COMMA;
        return true;
    case TOKEN_TIME:
    case TOKEN_NAME:
    case TOKEN_CATEGORY:
        if (!add_pending_if_number()) return false;
        if (!takes_attributes()) return fail(INPUT_ERROR_UNEXPECTED);
        if (token_kind == TOKEN_TIME) {
            if (!apply_start_interval()) return false;
        } else {
            if (!apply_text(token_kind == TOKEN_NAME)) return false;
        }
        parser.state = PARSE_ATTRIBUTES;
        return true;
    case TOKEN_RACE_NAME:
        if (!add_pending_if_number()) return false;
        if (parser.state == PARSE_RANGE) return fail(INPUT_ERROR_UNEXPECTED);
        if (race.race_name[0] != 0) return fail(INPUT_ERROR_RACE_NAME_TWICE);
        copy_to_field(race.race_name, race_name_width, token_text);
        parser.state = PARSE_IDLE;
        return true;
    case TOKEN_END: add_pending_if_number(); return false;
    default: return fail(INPUT_ERROR_INTERNAL);
    }
}

}  // namespace

int16_t load_start_list(InputError& error) {
    error = InputError{};
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    if (file < 0) {
        race.no_start_list = flag_set;
        return START_LIST_MISSING;
    }
    race.no_start_list = 0;
    clear_participants(false);
    line_number = 1;
    parser = Parser{};
    begin_tokens(file);
    do {
        next_token();
    } while (take_token());
    platform::file_close(file);
    if (parser.fault.code != 0) {
        error = parser.fault;
        return START_LIST_FAULTY;
    }
    for (int i = 0; i < race.participant_count; ++i) {
        int16_t n = race.view_order[i];
        race.list_order[i] = n;
        race.start_order[i] = n;
        race.participants[n].list_start_time = race.participants[n].start_time;
    }
    return START_LIST_READ;
}
