// The few cells of an update that changed, sent straight to the terminal.
// curses would move there and back, set the colours and reset them at the
// end of every update, about 50 bytes for the lap clock's tenths digit;
// this sets the colours once and moves from where the terminal's hidden
// cursor is: a backspace and the digit, 2 bytes (saving the cursor, moving
// and restoring it, where the terminal's own must stay in place: 12). Cells of several looks go one look after the
// other, and each move is the shortest the terminal offers: the countdown
// strips growing on ten rows at once cost a move up and a character a row.
// curses is told what the terminal now shows, so that its next update
// starts from the truth.
#include "platform/terminal/direct_cells.hpp"

#include <curses.h>
#include <errno.h>
#include <term.h>
#include <unistd.h>
#include <wchar.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>

#include "platform/terminal/terminal_shared.hpp"

namespace {

using terminal::CellLook;
using terminal::read_cell_text;

constexpr int few_cells = terminal::WrittenCells::few_cells;

// The moves and cells are planned first, without the colours; what goes to
// the terminal is the plan with the colours put in, each change of look a
// few dozen bytes at most.
constexpr size_t plan_limit = 8192;
struct Buffer {
    char bytes[plan_limit + size_t{256} * (few_cells + 2)];
    size_t length = 0;
    size_t limit = 0;
    bool full = false;
};
Buffer plan;
Buffer scratch;  // where a move is tried out to learn its length
Buffer output;
Buffer* output_to = &plan;

void start(Buffer& buffer, size_t limit) {
    buffer.length = 0;
    buffer.limit = limit;
    buffer.full = false;
    output_to = &buffer;
}

int output_byte(int byte) {
    Buffer& buffer = *output_to;
    if (buffer.length >= buffer.limit) {
        buffer.full = true;
        return byte;
    }
    buffer.bytes[buffer.length++] = static_cast<char>(byte);
    return byte;
}

int discard_byte(int byte) { return byte; }

// Through tputs, which drops the padding some entries carry (vt100's
// cup ends in $<5>), as curses itself would.
void output_capability(const char* text) { tputs(text, 1, output_byte); }

// The terminal's cursor motions; nullptr where it lacks one.
struct Motions {
    const char* cup;   // row and column
    const char* hpa;   // column on the same row
    const char* vpa;   // row in the same column
    const char* cuu1;  // one row up
    const char* cub1;  // one column back
    const char* cuu;   // rows up
    const char* cud;   // rows down
    const char* cub;   // columns back
    const char* cuf;   // columns forward
};

const char* capability_text(const char* name) {
    const char* text = tigetstr(const_cast<char*>(name));
    return terminal::terminfo_has(text) ? text : nullptr;
}

Motions terminal_motions() {
    return {capability_text("cup"), capability_text("hpa"), capability_text("vpa"),
            capability_text("cuu1"), capability_text("cub1"), capability_text("cuu"),
            capability_text("cud"), capability_text("cub"), capability_text("cuf")};
}

// Where the terminal's cursor is while the cells go out; after a cell in
// the last column it depends on the terminal's margins, so it is unknown.
struct Place {
    bool known = false;
    int line = 0;
    int column = 0;
};

// The bytes of the cell as stdscr holds it, its look, and whether it fills
// one column: only such cells are sent here.
bool cell_bytes(int line, int column, char* bytes, size_t& length, CellLook& look) {
    wchar_t text[CCHARW_MAX + 1] = {};
    if (!read_cell_text(line, column, text, look)) return false;
    if (text[0] == 0 || wcwidth(text[0]) != 1) return false;
    std::mbstate_t state{};
    length = 0;
    for (int k = 0; text[k] != 0; ++k) {
        size_t n = wcrtomb(bytes + length, text[k], &state);
        if (n == static_cast<size_t>(-1)) return false;
        length += n;
    }
    return true;
}

bool same_cell(const cchar_t& a, const cchar_t& b) {
    wchar_t text_a[CCHARW_MAX + 1] = {};
    wchar_t text_b[CCHARW_MAX + 1] = {};
    attr_t attributes_a = 0;
    attr_t attributes_b = 0;
    short pair_a = 0;
    short pair_b = 0;
    getcchar(&a, text_a, &attributes_a, &pair_a, nullptr);
    getcchar(&b, text_b, &attributes_b, &pair_b, nullptr);
    return attributes_a == attributes_b && pair_a == pair_b && wcscmp(text_a, text_b) == 0;
}

// One way of moving the cursor, built up part by part.
struct Way {
    char bytes[64] = {};
    size_t length = 0;
    bool possible = true;
};

void add_bytes(Way& way, const char* bytes, size_t length) {
    if (!way.possible || way.length + length > sizeof way.bytes) {
        way.possible = false;
        return;
    }
    std::memcpy(way.bytes + way.length, bytes, length);
    way.length += length;
}

// A motion as the terminal gets it (through tputs, into the scratch buffer).
void add_motion(Way& way, const char* text) {
    if (text == nullptr) {
        way.possible = false;
        return;
    }
    Buffer* planning = output_to;
    start(scratch, sizeof scratch.bytes);
    output_capability(text);
    output_to = planning;
    if (scratch.full) way.possible = false;
    add_bytes(way, scratch.bytes, scratch.length);
}

// Formatted right before it is added: tiparm's result lives only until its
// next call.
void add_counted(Way& way, const char* motion, int count) {
    add_motion(way, motion == nullptr ? nullptr : tiparm(motion, count));
}

enum class Vertical { stay, up_one, rows_up, rows_down, to_row };
enum class Horizontal { stay, back_steps, to_column, columns_back, columns_forward, rewrite };

// The shortest way from `from` to the cell at line, column, out to the
// output. Writing up to four cells of the look in use again counts as a way.
bool move_to(const Motions& motions, const Place& from, int line, int column,
             const CellLook& in_use) {
    if (from.known && from.line == line && from.column == column) return true;
    Way best;
    add_motion(best, motions.cup == nullptr ? nullptr : tiparm(motions.cup, line - 1, column - 1));
    if (from.known) {
        int up = from.line - line;
        int back = from.column - column;
        for (Vertical vertical : {Vertical::stay, Vertical::up_one, Vertical::rows_up,
                                  Vertical::rows_down, Vertical::to_row}) {
            if ((vertical == Vertical::stay) != (up == 0)) continue;
            if (vertical == Vertical::up_one && up != 1) continue;
            if (vertical == Vertical::rows_up && up <= 0) continue;
            if (vertical == Vertical::rows_down && up >= 0) continue;
            for (Horizontal horizontal :
                 {Horizontal::stay, Horizontal::back_steps, Horizontal::to_column,
                  Horizontal::columns_back, Horizontal::columns_forward, Horizontal::rewrite}) {
                if ((horizontal == Horizontal::stay) != (back == 0)) continue;
                if (horizontal == Horizontal::back_steps && (back <= 0 || back > 4)) continue;
                if (horizontal == Horizontal::columns_back && back <= 0) continue;
                if (horizontal == Horizontal::columns_forward && back >= 0) continue;
                if (horizontal == Horizontal::rewrite && (up != 0 || back >= 0 || back < -4))
                    continue;
                Way way;
                switch (vertical) {
                case Vertical::stay: break;
                case Vertical::up_one: add_motion(way, motions.cuu1); break;
                case Vertical::rows_up: add_counted(way, motions.cuu, up); break;
                case Vertical::rows_down: add_counted(way, motions.cud, -up); break;
                case Vertical::to_row: add_counted(way, motions.vpa, line - 1); break;
                }
                switch (horizontal) {
                case Horizontal::stay: break;
                case Horizontal::back_steps:
                    for (int i = 0; i < back; ++i) add_motion(way, motions.cub1);
                    break;
                case Horizontal::to_column: add_counted(way, motions.hpa, column - 1); break;
                case Horizontal::columns_back: add_counted(way, motions.cub, back); break;
                case Horizontal::columns_forward: add_counted(way, motions.cuf, -back); break;
                case Horizontal::rewrite:
                    for (int c = from.column; c < column && way.possible; ++c) {
                        char bytes[MB_LEN_MAX * (CCHARW_MAX + 1)] = {};
                        size_t length = 0;
                        CellLook look;
                        way.possible = cell_bytes(line, c, bytes, length, look) &&
                                       look == in_use;
                        add_bytes(way, bytes, length);
                    }
                    break;
                }
                if (way.possible && (!best.possible || way.length < best.length)) best = way;
            }
        }
    }
    if (!best.possible) return false;
    for (size_t i = 0; i < best.length; ++i) output_byte(static_cast<unsigned char>(best.bytes[i]));
    return !plan.full;
}

struct Change {
    short line;
    short column;
    CellLook look;
};

// Sends the cells in the order given, moving between them; `place` follows
// the cursor. Returns false where a cell cannot be sent this way.
bool send_cells(const Motions& motions, const Change* cells, int count, const CellLook& in_use,
                Place& place) {
    for (int i = 0; i < count; ++i) {
        if (!move_to(motions, place, cells[i].line, cells[i].column, in_use)) return false;
        char bytes[MB_LEN_MAX * (CCHARW_MAX + 1)] = {};
        size_t length = 0;
        CellLook look;
        if (!cell_bytes(cells[i].line, cells[i].column, bytes, length, look)) return false;
        for (size_t k = 0; k < length; ++k) output_byte(static_cast<unsigned char>(bytes[k]));
        place.known = cells[i].column < COLS;
        place.line = cells[i].line;
        place.column = cells[i].column + 1;
    }
    return !plan.full;
}

// The cells of one look by rows, top down or bottom up, left to right in
// a row: whichever costs fewer bytes from where the cursor is.
void order_rows(Change* cells, int count, bool bottom_up) {
    for (int i = 1; i < count; ++i) {
        Change cell = cells[i];
        int j = i;
        auto before = [&](const Change& a, const Change& b) {
            if (a.line != b.line) return bottom_up ? a.line > b.line : a.line < b.line;
            return a.column < b.column;
        };
        while (j > 0 && before(cell, cells[j - 1])) {
            cells[j] = cells[j - 1];
            --j;
        }
        cells[j] = cell;
    }
}

// Writes the output buffer to the terminal. A resize signal may cut a write
// short: curses already counts the cells as sent, so the rest must go too.
void write_output() {
    size_t sent = 0;
    while (sent < output.length) {
        ssize_t n = write(STDOUT_FILENO, output.bytes + sent, output.length - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

// The look this path last left the terminal in, so that the colours need
// not change before its cells.
CellLook terminal_look{};
bool terminal_look_known = false;

}  // namespace

namespace terminal {

void note_written(WrittenCells& written, int column, int line) {
    if (line < 1 || line > WrittenCells::most_lines) {
        written.beyond = true;
        return;
    }
    short& first = written.first[line - 1];
    short& last = written.last[line - 1];
    if (first == 0 || column < first) first = static_cast<short>(column);
    if (column > last) last = static_cast<short>(column);
    written.any = true;
}

void forget_written(WrittenCells& written) {
    if (written.any) {
        std::memset(written.first, 0, sizeof written.first);
        std::memset(written.last, 0, sizeof written.last);
    }
    written.any = false;
    written.beyond = false;
}

void forget_terminal_look() { terminal_look_known = false; }

bool send_direct_cells(const WrittenCells& written, HiddenCursor* hidden) {
    if (written.beyond || is_cleared(curscr) || is_cleared(stdscr)) return false;
    const char* save = capability_text("sc");
    const char* restore = capability_text("rc");
    Motions motions = terminal_motions();
    if (save == nullptr || restore == nullptr || motions.cup == nullptr) return false;
    bool dec_restore = std::strcmp(save, "\0337") == 0 && std::strcmp(restore, "\0338") == 0;
    // Moving with colours set garbles some terminals; curses knows their ways.
    if (tigetflag(const_cast<char*>("msgr")) <= 0) return false;

    // The cells that differ from what the terminal shows.
    Change changes[few_cells];
    int count = 0;
    for (int line = 1; line <= WrittenCells::most_lines; ++line) {
        int first = written.first[line - 1];
        int last = written.last[line - 1];
        for (int column = first; first != 0 && column <= last; ++column) {
            cchar_t wanted;
            cchar_t shown;
            if (mvwin_wch(stdscr, line - 1, column - 1, &wanted) == ERR ||
                mvwin_wch(curscr, line - 1, column - 1, &shown) == ERR)
                return false;
            if (same_cell(wanted, shown)) continue;
            // The bottom right cell would scroll the screen; curses inserts it.
            if (line == LINES && column == COLS) return false;
            char bytes[MB_LEN_MAX * (CCHARW_MAX + 1)] = {};
            size_t length = 0;
            CellLook look;
            if (count == few_cells || !cell_bytes(line, column, bytes, length, look))
                return false;
            changes[count++] = Change{static_cast<short>(line), static_cast<short>(column), look};
        }
    }
    if (count == 0) return true;

    // The looks in the order they go out. The one the terminal is in is
    // kept (if no cell has it, the first cell's look is set before the
    // save): its cells go first where the restore brings back the colours,
    // else last.
    CellLook looks[few_cells];
    int look_count = 0;
    for (int i = 0; i < count; ++i) {
        bool known = false;
        for (int k = 0; k < look_count && !known; ++k) known = looks[k] == changes[i].look;
        if (!known) looks[look_count++] = changes[i].look;
    }
    int kept = 0;
    for (int k = 0; k < look_count; ++k)
        if (terminal_look_known && looks[k] == terminal_look) kept = k;
    CellLook final_look = looks[kept];
    // Without a restore the colours stay as the last cells leave them.
    int place_of_kept = dec_restore || hidden != nullptr ? 0 : look_count - 1;
    looks[kept] = looks[place_of_kept];
    looks[place_of_kept] = final_look;

    // The plan first, so that nothing is told to curses of an update that
    // cannot go out: the colours go in only when the terminal gets them.
    int switch_count = 0;
    size_t switch_at[few_cells] = {};
    CellLook switch_to[few_cells];
    start(plan, plan_limit);
    Place place;
    if (hidden != nullptr) place = Place{hidden->known, hidden->line, hidden->column};
    CellLook in_use = final_look;
    for (int k = 0; k < look_count; ++k) {
        Change group[few_cells];
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (changes[i].look == looks[k]) group[n++] = changes[i];
        if (in_use != looks[k]) {
            switch_at[switch_count] = plan.length;
            switch_to[switch_count++] = looks[k];
            in_use = looks[k];
        }
        // Both orders tried, the shorter kept.
        size_t start = plan.length;
        Place from = place;
        order_rows(group, n, false);
        if (!send_cells(motions, group, n, in_use, place)) return false;
        size_t top_down = plan.length - start;
        plan.length = start;
        Place bottom_place = from;
        order_rows(group, n, true);
        if (!send_cells(motions, group, n, in_use, bottom_place)) return false;
        if (plan.length - start > top_down) {
            plan.length = start;
            place = from;
            order_rows(group, n, false);
            if (!send_cells(motions, group, n, in_use, place)) return false;
        } else {
            place = bottom_place;
        }
    }

    start(output, sizeof output.bytes);
    // The colours before the save: the restore brings the terminal back
    // to them, and curses knows them as the terminal's.
    vid_puts(final_look.attributes, final_look.pair, nullptr, output_byte);
    if (hidden == nullptr) output_capability(save);
    size_t sent_of_plan = 0;
    for (int k = 0; k < switch_count; ++k) {
        for (; sent_of_plan < switch_at[k]; ++sent_of_plan)
            output_byte(static_cast<unsigned char>(plan.bytes[sent_of_plan]));
        vid_puts(switch_to[k].attributes, switch_to[k].pair, nullptr, output_byte);
    }
    for (; sent_of_plan < plan.length; ++sent_of_plan)
        output_byte(static_cast<unsigned char>(plan.bytes[sent_of_plan]));
    // DEC's restore brings back the colours saved with the cursor as well;
    // elsewhere the cells of the saved look come last.
    if (hidden == nullptr) {
        if (dec_restore) vid_puts(final_look.attributes, final_look.pair, nullptr, discard_byte);
        output_capability(restore);
        terminal_look = final_look;
    } else {
        // A place after the last column depends on the margins: the next
        // update moves there by its address.
        *hidden = HiddenCursor{place.known, place.line, place.column};
        terminal_look = in_use;
    }
    output_to = &plan;
    terminal_look_known = true;
    // What curses believes the terminal shows: the cells, and the cursor
    // where the restore put it.
    int cury = 0;
    int curx = 0;
    getyx(curscr, cury, curx);
    for (int i = 0; i < count; ++i) {
        int y = changes[i].line - 1;
        int x = changes[i].column - 1;
        cchar_t cell;
        mvwin_wch(stdscr, y, x, &cell);
        mvwadd_wch(curscr, y, x, &cell);
    }
    wmove(curscr, cury, curx);
    wnoutrefresh(stdscr);
    std::fflush(stdout);
    write_output();
    return true;
}

bool send_cursor_to(int line, int column) {
    const char* cup = capability_text("cup");
    if (cup == nullptr) return false;
    start(output, sizeof output.bytes);
    output_capability(tiparm(cup, line - 1, column - 1));
    output_to = &plan;
    std::fflush(stdout);
    write_output();
    return true;
}

bool read_cell_text(int line, int column, wchar_t (&text)[CCHARW_MAX + 1], CellLook& look) {
    cchar_t cell;
    if (mvwin_wch(stdscr, line - 1, column - 1, &cell) == ERR) return false;
    return getcchar(&cell, text, &look.attributes, &look.pair, nullptr) != ERR;
}

}  // namespace terminal
