// The start list parser: one pass over the tokens into the participant
// table and the list order; the first fault ends the program.
#include "startlist/start_list.hpp"

#include "core/race_state.hpp"
#include "platform/platform.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/tokenizer.hpp"

int16_t parse_state = PARSE_IDLE;
int32_t pending_number = 0;
int16_t group_first = 0;
int16_t group_end = 0;
int16_t group_numbers[participant_slots] = {};
int32_t running_start_time = 0;

namespace {

platform::FileHandle start_list_file = -1;

[[noreturn]] void input_error(int16_t code) {
    if (start_list_file >= 0) {
        platform::file_close(start_list_file);
        start_list_file = -1;
    }
    fatal_input_error(code);
}

int group_size() { return group_end - group_first; }

void open_group() {
    group_first = race.participant_count;
    group_end = race.participant_count;
}

void add_pending_if_number() {
    if (parse_state == PARSE_NUMBER) add_start_number(pending_number);
}

bool takes_attributes() {
    return parse_state == PARSE_NUMBER || parse_state == PARSE_AFTER_RANGE ||
           parse_state == PARSE_ATTRIBUTES;
}

// Every entrant of the group starts one interval after the one before,
// counted on from the last start in the file.
void apply_start_interval() {
    uint32_t step = static_cast<uint32_t>(token_value) * 10u;
    for (int k = 0; k < group_size(); ++k) {
        int16_t n = group_numbers[k];
        Participant& p = race.participants[n];
        if (p.start_time != no_time) {
            error_argument = n;
            input_error(8);
        }
        running_start_time = static_cast<int32_t>(static_cast<uint32_t>(running_start_time) + step);
        p.start_time = running_start_time;
    }
    // Only now does the group join the list. It fits: all its numbers are
    // distinct and none was listed before, or code 8 would have stopped us
    // (a listed entrant never reads as "no time": every start time is a sum
    // of multiples of ten modulo 2^32 and so is even, and -1 is odd).
    if (race.participant_count != group_first || group_end > participant_slots) input_error(1);
    for (int k = 0; k < group_size(); ++k) race.view_order[group_first + k] = group_numbers[k];
    race.participant_count = group_end;
}

void apply_text(int16_t code) {
    for (int k = 0; k < group_size(); ++k) {
        int16_t n = group_numbers[k];
        Participant& p = race.participants[n];
        char* field = code == 9 ? p.name : p.category;
        int width = code == 9 ? name_width : category_width;
        if (field[0] != 0) {
            error_argument = n;
            input_error(code);
        }
        copy_to_field(field, width, token_text);
    }
}

void take_number() {
    if (parse_state == PARSE_NUMBER) {
        add_start_number(pending_number);
    } else if (parse_state == PARSE_RANGE) {
        if (pending_number > token_value) input_error(4);
        // Wide enough that the loop cannot overflow; a number above 99
        // stops it long before.
        for (int64_t n = pending_number; n <= token_value; ++n)
            add_start_number(static_cast<int32_t>(n));
        parse_state = PARSE_AFTER_RANGE;
        return;
    }
    pending_number = token_value;
    if (parse_state != PARSE_AFTER_COMMA) open_group();
    parse_state = PARSE_NUMBER;
}

// Handles one token; false once the end of the file has been handled.
bool take_token() {
    switch (token_kind) {
    case TOKEN_ERROR: input_error(static_cast<int16_t>(token_value));
    case TOKEN_NUMBER: take_number(); return true;
    case TOKEN_RANGE:
        if (parse_state != PARSE_NUMBER) input_error(3);
        parse_state = PARSE_RANGE;
        return true;
    case TOKEN_COMMA:
        add_pending_if_number();
        if (parse_state != PARSE_NUMBER && parse_state != PARSE_AFTER_RANGE) input_error(3);
        parse_state = PARSE_AFTER_COMMA;
        return true;
    case TOKEN_TIME:
    case TOKEN_NAME:
    case TOKEN_CATEGORY:
        add_pending_if_number();
        if (!takes_attributes()) input_error(3);
        if (token_kind == TOKEN_TIME) {
            apply_start_interval();
        } else {
            apply_text(token_kind == TOKEN_NAME ? 9 : 10);
        }
        parse_state = PARSE_ATTRIBUTES;
        return true;
    case TOKEN_RACE_NAME:
        add_pending_if_number();
        if (parse_state == PARSE_RANGE) input_error(3);
        if (race.race_name[0] != 0) input_error(7);
        copy_to_field(race.race_name, race_name_width, token_text);
        parse_state = PARSE_IDLE;
        return true;
    case TOKEN_END: add_pending_if_number(); return false;
    default: input_error(1);
    }
}

}  // namespace

void add_start_number(int32_t number) {
    if (number < 0 || number >= participant_slots) input_error(5);
    for (int k = 0; k < group_size(); ++k) {
        if (group_numbers[k] == number) {
            error_argument = static_cast<int16_t>(number);
            input_error(6);
        }
    }
    // Distinct numbers 0..99 always fit; the test keeps the table safe anyway.
    if (group_size() >= participant_slots) input_error(1);
    group_numbers[group_size()] = static_cast<int16_t>(number);
    ++group_end;
}

void load_start_list() {
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    if (file < 0) {
        race.no_start_list = flag_set;
        return;
    }
    start_list_file = file;
    race.no_start_list = 0;
    clear_participants(false);
    line_number = 1;
    parse_state = PARSE_IDLE;
    group_first = 0;
    group_end = 0;
    running_start_time = 0;
    begin_tokens(file);
    do {
        next_token();
    } while (take_token());
    start_list_file = -1;
    platform::file_close(file);
    for (int i = 0; i < race.participant_count; ++i) {
        int16_t n = race.view_order[i];
        race.list_order[i] = n;
        race.start_order[i] = n;
        race.participants[n].list_start_time = race.participants[n].start_time;
    }
}
