// Start list tokens. The file comes in a block at a time through the
// reader's buffer, with one character of look-ahead that can be pushed back.
// A UTF-8 file is decoded on the way, so that line numbers stay those of the
// file.
#include "startlist/tokenizer.hpp"

#include "core/cp852.hpp"

namespace {

constexpr int end_of_file = -1;
constexpr int carriage_return = 13;
constexpr int ctrl_z = 26;  // DOS editors leave it behind the text
constexpr int line_feed = 10;
// What read_char gives for a UTF-8 character that CP852 lacks, and for bytes
// that are no UTF-8: no token begins with either, and a comment skips them.
constexpr int not_in_cp852 = 256;
constexpr int bad_utf8 = 257;

// The next byte of the file; end_of_file at the physical end, on a read
// error and at a Ctrl-Z, which all end the input for good.
int read_byte(TokenReader& r) {
    if (r.byte_pushed_back) {
        r.byte_pushed_back = false;
        return r.pushed_byte;
    }
    if (r.input_ended) return end_of_file;
    if (r.buffer_position == r.buffer_length) {
        r.buffer_position = 0;
        r.buffer_length = platform::file_read(r.source, r.buffer, sizeof r.buffer);
        if (r.buffer_length == 0 || r.buffer_length > sizeof r.buffer) {
            r.buffer_length = 0;
            r.input_ended = true;
            r.read_failed = platform::file_failed(r.source);
            return end_of_file;
        }
    }
    int b = r.buffer[r.buffer_position++];
    if (b == ctrl_z) {
        r.input_ended = true;
        return end_of_file;
    }
    return b;
}

// The rest of a UTF-8 character whose first byte is lead: its code point, or
// -1 for bytes that are no UTF-8. A byte that cannot continue the character
// is left for the next read, so a line feed is never lost to a broken one.
int32_t utf8_code_point(TokenReader& r, int lead) {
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
        int b = read_byte(r);
        if (b == end_of_file || (b & 0xC0) != 0x80) {
            if (b != end_of_file) {
                r.byte_pushed_back = true;
                r.pushed_byte = b;
            }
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
int read_char(TokenReader& r) {
    if (r.char_pushed_back) {
        r.char_pushed_back = false;
        return r.current_char;
    }
    for (;;) {
        int c = read_byte(r);
        if (c == end_of_file) {
            r.current_char = end_of_file;
            return end_of_file;
        }
        if (c == carriage_return) continue;
        if (c >= 128 && r.decode_utf8) {
            int32_t code = utf8_code_point(r, c);
            bool first = r.at_file_start;
            r.at_file_start = false;
            if (code == 0xFEFF && first) continue;  // the byte-order mark
            if (code < 0) {
                r.bad_byte = static_cast<int16_t>(c);
                c = bad_utf8;
            } else {
                int byte = cp852_byte(static_cast<char32_t>(code));
                if (byte == 0) {
                    r.foreign_character = code;
                    c = not_in_cp852;
                } else {
                    c = byte;
                }
            }
        }
        r.at_file_start = false;
        r.current_char = static_cast<int16_t>(c);
        return c;
    }
}

void push_back_char(TokenReader& r) { r.char_pushed_back = true; }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Accumulates a run of digits starting with c. The value wraps modulo 2^32
// like the 32-bit register it ends up in; nothing reports the overflow.
int32_t read_digits(TokenReader& r, int c) {
    uint32_t value = 0;
    while (is_digit(c)) {
        value = value * 10u + static_cast<uint32_t>(c - '0');
        c = read_char(r);
    }
    push_back_char(r);
    return static_cast<int32_t>(value);
}

// An error token: the fault on the token's line, with what it names.
void error_token(TokenReader& r, int16_t code, int16_t argument = 0) {
    r.kind = TOKEN_ERROR;
    r.error = InputError{code, r.line, argument, 0};
    if (code == INPUT_ERROR_NOT_IN_CP852) r.error.character = r.foreign_character;
}

// The character that stopped a token: one CP852 lacks, or bytes that are
// no UTF-8.
void undecoded_token(TokenReader& r, int c) {
    if (c == bad_utf8) {
        error_token(r, INPUT_ERROR_BAD_UTF8, r.bad_byte);
    } else {
        error_token(r, INPUT_ERROR_NOT_IN_CP852);
    }
}

void read_string(TokenReader& r, int closing, int16_t kind) {
    for (;;) {
        int c = read_char(r);
        if (c == end_of_file && r.read_failed) {
            error_token(r, INPUT_ERROR_READ_FAILED);
            return;
        }
        if (c == line_feed || c == end_of_file) {
            // The line feed is not counted: the message names the line where
            // the text began.
            error_token(r, INPUT_ERROR_UNTERMINATED_TEXT);
            return;
        }
        if (c == not_in_cp852 || c == bad_utf8) {
            undecoded_token(r, c);
            return;
        }
        if (c == closing) {
            r.text[r.value] = 0;
            r.kind = kind;
            return;
        }
        ++r.length;
        if (r.value < token_text_width) {
            r.text[r.value] = static_cast<char>(c);
            ++r.value;
        }
    }
}

// The end of the input: a list read only in part must not start a race as
// if it were whole.
void end_token(TokenReader& r) {
    if (r.read_failed) {
        error_token(r, INPUT_ERROR_READ_FAILED);
    } else {
        r.kind = TOKEN_END;
    }
}

}  // namespace

StartListEncoding detect_start_list_encoding(TokenReader& reader, platform::FileHandle file) {
    StartListEncoding found;
    begin_tokens(reader, file);
    int b = read_byte(reader);
    if (b == 0xEF) {
        int second = read_byte(reader);
        int third = second == 0xBB ? read_byte(reader) : end_of_file;
        if (third == 0xBF) found.encoding = START_LIST_UTF8_BOM;
        // EF begins no Latin letter in UTF-8; a read error is the tokens' to find.
        return found;
    }
    int lines = 1;
    bool ascii = true;
    bool latin = false;
    int16_t foreign_line = 0;
    int32_t foreign = 0;
    for (; b != end_of_file; b = read_byte(reader)) {
        if (b == line_feed) ++lines;
        if (b < 128) continue;
        ascii = false;
        int32_t code = utf8_code_point(reader, b);
        if (code < 0) return found;
        if ((code >= 0xA0 && code <= 0x24F) || (code >= 0x2000 && code <= 0x206F)) {
            latin = true;
        } else if (foreign_line == 0) {
            foreign_line = static_cast<int16_t>(lines);
            foreign = code;
        }
    }
    if (reader.read_failed) {
        found.encoding = START_LIST_UNREAD;
        found.unread_line = static_cast<int16_t>(lines);
    } else if (ascii) {
        found.encoding = START_LIST_ASCII;
    } else if (foreign_line == 0) {
        found.encoding = START_LIST_UTF8;
    } else if (latin) {
        // UTF-8 throughout, Czech letters and an emoji, say: most likely
        // UTF-8 that the rule keeps CP852, which the check should say.
        found.foreign_line = foreign_line;
        found.foreign_character = foreign;
    }
    return found;
}

void begin_tokens(TokenReader& reader, platform::FileHandle file, int16_t encoding) {
    reader = TokenReader{};
    reader.source = file;
    reader.decode_utf8 = encoding == START_LIST_UTF8 || encoding == START_LIST_UTF8_BOM;
    reader.current_char = 0;
}

int16_t next_token(TokenReader& reader) {
    TokenReader& r = reader;
    r.value = 0;
    r.length = 0;
    if (r.input_ended && !r.char_pushed_back && !r.byte_pushed_back) {
        end_token(r);
        return r.kind;
    }
    int c = read_char(r);
    for (;;) {
        while (c == ';') {
            bool head = !r.past_head && r.line == 1;
            int kept = 0;
            c = read_char(r);
            while (c != line_feed && c != end_of_file) {
                if (head && kept < head_comment_width)
                    r.head_comment[kept++] = static_cast<char>(c < 256 ? c : '?');
                c = read_char(r);
            }
            if (head) r.head_comment[kept] = 0;
            r.past_head = true;
        }
        if (c == line_feed) ++r.line;
        if (c != ' ' && c != '\t' && c != line_feed) break;
        c = read_char(r);
    }
    r.past_head = true;
    switch (c) {
    case end_of_file: end_token(r); return r.kind;
    case '+':
        c = read_char(r);
        if (!is_digit(c)) {
            error_token(r, INPUT_ERROR_NO_INTERVAL);
            return r.kind;
        }
        r.value = read_digits(r, c);
        r.kind = TOKEN_TIME;
        return r.kind;
    case ',': r.kind = TOKEN_COMMA; return r.kind;
    case '.':
        if (read_char(r) == '.') {
            r.kind = TOKEN_RANGE;
        } else {
            error_token(r, INPUT_ERROR_SINGLE_DOT);
        }
        return r.kind;
    case '"': read_string(r, '"', TOKEN_NAME); return r.kind;
    case '\'': read_string(r, '\'', TOKEN_CATEGORY); return r.kind;
    case '<': read_string(r, '>', TOKEN_RACE_NAME); return r.kind;
    default: break;
    }
    if (is_digit(c)) {
        r.value = read_digits(r, c);
        r.kind = TOKEN_NUMBER;
    } else if (c == not_in_cp852 || c == bad_utf8) {
        undecoded_token(r, c);
    } else {
        error_token(r, INPUT_ERROR_UNKNOWN_CHARACTER, static_cast<int16_t>(c));
    }
    return r.kind;
}
