// Start list tokens. The file comes in a block at a time through a fixed
// buffer, with one character of look-ahead that can be pushed back.
#include "startlist/tokenizer.hpp"

#include "startlist/input_errors.hpp"

int16_t token_kind = TOKEN_END;
int32_t token_value = 0;
char token_text[token_text_width + 1] = {};
int16_t current_char = -1;

namespace {

constexpr int end_of_file = -1;
constexpr int carriage_return = 13;
constexpr int ctrl_z = 26;  // DOS editors leave it behind the text
constexpr int line_feed = 10;

platform::FileHandle source = -1;
unsigned char buffer[4096];
size_t buffer_length = 0;
size_t buffer_position = 0;
bool input_ended = false;
bool read_failed = false;  // the input ended on a read error, not at the end of the file
bool char_pushed_back = false;

// The next character of the file, CR dropped; Ctrl-Z, the physical end and
// a read error all end the input for good; the next token tells a read
// error apart.
int read_char() {
    if (char_pushed_back) {
        char_pushed_back = false;
        return current_char;
    }
    for (;;) {
        if (input_ended) {
            current_char = end_of_file;
            return end_of_file;
        }
        if (buffer_position == buffer_length) {
            buffer_position = 0;
            buffer_length = platform::file_read(source, buffer, sizeof buffer);
            if (buffer_length == 0 || buffer_length > sizeof buffer) {
                buffer_length = 0;
                input_ended = true;
                read_failed = platform::file_failed(source);
                continue;
            }
        }
        int c = buffer[buffer_position++];
        if (c == carriage_return) continue;
        if (c == ctrl_z) {
            input_ended = true;
            continue;
        }
        current_char = static_cast<int16_t>(c);
        return c;
    }
}

void push_back_char() { char_pushed_back = true; }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Accumulates a run of digits starting with c. The value wraps modulo 2^32
// like the 32-bit register it ends up in; nothing reports the overflow.
int32_t read_digits(int c) {
    uint32_t value = 0;
    while (is_digit(c)) {
        value = value * 10u + static_cast<uint32_t>(c - '0');
        c = read_char();
    }
    push_back_char();
    return static_cast<int32_t>(value);
}

void read_string(int closing, int16_t kind) {
    for (;;) {
        int c = read_char();
        if (c == end_of_file && read_failed) {
            token_kind = TOKEN_ERROR;
            token_value = INPUT_ERROR_READ_FAILED;
            return;
        }
        if (c == line_feed || c == end_of_file) {
            // The line feed is not counted: the message names the line where
            // the text began.
            token_kind = TOKEN_ERROR;
            token_value = INPUT_ERROR_UNTERMINATED_TEXT;
            return;
        }
        if (c == closing) {
            token_text[token_value] = 0;
            token_kind = kind;
            return;
        }
        if (token_value < token_text_width) {
            token_text[token_value] = static_cast<char>(c);
            ++token_value;
        }
    }
}

void error_token(int16_t code) {
    token_kind = TOKEN_ERROR;
    token_value = code;
}

}  // namespace

void begin_tokens(platform::FileHandle file) {
    source = file;
    buffer_length = 0;
    buffer_position = 0;
    input_ended = false;
    read_failed = false;
    char_pushed_back = false;
    current_char = 0;
}

void next_token() {
    token_value = 0;
    if (input_ended && !char_pushed_back) {
        if (read_failed) {
            error_token(INPUT_ERROR_READ_FAILED);
        } else {
            token_kind = TOKEN_END;
        }
        return;
    }
    int c = read_char();
    for (;;) {
        while (c == ';') {
            while (c != line_feed && c != end_of_file) c = read_char();
        }
        if (c == line_feed) ++line_number;
        if (c != ' ' && c != '\t' && c != line_feed) break;
        c = read_char();
    }
    switch (c) {
    case end_of_file:
        // A list read only in part must not start a race as if it were whole.
        if (read_failed) {
            error_token(INPUT_ERROR_READ_FAILED);
        } else {
            token_kind = TOKEN_END;
        }
        return;
    case '+':
        c = read_char();
        if (!is_digit(c)) {
            error_token(INPUT_ERROR_NO_INTERVAL);
            return;
        }
        token_value = read_digits(c);
        token_kind = TOKEN_TIME;
        return;
    case ',': token_kind = TOKEN_COMMA; return;
    case '.':
        if (read_char() == '.') {
            token_kind = TOKEN_RANGE;
        } else {
            error_token(INPUT_ERROR_SINGLE_DOT);
        }
        return;
    case '"': read_string('"', TOKEN_NAME); return;
    case '\'': read_string('\'', TOKEN_CATEGORY); return;
    case '<': read_string('>', TOKEN_RACE_NAME); return;
    default: break;
    }
    if (is_digit(c)) {
        token_value = read_digits(c);
        token_kind = TOKEN_NUMBER;
        return;
    }
    error_argument = static_cast<int16_t>(c);
    error_token(INPUT_ERROR_UNKNOWN_CHARACTER);
}
