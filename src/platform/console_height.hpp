// How many lines of the terminal the screen uses: the operator's choice of
// 25 or 43/50 lines against what the terminal really has. Shared by both
// console backends, so that the tests run the same rules as the terminal.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace platform {

inline constexpr int min_screen_lines = 25;
inline constexpr int answer_wait_ms = 200;  // for a terminal asked to grow

struct ConsoleHeight {
    bool tall_wanted = true;  // a start-up takes all the lines there are
    int rows = 25;
    bool waiting = false;  // a tall switch waits for the terminal to grow
    int64_t deadline_ms = 0;
    int lines_now = 25;  // the terminal's size
    int columns_now = 80;
};

// The largest of 50, 43 and 25 the terminal has; never more lines than it has
// but 25, which a too small terminal does not show at all.
inline int rows_that_fit(int term_lines, bool tall) {
    if (tall && term_lines >= 50) return 50;
    if (tall && term_lines >= 43) return 43;
    return 25;
}

inline bool too_small(const ConsoleHeight& height) {
    return height.lines_now < min_screen_lines || height.columns_now < screen_columns;
}

inline void height_start(ConsoleHeight& height, int term_lines, int term_columns) {
    height = ConsoleHeight{};
    height.lines_now = term_lines;
    height.columns_now = term_columns;
    height.rows = rows_that_fit(term_lines, true);
}

// The switch to mode, at the terminal's size now. A tall switch the terminal
// cannot give waits until it has grown or the wait is over (the caller asks
// it to grow); the screen stays at 25 lines meanwhile.
inline void height_set_mode(ConsoleHeight& height, int mode, int term_lines, int term_columns,
                            int64_t now_ms) {
    height.lines_now = term_lines;
    height.columns_now = term_columns;
    height.tall_wanted = mode == text_mode_tall;
    height.rows = rows_that_fit(term_lines, height.tall_wanted);
    height.waiting = height.tall_wanted && height.rows == 25;
    height.deadline_ms = now_ms + answer_wait_ms;
}

// The terminal's size now; what changed for the program.
inline int height_follow(ConsoleHeight& height, int term_lines, int term_columns, int64_t now_ms) {
    bool changed = term_lines != height.lines_now || term_columns != height.columns_now;
    height.lines_now = term_lines;
    height.columns_now = term_columns;
    if (height.waiting) {
        if (rows_that_fit(term_lines, true) == 25 && now_ms - height.deadline_ms < 0)
            return changed ? console_resized : console_steady;
        height.waiting = false;
        height.rows = rows_that_fit(term_lines, true);
        return console_mode_set;
    }
    if (!changed) return console_steady;
    height.rows = rows_that_fit(term_lines, height.tall_wanted);
    return console_resized;
}

// The notice of a too small terminal, broken between words to fit its width:
// put(column, line, character) for every character shown.
template <typename Put>
void place_notice(const char* text, int term_columns, int term_lines, Put put) {
    int column = 1;
    int line = 1;
    const char* p = text;
    while (*p != 0 && line <= term_lines) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        int length = 0;
        while (p[length] != 0 && p[length] != ' ') ++length;
        if (column > 1 && column + length > term_columns) {
            column = 1;
            ++line;
        } else if (column > 1) {
            ++column;  // the blank between words
        }
        for (int i = 0; i < length && line <= term_lines; ++i) {
            if (column > term_columns) {
                column = 1;
                ++line;
                if (line > term_lines) break;
            }
            put(column, line, p[i]);
            ++column;
        }
        p += length;
    }
}

}  // namespace platform
