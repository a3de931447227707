// Start list tokens. The file comes in a block at a time through a fixed
// buffer, with one character of look-ahead that can be pushed back. A UTF-8
// file is decoded on the way, so that line numbers stay those of the file.
#include "startlist/tokenizer.hpp"

#include "core/cp852.hpp"
#include "startlist/input_errors.hpp"

int16_t token_kind = TOKEN_END;
int32_t token_value = 0;
char token_text[token_text_width + 1] = {};
int16_t current_char = -1;
int32_t token_length = 0;
int32_t error_character = 0;
int16_t utf8_foreign_line = 0;
int32_t utf8_foreign_character = 0;
char head_comment[head_comment_width + 1] = {};

namespace {

constexpr int end_of_file = -1;
constexpr int carriage_return = 13;
constexpr int ctrl_z = 26;  // DOS editors leave it behind the text
constexpr int line_feed = 10;
// What read_char gives for a UTF-8 character that CP852 lacks, and for bytes
// that are no UTF-8: no token begins with either, and a comment skips them.
constexpr int not_in_cp852 = 256;
constexpr int bad_utf8 = 257;
constexpr int no_byte = -2;

// The file being read; begin_tokens starts it anew for each file.
struct TokenizerInput {
    platform::FileHandle source = -1;
    size_t buffer_length = 0;
    size_t buffer_position = 0;
    bool input_ended = false;
    bool read_failed = false;  // the input ended on a read error, not at the end of the file
    bool char_pushed_back = false;
    bool decode_utf8 = false;
    bool at_file_start = true;
    bool past_head = false;  // a token or a second line came: no head comment any more
    int byte_pushed_back = no_byte;
};
TokenizerInput input;
// The block of the file being read; input says how much of it is.
unsigned char buffer[4096];

// The next byte of the file; end_of_file at the physical end, on a read
// error and at a Ctrl-Z, which all end the input for good.
int read_byte() {
    if (input.byte_pushed_back != no_byte) {
        int b = input.byte_pushed_back;
        input.byte_pushed_back = no_byte;
        return b;
    }
    if (input.input_ended) return end_of_file;
    if (input.buffer_position == input.buffer_length) {
        input.buffer_position = 0;
        input.buffer_length = platform::file_read(input.source, buffer, sizeof buffer);
        if (input.buffer_length == 0 || input.buffer_length > sizeof buffer) {
            input.buffer_length = 0;
            input.input_ended = true;
            input.read_failed = platform::file_failed(input.source);
            return end_of_file;
        }
    }
    int b = buffer[input.buffer_position++];
    if (b == ctrl_z) {
        input.input_ended = true;
        return end_of_file;
    }
    return b;
}

// The rest of a UTF-8 character whose first byte is lead: its code point, or
// -1 for bytes that are no UTF-8. A byte that cannot continue the character
// is left for the next read, so a line feed is never lost to a broken one.
int32_t utf8_code_point(int lead) {
    int more = 0;
    int32_t code = 0;
    int32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return -1;
    }
    for (int k = 0; k < more; ++k) {
        int b = read_byte();
        if (b == end_of_file || (b & 0xC0) != 0x80) {
            if (b != end_of_file) input.byte_pushed_back = b;
            return -1;
        }
        code = (code << 6) | (b & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    return code;
}

// The next character of the file, CR dropped; Ctrl-Z, the physical end and
// a read error all end the input for good; the next token tells a read
// error apart.
int read_char() {
    if (input.char_pushed_back) {
        input.char_pushed_back = false;
        return current_char;
    }
    for (;;) {
        int c = read_byte();
        if (c == end_of_file) {
            current_char = end_of_file;
            return end_of_file;
        }
        if (c == carriage_return) continue;
        if (c >= 128 && input.decode_utf8) {
            int32_t code = utf8_code_point(c);
            bool first = input.at_file_start;
            input.at_file_start = false;
            if (code == 0xFEFF && first) continue;  // the byte-order mark
            if (code < 0) {
                error_argument = static_cast<int16_t>(c);
                c = bad_utf8;
            } else {
                int byte = cp852_byte(static_cast<char32_t>(code));
                if (byte == 0) {
                    error_character = code;
                    c = not_in_cp852;
                } else {
                    c = byte;
                }
            }
        }
        input.at_file_start = false;
        current_char = static_cast<int16_t>(c);
        return c;
    }
}

void push_back_char() { input.char_pushed_back = true; }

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
        if (c == end_of_file && input.read_failed) {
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
        if (c == not_in_cp852 || c == bad_utf8) {
            token_kind = TOKEN_ERROR;
            token_value = c == bad_utf8 ? INPUT_ERROR_BAD_UTF8 : INPUT_ERROR_NOT_IN_CP852;
            return;
        }
        if (c == closing) {
            token_text[token_value] = 0;
            token_kind = kind;
            return;
        }
        ++token_length;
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

int16_t detect_start_list_encoding(platform::FileHandle file) {
    begin_tokens(file);
    int b = read_byte();
    if (b == 0xEF) {
        int second = read_byte();
        int third = second == 0xBB ? read_byte() : end_of_file;
        if (third == 0xBF) return START_LIST_UTF8_BOM;
        // EF begins no Latin letter in UTF-8; a read error is the tokens' to find.
        return START_LIST_CP852;
    }
    int lines = 1;
    bool ascii = true;
    bool latin = false;
    utf8_foreign_line = 0;
    utf8_foreign_character = 0;
    int16_t foreign_line = 0;
    int32_t foreign = 0;
    for (; b != end_of_file; b = read_byte()) {
        if (b == line_feed) ++lines;
        if (b < 128) continue;
        ascii = false;
        int32_t code = utf8_code_point(b);
        if (code < 0) return START_LIST_CP852;
        if ((code >= 0xA0 && code <= 0x24F) || (code >= 0x2000 && code <= 0x206F)) {
            latin = true;
        } else if (foreign_line == 0) {
            foreign_line = static_cast<int16_t>(lines);
            foreign = code;
        }
    }
    if (input.read_failed) {
        line_number = static_cast<int16_t>(lines);
        return START_LIST_UNREAD;
    }
    if (ascii) return START_LIST_ASCII;
    if (foreign_line == 0) return START_LIST_UTF8;
    // UTF-8 throughout, Czech letters and an emoji, say: most likely UTF-8
    // that the rule keeps CP852, which the check should say.
    if (latin) {
        utf8_foreign_line = foreign_line;
        utf8_foreign_character = foreign;
    }
    return START_LIST_CP852;
}

void begin_tokens(platform::FileHandle file, int16_t encoding) {
    input.source = file;
    input.decode_utf8 = encoding == START_LIST_UTF8 || encoding == START_LIST_UTF8_BOM;
    input.at_file_start = true;
    input.byte_pushed_back = no_byte;
    input.buffer_length = 0;
    input.buffer_position = 0;
    input.input_ended = false;
    input.read_failed = false;
    input.char_pushed_back = false;
    input.past_head = false;
    head_comment[0] = 0;
    current_char = 0;
}

void next_token() {
    token_value = 0;
    token_length = 0;
    if (input.input_ended && !input.char_pushed_back && input.byte_pushed_back == no_byte) {
        if (input.read_failed) {
            error_token(INPUT_ERROR_READ_FAILED);
        } else {
            token_kind = TOKEN_END;
        }
        return;
    }
    int c = read_char();
    for (;;) {
        while (c == ';') {
            bool head = !input.past_head && line_number == 1;
            int kept = 0;
            c = read_char();
            while (c != line_feed && c != end_of_file) {
                if (head && kept < head_comment_width)
                    head_comment[kept++] = static_cast<char>(c < 256 ? c : '?');
                c = read_char();
            }
            if (head) head_comment[kept] = 0;
            input.past_head = true;
        }
        if (c == line_feed) ++line_number;
        if (c != ' ' && c != '\t' && c != line_feed) break;
        c = read_char();
    }
    input.past_head = true;
    switch (c) {
    case end_of_file:
        // A list read only in part must not start a race as if it were whole.
        if (input.read_failed) {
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
    if (c == not_in_cp852) {
        error_token(INPUT_ERROR_NOT_IN_CP852);
        return;
    }
    if (c == bad_utf8) {
        error_token(INPUT_ERROR_BAD_UTF8);
        return;
    }
    error_argument = static_cast<int16_t>(c);
    error_token(INPUT_ERROR_UNKNOWN_CHARACTER);
}

void tokenizer_reset() {
    input = TokenizerInput{};
    token_kind = TOKEN_END;
    token_value = 0;
    token_text[0] = 0;
    current_char = -1;
    token_length = 0;
    error_character = 0;
    utf8_foreign_line = 0;
    utf8_foreign_character = 0;
    head_comment[0] = 0;
}
