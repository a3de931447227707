// The text console on ncursesw: an 80 x screen_rows area at the top left of
// the terminal, the sixteen text colours, the cursor, following the
// terminal's size, and entering and leaving the full screen (also on signals
// and crashes).
#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <atomic>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console_height.hpp"
#include "platform/cp852_table.hpp"
#include "platform/terminal/direct_cells.hpp"
#include "platform/platform.hpp"
#include "platform/sound/sound_bell.hpp"
#include "platform/terminal/terminal_shared.hpp"

namespace {

// CGA colour numbers to curses colour numbers (CGA has blue at 1, curses red).
constexpr short cga_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

using Look = terminal::CellLook;

struct Screen {
    bool up = false;
    bool left = false;
    bool utf8 = false;
    bool colours = false;
    bool colours16 = false;
    platform::ConsoleHeight height;
    bool covered = false;  // by the notice of a too small terminal
    bool held = false;     // drawing changes nothing: a replay runs
    uint8_t attribute = 0x07;
    int column = 1;
    int line = 1;
    // What the program asked for; applied to the terminal at the flush.
    bool cursor_wanted = false;
    // The terminal's own cursor stays hidden and the cell under the cursor
    // is drawn reversed instead: a steady block in every terminal (a
    // blinking one is hard to find in a glance between two riders, urxvt
    // draws its own in its default foreground, often the black the race is
    // drawn on), and the clocks' few cells need no move back to it.
    bool painted = false;  // a cell is drawn reversed now
    int painted_column = 0;
    int painted_line = 0;
    wchar_t painted_glyph = 0;
    Look painted_under{};  // the cell's own look
    Look painted_look{};   // as read back once reversed
    bool look_known[256] = {};
    Look looks[256] = {};
    short pair_of[16][16] = {};  // [foreground][background] in curses colours
    int next_pair = 1;
    wchar_t glyphs[256] = {};
    // Where the program wrote since the last flush: the few cells among
    // them that changed go out directly.
    terminal::WrittenCells written;
    // Where the hidden cursor is after direct updates, when it is not where
    // curses left it (the painted cell).
    bool cursor_away = false;
    terminal::HiddenCursor hidden_cursor;
    // The cursor as the last flush left it.
    bool flushed = false;
    bool flushed_cursor_shown = false;
    int flushed_column = 0;
    int flushed_line = 0;
};

Screen console;

// What a signal handler may write to put the terminal back: prepared when the
// full screen comes up, so the handler only calls write() and tcsetattr().
struct EmergencyReset {
    bool have_modes = false;
    termios modes{};
    char bytes[512] = {};
    size_t length = 0;
};

EmergencyReset emergency;
// Atomics rather than sig_atomic_t: the audio thread may take a signal
// while the main thread is in the handler for another.
std::atomic<int> termination_signal{0};
// The main loop has taken the termination and saves the race: from then on
// a signal must not cut the save or the farewell short.
std::atomic<bool> ending_begun{false};
// When the first termination signal came, on CLOCK_MONOTONIC; written
// before termination_signal, so whoever sees that one sees this too.
std::atomic<int64_t> first_signal_ms{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<int64_t>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");
volatile sig_atomic_t terminal_dirty = 0;
volatile sig_atomic_t size_signalled = 0;

// Terminfo strings may carry padding like $<5>; a raw write must not send it.
void add_emergency_bytes(const char* text) {
    if (!terminal::terminfo_has(text)) return;
    for (const char* p = text; *p != 0; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        if (emergency.length + 1 >= sizeof emergency.bytes) return;
        emergency.bytes[emergency.length++] = *p;
    }
}

void emergency_restore() {
    if (!terminal_dirty) return;
    terminal_dirty = 0;
    if (emergency.length > 0) {
        ssize_t ignored = write(STDOUT_FILENO, emergency.bytes, emergency.length);
        (void)ignored;
    }
    if (emergency.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &emergency.modes);
}

// Closing a terminal window often sends two signals a few milliseconds
// apart (SIGHUP from the multiplexer and again from the kernel, or SIGTERM
// and SIGHUP). The main loop gets to the first one within a pass, so a
// second one that soon, or one while the race is being saved, is only
// noted. Should the loop not get there at all, a later one restores the
// terminal on the spot and leaves; SIGKILL always can.
constexpr int64_t signal_follow_up_ms = 1000;

void on_termination_signal(int signal_number) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
    int64_t now_ms = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    if (termination_signal.load() == 0) {
        first_signal_ms.store(now_ms);
        termination_signal.store(signal_number);
        return;
    }
    if (ending_begun.load() || now_ms - first_signal_ms.load() < signal_follow_up_ms) return;
    emergency_restore();
    _exit(128 + signal_number);
}

void on_resize_signal(int) { size_signalled = 1; }

// Ours rather than the one curses would install: that one resizes only when
// a key is read, and the program must follow the size in every pass.
void install_resize_handler() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // wakes the wait for keys at once
    action.sa_handler = on_resize_signal;
    sigaction(SIGWINCH, &action, nullptr);
}

// Curses told of the terminal's real size. Never more lines than it has:
// a screen larger than the terminal would draw lines nobody sees.
void read_terminal_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0)
        return;
    if (size.ws_row == 0 || size.ws_col == 0) return;
    if (size.ws_row == LINES && size.ws_col == COLS) return;
    resize_term(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);  // what the terminal shows after a resize is anyone's guess
}

// xterm and its kin resize their window on this; the others ignore it.
void ask_terminal_to_grow() {
    putp("\033[8;50;80t");
    std::fflush(stdout);
}

#if !defined(__SANITIZE_ADDRESS__)
void on_crash_signal(int signal_number) {
    emergency_restore();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}
#endif

void install_signal_handlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // One termination handler at a time in a thread.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    // A wait in poll() wakes up at once all the same (it is never restarted);
    // the farewell's writes to the terminal go on after a late signal.
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_termination_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers report crashes themselves; otherwise put the terminal back
    // before the crash takes its usual course.
    action.sa_handler = on_crash_signal;
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
    sigaction(SIGFPE, &action, nullptr);
    sigaction(SIGILL, &action, nullptr);
    sigaction(SIGABRT, &action, nullptr);
#endif
}

void prepare_glyphs() {
    for (int b = 0; b < 256; ++b) {
        wchar_t glyph;
        if (b == 0) {
            glyph = L' ';  // padding in fixed-width fields; a blank cell, as in DOS
        } else if (b < 32 || b == 127) {
            // Never sent raw: a control byte would move the cursor or worse.
            glyph = console.utf8 ? L'\u00B7' : L'?';
        } else if (b < 127) {
            glyph = static_cast<wchar_t>(b);
        } else {
            char32_t code = platform::cp852_code_point(static_cast<unsigned char>(b));
            glyph = console.utf8 ? static_cast<wchar_t>(code) : L'?';
            // Keep one byte one cell, whatever the terminal's font thinks.
            if (wcwidth(glyph) != 1) glyph = console.utf8 ? L'\u00B7' : L'?';
        }
        console.glyphs[b] = glyph;
    }
}

void at_exit_restore() { platform::leave_full_screen(); }

bool enter_full_screen() {
    std::setlocale(LC_CTYPE, "");
    console.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    emergency.have_modes = tcgetattr(STDIN_FILENO, &emergency.modes) == 0;
    install_resize_handler();
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        const char* term = std::getenv("TERM");
        std::fprintf(stderr, "lapo: terminal \"%s\" neumim ovladat.\n", term ? term : "");
        std::fflush(stderr);
        std::exit(1);
    }
    console.up = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    set_escdelay(25);
    if (has_colors()) {
        start_color();
        console.colours = true;
        console.colours16 = COLORS >= 16;
    }
    curs_set(0);

    emergency.length = 0;
    add_emergency_bytes(tigetstr(const_cast<char*>("sgr0")));
    // The shape after cnorm, which may hold the blinking form.
    add_emergency_bytes(tigetstr(const_cast<char*>("cnorm")));
    add_emergency_bytes(tigetstr(const_cast<char*>("rmkx")));
    add_emergency_bytes(tigetstr(const_cast<char*>("rmcup")));
    terminal_dirty = 1;
    install_signal_handlers();
    static bool exit_hook = false;
    if (!exit_hook) {
        std::atexit(at_exit_restore);
        exit_hook = true;
    }
    prepare_glyphs();
    terminal::keyboard_start();
    read_terminal_size();
    platform::height_start(console.height, LINES, COLS);
    werase(stdscr);
    return true;
}

Look look_of(uint8_t attribute) {
    if (console.look_known[attribute]) return console.looks[attribute];
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x0F;
    Look look{A_NORMAL, 0};
    if (!console.colours) {
        if (foreground & 8) look.attributes |= A_BOLD;
        if ((background & 7) != 0) look.attributes |= A_REVERSE;
    } else {
        short fg = cga_to_curses[foreground & 7];
        short bg = cga_to_curses[background & 7];
        if (foreground & 8) {
            if (console.colours16) {
                fg = static_cast<short>(fg + 8);
            } else {
                look.attributes |= A_BOLD;
            }
        }
        // The top bit is blink or bright background; only the latter can be shown.
        if ((background & 8) && console.colours16) bg = static_cast<short>(bg + 8);
        short& pair = console.pair_of[fg][bg];
        if (pair == 0 && console.next_pair < COLOR_PAIRS && console.next_pair < 32767) {
            if (init_pair(static_cast<short>(console.next_pair), fg, bg) == OK) {
                pair = static_cast<short>(console.next_pair);
                ++console.next_pair;
            }
        }
        look.pair = pair;  // out of pairs: the terminal's default colours
    }
    console.looks[attribute] = look;
    console.look_known[attribute] = true;
    return look;
}

bool inside(int column, int line) {
    return column >= 1 && column <= platform::screen_columns && column <= COLS && line >= 1 &&
           line <= console.height.rows && line <= LINES;
}

void put_cell(int column, int line, wchar_t glyph, const Look& look) {
    terminal::note_written(console.written, column, line);
    wchar_t text[2] = {glyph, 0};
    cchar_t cell;
    setcchar(&cell, text, look.attributes, look.pair, nullptr);
    // Adding a character in the window's last cell would try to scroll it.
    if (line == LINES && column == COLS) {
        mvwins_wch(stdscr, line - 1, column - 1, &cell);
    } else {
        mvwadd_wch(stdscr, line - 1, column - 1, &cell);
    }
}

// The glyph and look of a cell as curses holds it.
bool read_cell(int column, int line, wchar_t& glyph, Look& look) {
    wchar_t text[CCHARW_MAX + 1] = {};
    if (!terminal::read_cell_text(line, column, text, look)) return false;
    glyph = text[0];
    return true;
}

// The cell under the cursor is drawn reversed while the cursor stands on
// it. A cell the program has drawn anew since keeps what it got.
void paint_cursor(bool show) {
    if (console.painted) {
        console.painted = false;
        wchar_t glyph = 0;
        Look look{};
        if (inside(console.painted_column, console.painted_line) &&
            read_cell(console.painted_column, console.painted_line, glyph, look) &&
            glyph == console.painted_glyph && look == console.painted_look)
            put_cell(console.painted_column, console.painted_line, glyph, console.painted_under);
    }
    if (!show) return;
    wchar_t glyph = 0;
    Look under{};
    if (!read_cell(console.column, console.line, glyph, under)) return;
    put_cell(console.column, console.line, glyph, Look{under.attributes ^ A_REVERSE, under.pair});
    if (!read_cell(console.column, console.line, glyph, console.painted_look)) return;
    console.painted = true;
    console.painted_column = console.column;
    console.painted_line = console.line;
    console.painted_glyph = glyph;
    console.painted_under = under;
}

// True when the update was sent this way; false leaves it to curses.
bool send_few_cells(bool cursor_shown) {
    if (!console.flushed) return false;
    // The cursor stays where the last flush left it, or this is no small update.
    if (cursor_shown != console.flushed_cursor_shown) return false;
    if (cursor_shown &&
        (console.column != console.flushed_column || console.line != console.flushed_line))
        return false;
    // The painted cursor leaves the terminal's own free to stay where the
    // last cell went: the next few cells go from there, without a move
    // back and forth around each update. Where no cursor is shown curses
    // left the terminal's where it is not known.
    if (!cursor_shown) return terminal::send_direct_cells(console.written, nullptr);
    if (!console.cursor_away)
        console.hidden_cursor = terminal::HiddenCursor{true, console.line, console.column};
    terminal::HiddenCursor moved = console.hidden_cursor;
    if (!terminal::send_direct_cells(console.written, &moved)) return false;
    console.hidden_cursor = moved;
    console.cursor_away = true;
    return true;
}

// curses moves from where its own last update left the cursor.
void bring_cursor_back() {
    if (!console.cursor_away) return;
    console.cursor_away = false;
    terminal::send_cursor_to(console.flushed_line, console.flushed_column);
}

}  // namespace

namespace terminal {

bool ensure_full_screen() {
    if (console.up) return true;
    if (console.left) return false;
    return enter_full_screen();
}

bool full_screen_up() { return console.up; }

bool termination_requested() { return termination_signal.load() != 0; }

bool resize_pending() { return size_signalled != 0; }

void ending_begins() { ending_begun.store(true); }

}  // namespace terminal

namespace platform {

void console_set_attribute(uint8_t attribute) { console.attribute = attribute; }

void console_hold_output(bool hold) { console.held = hold; }

void console_clear_screen() {
    if (!terminal::ensure_full_screen() || console.held) return;
    werase(stdscr);
    console.covered = false;
    Look look = look_of(console.attribute);
    for (int line = 1; line <= console.height.rows; ++line)
        for (int column = 1; column <= screen_columns; ++column)
            if (inside(column, line)) put_cell(column, line, L' ', look);
    console.column = 1;
    console.line = 1;
}

void console_goto(int column, int line) {
    if (!terminal::ensure_full_screen()) return;
    console.column = column;
    console.line = line;
}

void console_write(const char* bytes, size_t length) {
    if (!terminal::ensure_full_screen() || console.covered || console.held) return;
    Look look = look_of(console.attribute);
    for (size_t i = 0; i < length; ++i) {
        if (inside(console.column, console.line))
            put_cell(console.column, console.line,
                     console.glyphs[static_cast<unsigned char>(bytes[i])], look);
        if (console.column <= screen_columns) ++console.column;
    }
}

void console_clear_to_eol() {
    if (!terminal::ensure_full_screen() || console.covered || console.held) return;
    Look look = look_of(console.attribute);
    for (int column = console.column < 1 ? 1 : console.column; column <= screen_columns; ++column)
        if (inside(column, console.line)) put_cell(column, console.line, L' ', look);
}

int console_screen_rows() {
    terminal::ensure_full_screen();
    return console.height.rows;
}

void console_set_text_mode(int mode) {
    if (!terminal::ensure_full_screen()) return;
    read_terminal_size();
    height_set_mode(console.height, mode, LINES, COLS, terminal::monotonic_ms());
    // The answer comes as a resize signal, if at all.
    if (console.height.waiting) ask_terminal_to_grow();
}

bool console_mode_pending() { return console.height.waiting; }

int console_poll() {
    if (!console.up) return console_steady;
    if (!size_signalled && !console.height.waiting) return console_steady;
    size_signalled = 0;
    read_terminal_size();
    return height_follow(console.height, LINES, COLS, terminal::monotonic_ms());
}

bool console_too_small() {
    terminal::ensure_full_screen();
    return too_small(console.height);
}

void console_show_notice(const char* text) {
    if (!terminal::ensure_full_screen()) return;
    werase(stdscr);
    console.covered = true;
    Look plain{A_NORMAL, 0};
    place_notice(text, COLS, LINES, [&](int column, int line, char c) {
        put_cell(column, line, console.glyphs[static_cast<unsigned char>(c)], plain);
    });
}

void console_show_cursor(bool visible) { console.cursor_wanted = visible; }

void console_flush() {
    if (!console.up) return;
    bool show = console.cursor_wanted && !console.covered && inside(console.column, console.line);
    paint_cursor(show);
    bool few = !console.covered && send_few_cells(show);
    terminal::forget_written(console.written);
    if (few) return;
    bring_cursor_back();
    console.flushed = true;
    console.flushed_cursor_shown = show;
    console.flushed_column = console.column;
    console.flushed_line = console.line;
    // curses leaves the hidden cursor on the painted cell.
    leaveok(stdscr, show ? FALSE : TRUE);
    if (show) wmove(stdscr, console.line - 1, console.column - 1);
    wrefresh(stdscr);
    terminal::forget_terminal_look();  // curses ends its updates in a look of its own
}

void leave_full_screen() {
    if (console.up) {
        bring_cursor_back();
        curs_set(1);
        endwin();
        terminal_dirty = 0;
        console.up = false;
    }
    console.left = true;
    std::fflush(stdout);
}

}  // namespace platform

// The bell goes through curses, in order with what curses writes.
void sound::ring_bell() {
    if (console.up) beep();
}
