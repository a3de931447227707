// The start list parser: one pass over the tokens into the participant
// table and the list order; the first fault stops the reading.
#include "startlist/start_list.hpp"

#include "core/cp852.hpp"
#include "core/fnv_hash.hpp"
#include "core/letter_score.hpp"
#include "core/race_state.hpp"
#include "platform/platform.hpp"
#include "startlist/start_list_check.hpp"
#include "startlist/tokenizer.hpp"

namespace {

constexpr int16_t PARSE_IDLE = 0;
constexpr int16_t PARSE_AFTER_COMMA = 1;
constexpr int16_t PARSE_NUMBER = 2;
constexpr int16_t PARSE_RANGE = 3;
constexpr int16_t PARSE_AFTER_RANGE = 4;
constexpr int16_t PARSE_ATTRIBUTES = 5;

// One reading of the list: its tokens, where the parse stands, and the
// notes it writes for the check.
struct Parser {
    TokenReader tokens;
    StartListNotes* notes = nullptr;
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
    // For the notes: where the open group began, whether it got an interval
    // and which texts (FIELD_* bits).
    int16_t group_line = 0;
    bool group_has_interval = false;
    int16_t group_texts = 0;
    // Per number, the first group without an interval that named it: one
    // with texts, one without. At the end, a number still without a start
    // time is on no list, and the line of that group is what to look at.
    int16_t text_line[participant_slots] = {};
    int16_t text_fields[participant_slots] = {};
    int16_t bare_line[participant_slots] = {};
    // The texts read as CP852 and as CP1250: their scores, and the lines
    // where CP1250 reads better, the first with its text.
    int32_t cp852_score = 0;
    int32_t cp1250_score = 0;
    bool cp1250_ruled_out = false;
    bool cp852_plain = true;  // every text reads as plain letters in CP852
    int16_t cp1250_line = 0;  // the last line counted
    int16_t cp1250_first_line = 0;
    int32_t cp1250_more_lines = 0;
    char cp1250_text[token_text_width + 1] = {};
};

// Records the first fault; every step stops when it returns false.
bool fail(Parser& parser, int16_t code, int16_t argument = 0) {
    if (parser.fault.code == 0) parser.fault = InputError{code, parser.tokens.line, argument};
    return false;
}

int group_size(Parser& parser) { return parser.group_end - parser.group_first; }

StartListNote* new_note(Parser& parser, int16_t kind, int16_t line) {
    if (parser.notes->count >= start_list_note_slots) {
        ++parser.notes->not_kept;
        return nullptr;
    }
    StartListNote& note = parser.notes->notes[parser.notes->count++];
    note = StartListNote{};
    note.kind = kind;
    note.line = line;
    return &note;
}

void note_text(Parser& parser, StartListNote& note) {
    int k = 0;
    for (; k < parser.tokens.value && k < token_text_width; ++k)
        note.text[k] = parser.tokens.text[k];
    note.text[k] = 0;
}

// A text field keeps its first width characters.
void note_if_cut(Parser& parser, int16_t field, int width) {
    if (parser.tokens.length <= width) return;
    StartListNote* note = new_note(parser, NOTE_TEXT_CUT, parser.tokens.line);
    if (note == nullptr) return;
    note->field = field;
    note->width = static_cast<int16_t>(width);
    note->more = parser.tokens.length - parser.tokens.value;
    note_text(parser, *note);
}

// Each text of a CP852 file with bytes above 127 is read both ways, as
// CP852 and as CP1250 (a list saved by a Windows editor), and the readings'
// scores add up over the file. A byte CP1250 lacks rules it out.
void weigh_code_pages(Parser& parser) {
    if (parser.notes->encoding != START_LIST_CP852 || parser.cp1250_ruled_out) return;
    int32_t as_cp852[token_text_width];
    int32_t as_cp1250[token_text_width];
    bool high = false;
    for (int k = 0; k < parser.tokens.value && k < token_text_width; ++k) {
        int b = static_cast<unsigned char>(parser.tokens.text[k]);
        as_cp852[k] = static_cast<int32_t>(cp852_code_point(static_cast<unsigned char>(b)));
        as_cp1250[k] = b < 128 ? b : cp1250_high[b - 128];
        if (as_cp1250[k] == 0) {
            parser.cp1250_ruled_out = true;
            return;
        }
        high = high || b >= 128;
    }
    if (!high) return;
    int cp852 = reading_score(as_cp852, parser.tokens.value);
    int cp1250 = reading_score(as_cp1250, parser.tokens.value);
    parser.cp852_score += cp852;
    parser.cp1250_score += cp1250;
    parser.cp852_plain = parser.cp852_plain && plain_letters(as_cp852, parser.tokens.value);
    if (cp1250 <= cp852 || parser.cp1250_line == parser.tokens.line) return;
    parser.cp1250_line = parser.tokens.line;
    if (parser.cp1250_first_line == 0) {
        parser.cp1250_first_line = parser.tokens.line;
        int k = 0;
        for (; k < parser.tokens.value && k < token_text_width; ++k)
            parser.cp1250_text[k] = parser.tokens.text[k];
        parser.cp1250_text[k] = 0;
    } else {
        ++parser.cp1250_more_lines;
    }
}

// A list that lapo-import wrote is CP852 whatever its letters: its writer
// chose them, and converting it would change them.
bool written_by_import(Parser& parser) {
    constexpr int start = sizeof import_comment_start - 1;
    for (int k = 0; k < start; ++k)
        if (parser.tokens.head_comment[k] != import_comment_start[k]) return false;
    constexpr int tool = sizeof import_comment_tool - 1;
    for (int k = start; parser.tokens.head_comment[k] != 0; ++k) {
        int same = 0;
        while (same < tool && parser.tokens.head_comment[k + same] == import_comment_tool[same])
            ++same;
        if (same == tool) return true;
    }
    return false;
}

// After the reading: the file is taken for CP1250 when that reading scores
// clearly better, by more than one letter's worth, and the CP852 one has a
// sign or a capital inside a word somewhere ("Weiß" is plain CP852 and
// "Weiá" would do in CP1250).
void note_if_cp1250(Parser& parser) {
    constexpr int32_t margin = 4;
    if (parser.cp1250_ruled_out || parser.cp852_plain || parser.cp1250_first_line == 0 ||
        written_by_import(parser))
        return;
    if (parser.cp1250_score < parser.cp852_score + margin) return;
    StartListNote* note = new_note(parser, NOTE_LOOKS_CP1250, parser.cp1250_first_line);
    if (note == nullptr) return;
    note->more = parser.cp1250_more_lines;
    for (int k = 0; k <= token_text_width; ++k) note->text[k] = parser.cp1250_text[k];
}

// "1..5 +30 "Muzi"" names five entrants alike.
void note_if_group_named(Parser& parser) {
    if (group_size(parser) < 2) return;
    StartListNote* note = new_note(parser, NOTE_GROUP_ONE_NAME, parser.tokens.line);
    if (note == nullptr) return;
    for (int k = 0; k < group_size(parser); ++k) {
        int16_t n = parser.group_numbers[k];
        note->numbers[n / 64] |= uint64_t{1} << (n % 64);
    }
    note_text(parser, *note);
}

// The open group is over: if it never got an interval, its numbers wait to
// be listed by another group.
void close_group(Parser& parser) {
    if (parser.group_has_interval) return;
    for (int k = 0; k < group_size(parser); ++k) {
        int16_t n = parser.group_numbers[k];
        if (parser.group_texts != 0) {
            if (parser.text_line[n] == 0) parser.text_line[n] = parser.group_line;
            if (parser.text_line[n] == parser.group_line)
                parser.text_fields[n] |= parser.group_texts;
        } else if (parser.bare_line[n] == 0) {
            parser.bare_line[n] = parser.group_line;
        }
    }
    parser.group_end = parser.group_first;
}

void add_unlisted_note(Parser& parser, int16_t kind, int16_t line, int16_t fields, int number) {
    StartListNote* note = nullptr;
    for (int i = 0; i < parser.notes->count; ++i) {
        StartListNote& old = parser.notes->notes[i];
        if (old.kind == kind && old.line == line && old.field == fields) note = &old;
    }
    if (note == nullptr) note = new_note(parser, kind, line);
    if (note == nullptr) return;
    note->field = fields;
    note->numbers[number / 64] |= uint64_t{1} << (number % 64);
}

// Numbers that a group without an interval named and no group listed.
void note_unlisted(Parser& parser) {
    for (int n = 0; n < participant_slots; ++n) {
        if (race.participants[n].start_time != no_time) continue;
        if (parser.text_line[n] != 0) {
            add_unlisted_note(parser, NOTE_TEXT_UNLISTED, parser.text_line[n],
                              parser.text_fields[n], n);
        } else if (parser.bare_line[n] != 0) {
            add_unlisted_note(parser, NOTE_GROUP_UNLISTED, parser.bare_line[n], 0, n);
        }
    }
}

// By line, in reading order within a line.
void sort_notes(Parser& parser) {
    for (int i = 1; i < parser.notes->count; ++i) {
        StartListNote moving = parser.notes->notes[i];
        int j = i;
        for (; j > 0 && parser.notes->notes[j - 1].line > moving.line; --j)
            parser.notes->notes[j] = parser.notes->notes[j - 1];
        parser.notes->notes[j] = moving;
    }
}

void open_group(Parser& parser) {
    close_group(parser);
    parser.group_first = race.participant_count;
    parser.group_end = race.participant_count;
    parser.group_line = parser.tokens.line;
    parser.group_has_interval = false;
    parser.group_texts = 0;
}

bool add_start_number(Parser& parser, int32_t number) {
    if (number < 0 || number >= participant_slots) return fail(parser, INPUT_ERROR_NUMBER_TOO_BIG);
    for (int k = 0; k < group_size(parser); ++k) {
        if (parser.group_numbers[k] == number)
            return fail(parser, INPUT_ERROR_NUMBER_TWICE, static_cast<int16_t>(number));
    }
    // Distinct numbers 0..99 always fit; the test keeps the table safe anyway.
    if (group_size(parser) >= participant_slots) return fail(parser, INPUT_ERROR_INTERNAL);
    parser.group_numbers[group_size(parser)] = static_cast<int16_t>(number);
    ++parser.group_end;
    return true;
}

bool add_pending_if_number(Parser& parser) {
    return parser.state != PARSE_NUMBER || add_start_number(parser, parser.pending_number);
}

bool takes_attributes(Parser& parser) {
    return parser.state == PARSE_NUMBER || parser.state == PARSE_AFTER_RANGE ||
           parser.state == PARSE_ATTRIBUTES;
}

// Every entrant of the group starts one interval after the one before,
// counted on from the last start in the file.
bool apply_start_interval(Parser& parser) {
    uint32_t step = static_cast<uint32_t>(parser.tokens.value) * 10u;
    for (int k = 0; k < group_size(parser); ++k) {
        int16_t n = parser.group_numbers[k];
        Participant& p = race.participants[n];
        if (p.start_time != no_time) return fail(parser, INPUT_ERROR_START_TWICE, n);
        parser.running_start_time =
            static_cast<int32_t>(static_cast<uint32_t>(parser.running_start_time) + step);
        p.start_time = parser.running_start_time;
    }
    // Only now does the group join the list. It fits: all its numbers are
    // distinct and none was listed before, or a second start time would have
    // stopped us (a listed entrant never reads as "no time": every start time
    // is a sum of multiples of ten modulo 2^32 and so is even, and -1 is odd).
    if (race.participant_count != parser.group_first || parser.group_end > participant_slots)
        return fail(parser, INPUT_ERROR_INTERNAL);
    for (int k = 0; k < group_size(parser); ++k)
        race.view_order[parser.group_first + k] = parser.group_numbers[k];
    race.participant_count = parser.group_end;
    parser.group_has_interval = true;
    return true;
}

bool apply_text(Parser& parser, bool is_name) {
    for (int k = 0; k < group_size(parser); ++k) {
        int16_t n = parser.group_numbers[k];
        Participant& p = race.participants[n];
        char* field = is_name ? p.name : p.category;
        int width = is_name ? name_width : category_width;
        if (field[0] != 0)
            return fail(parser, is_name ? INPUT_ERROR_NAME_TWICE : INPUT_ERROR_CATEGORY_TWICE, n);
        copy_to_field(field, width, parser.tokens.text);
    }
    parser.group_texts |= is_name ? FIELD_NAME : FIELD_CATEGORY;
    note_if_cut(parser, is_name ? FIELD_NAME : FIELD_CATEGORY,
                is_name ? name_width : category_width);
    if (is_name) note_if_group_named(parser);
    weigh_code_pages(parser);
    return true;
}

bool take_number(Parser& parser) {
    if (parser.state == PARSE_NUMBER) {
        if (!add_start_number(parser, parser.pending_number)) return false;
    } else if (parser.state == PARSE_RANGE) {
        if (parser.pending_number > parser.tokens.value)
            return fail(parser, INPUT_ERROR_DESCENDING_RANGE);
        // Wide enough that the loop cannot overflow; a number above 99
        // stops it long before.
        for (int64_t n = parser.pending_number; n <= parser.tokens.value; ++n)
            if (!add_start_number(parser, static_cast<int32_t>(n))) return false;
        parser.state = PARSE_AFTER_RANGE;
        return true;
    }
    parser.pending_number = parser.tokens.value;
    if (parser.state != PARSE_AFTER_COMMA) open_group(parser);
    parser.state = PARSE_NUMBER;
    return true;
}

// Handles one token. False at the end of the file or at the first fault.
bool take_token(Parser& parser) {
    switch (parser.tokens.kind) {
    case TOKEN_ERROR:
        if (parser.fault.code == 0) parser.fault = parser.tokens.error;
        return false;
    case TOKEN_NUMBER: return take_number(parser);
    case TOKEN_RANGE:
        if (parser.state != PARSE_NUMBER) return fail(parser, INPUT_ERROR_UNEXPECTED);
        parser.state = PARSE_RANGE;
        return true;
    case TOKEN_COMMA:
        if (!add_pending_if_number(parser)) return false;
        if (parser.state != PARSE_NUMBER && parser.state != PARSE_AFTER_RANGE)
            return fail(parser, INPUT_ERROR_UNEXPECTED);
        parser.state = PARSE_AFTER_COMMA;
        return true;
    case TOKEN_TIME:
    case TOKEN_NAME:
    case TOKEN_CATEGORY:
        if (!add_pending_if_number(parser)) return false;
        if (!takes_attributes(parser)) return fail(parser, INPUT_ERROR_UNEXPECTED);
        if (parser.tokens.kind == TOKEN_TIME) {
            if (!apply_start_interval(parser)) return false;
        } else {
            if (!apply_text(parser, parser.tokens.kind == TOKEN_NAME)) return false;
        }
        parser.state = PARSE_ATTRIBUTES;
        return true;
    case TOKEN_RACE_NAME:
        if (!add_pending_if_number(parser)) return false;
        if (parser.state == PARSE_RANGE) return fail(parser, INPUT_ERROR_UNEXPECTED);
        if (race.race_name[0] != 0) return fail(parser, INPUT_ERROR_RACE_NAME_TWICE);
        copy_to_field(race.race_name, race_name_width, parser.tokens.text);
        note_if_cut(parser, FIELD_RACE_NAME, race_name_width);
        weigh_code_pages(parser);
        close_group(parser);
        parser.state = PARSE_IDLE;
        return true;
    case TOKEN_END:
        if (add_pending_if_number(parser)) close_group(parser);
        return false;
    default: return fail(parser, INPUT_ERROR_INTERNAL);
    }
}

int16_t read_start_list(InputError& error, StartListNotes& into) {
    error = InputError{};
    into = StartListNotes{};
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    if (file < 0) {
        race.no_start_list = flag_set;
        return START_LIST_MISSING;
    }
    race.no_start_list = 0;
    clear_participants(false);
    Parser parser;
    parser.notes = &into;
    // The encoding takes a first pass over the whole file; the tokens read
    // it again from its start.
    StartListEncoding found = detect_start_list_encoding(parser.tokens, file);
    platform::file_close(file);
    if (found.encoding == START_LIST_UNREAD) {
        error = InputError{INPUT_ERROR_READ_FAILED, found.unread_line, 0};
        return START_LIST_FAULTY;
    }
    into.encoding = found.encoding;
    file = platform::file_open_read("lapo.sls");
    if (file < 0) {
        // Gone or locked away between the two opens: not read to its end.
        error = InputError{INPUT_ERROR_READ_FAILED, 1, 0};
        return START_LIST_FAULTY;
    }
    begin_tokens(parser.tokens, file, found.encoding);
    do {
        next_token(parser.tokens);
    } while (take_token(parser));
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
    note_unlisted(parser);
    note_if_cp1250(parser);
    if (found.foreign_line > 0) {
        StartListNote* note = new_note(parser, NOTE_UTF8_READ_AS_CP852, found.foreign_line);
        if (note != nullptr) note->more = found.foreign_character;
    }
    sort_notes(parser);
    return START_LIST_READ;
}

}  // namespace

int16_t load_start_list(InputError& error) {
    StartListNotes notes;
    return read_start_list(error, notes);
}

int16_t load_start_list_checked(InputError& error, StartListNotes& notes_out) {
    return read_start_list(error, notes_out);
}

bool start_list_file_hash(uint64_t& hash) {
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    if (file < 0) return false;
    hash = fnv_basis;
    uint8_t chunk[512];
    for (;;) {
        size_t got = platform::file_read(file, chunk, sizeof chunk);
        if (got == 0) break;
        hash = fnv_add(hash, chunk, got);
    }
    bool failed = platform::file_failed(file);
    platform::file_close(file);
    return !failed;
}
