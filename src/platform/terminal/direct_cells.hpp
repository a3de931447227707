// The few cells of an update that changed, sent straight to the terminal
// with the shortest moves it has, instead of through a curses update: the
// lap clock's tenths and the countdown strips change a few cells ten times
// a second, and a slow serial line must carry them easily.
#pragma once

#include <curses.h>

namespace terminal {

// The attributes and colour pair a cell is drawn in.
struct CellLook {
    attr_t attributes = 0;
    short pair = 0;
    bool operator==(const CellLook&) const = default;
};

// The text and look of a cell of stdscr as curses holds it; false off the
// screen.
bool read_cell_text(int line, int column, wchar_t (&text)[CCHARW_MAX + 1], CellLook& look);

// The columns written on each line since the last update, from the first
// to the last (0 where none was).
struct WrittenCells {
    static constexpr int most_lines = 64;
    static constexpr int few_cells = 48;  // more changed cells go through curses
    bool any = false;
    bool beyond = false;  // on a line past most_lines
    short first[most_lines] = {};
    short last[most_lines] = {};
};

void note_written(WrittenCells& written, int column, int line);
void forget_written(WrittenCells& written);

// Where the terminal's own cursor is while it is hidden: a direct update
// leaves it after its last cell, and curses, which believes it where its
// own last update left it, must be told before its next one.
struct HiddenCursor {
    bool known = false;
    int line = 0;
    int column = 0;
};

// Sends the cells among those written that differ from what the terminal
// shows, and tells curses. Without hidden the terminal's cursor ends where
// it was; with it, the cursor moves from and ends at the place it holds.
// False when the update is no few cells or the terminal lacks the means:
// then nothing was sent and curses must do the update.
bool send_direct_cells(const WrittenCells& written, HiddenCursor* hidden);

// Moves the terminal's cursor to a cell; false when it has no cursor
// address.
bool send_cursor_to(int line, int column);

// curses has updated the terminal itself and left it in a look of its own.
void forget_terminal_look();

}  // namespace terminal
