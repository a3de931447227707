// The keyboard on ncursesw: terminal key sequences become the DOS key codes
// (256 plus the scan code for extended keys), and the main loop's wait
// sleeps in poll() until a key comes or the next tick is due.
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp852_table.hpp"
#include "platform/key_codes.hpp"
#include "platform/platform.hpp"
#include "platform/terminal/terminal_shared.hpp"

namespace {

// Codes of our own for the Ctrl-modified keys. The terminfo entries give
// these keys codes that differ from one entry to the next, or none at all,
// so their xterm-style sequences are bound explicitly.
constexpr int bound_ctrl_f10 = 0x7000;
constexpr int bound_ctrl_page_up = 0x7001;
constexpr int bound_ctrl_page_down = 0x7002;
constexpr int bound_ctrl_ins = 0x7003;
constexpr int bound_ctrl_del = 0x7004;

// The keypad in application mode (which keypad() turns on) sends ESC O and
// a letter: M for Enter, j..o for * + , - . / and p..y for 0..9. Each stands
// for the character 64 below its letter. The terminfo entries give some of
// them the codes of the cursor keys (xterm's ka1 is the keypad 7), so a
// number typed on the keypad would move the cursor instead. mlterm's entry
// even puts its corners on other keys (its ka1 is the keypad 1, which
// mlterm also sends for End): the letter is what counts.
constexpr int bound_keypad_base = 0x7100;  // plus the character
constexpr char keypad_letters[] = "Mjklmnopqrstuvwxy";

struct Binding {
    const char* sequence;
    int code;
};

constexpr Binding bindings[] = {
    {"\033[21;5~", bound_ctrl_f10},
    {"\033[5;5~", bound_ctrl_page_up},
    {"\033[6;5~", bound_ctrl_page_down},
    {"\033[2;5~", bound_ctrl_ins},
    {"\033[3;5~", bound_ctrl_del},
    // rxvt marks Ctrl with a closing ^ instead of the ;5 parameter.
    {"\033[21^", bound_ctrl_f10},
    {"\033[5^", bound_ctrl_page_up},
    {"\033[6^", bound_ctrl_page_down},
    {"\033[2^", bound_ctrl_ins},
    {"\033[3^", bound_ctrl_del},
    // Alt with these keys stands in for Ctrl where a terminal keeps the Ctrl
    // form for itself (VTE terminals: tabs, menu, copy). This is the xterm
    // form (modifier 3); the ESC-prefixed form is taken by take_key().
    {"\033[21;3~", bound_ctrl_f10},
    {"\033[5;3~", bound_ctrl_page_up},
    {"\033[6;3~", bound_ctrl_page_down},
    {"\033[2;3~", bound_ctrl_ins},
    {"\033[3;3~", bound_ctrl_del},
    // The spellings of Home, End and F1..F4 that terminals and multiplexers
    // send besides the one their terminfo entry names.
    {"\033[1~", KEY_HOME},
    {"\033[7~", KEY_HOME},
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[8~", KEY_END},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
};

constexpr int queue_size = 256;

struct Keyboard {
    WINDOW* input = nullptr;  // a pad: reading from it never refreshes the screen
    int queue[queue_size] = {};
    int head = 0;
    int count = 0;
    bool closed = false;
    // ESC bytes not yet taken (0..2); the last may be the prefix of an Alt key.
    int escapes = 0;
    // An unknown escape sequence is being swallowed.
    bool in_sequence = false;
    char sequence_lead = 0;  // '[' or 'O', or 'L' for the Linux ESC [ [ x
    int sequence_length = 0;
};

Keyboard keyboard;

void push(int code) {
    if (keyboard.count == queue_size) return;  // far more than anyone types ahead
    keyboard.queue[(keyboard.head + keyboard.count) % queue_size] = code;
    ++keyboard.count;
}

int function_key_code(wint_t code) {
    if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(10)))
        return key::f1 + static_cast<int>(code - KEY_F(1));
    switch (code) {
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1: return key::home;
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1: return key::end;
    case KEY_UP: return key::up;
    case KEY_DOWN: return key::down;
    case KEY_LEFT: return key::left;
    case KEY_RIGHT: return key::right;
    case KEY_PPAGE:
    case KEY_A3: return key::page_up;
    case KEY_NPAGE:
    case KEY_C3: return key::page_down;
    case KEY_IC: return key::ins;
    case KEY_DC: return key::del;
    case KEY_BACKSPACE: return key::backspace;
    case KEY_ENTER: return key::enter;
    case bound_ctrl_f10: return key::ctrl_f10;
    case bound_ctrl_page_up: return key::ctrl_page_up;
    case bound_ctrl_page_down: return key::ctrl_page_down;
    case bound_ctrl_ins: return key::ctrl_ins;
    case bound_ctrl_del: return key::ctrl_del;
    case KEY_RESIZE: return key::none;  // not a key
    default:
        if (code > static_cast<wint_t>(bound_keypad_base) &&
            code < static_cast<wint_t>(bound_keypad_base + 128))
            return static_cast<int>(code) - bound_keypad_base;
        return key::unknown;
    }
}

// Alt with a key: the Ctrl key it stands in for, or a key no command takes.
int alt_variant(int code) {
    switch (code) {
    case key::f10: return key::ctrl_f10;
    case key::page_up: return key::ctrl_page_up;
    case key::page_down: return key::ctrl_page_down;
    case key::ins: return key::ctrl_ins;
    case key::del: return key::ctrl_del;
    default: return key::unknown;
    }
}

int character_code(wint_t c) {
    if (c == 127) return key::backspace;  // what most terminals send for Backspace
    if (c == 10) return key::enter;       // alacritty's keypad Enter
    if (c == 0) return key::unknown;      // Ctrl-Space; 0 would read as "no key"
    if (c < 128) return static_cast<int>(c);
    int byte = platform::cp852_byte(static_cast<char32_t>(c));
    return byte != 0 ? byte : key::unknown;
}

// Curses hands back a sequence it has no binding for as Esc followed by the
// rest, which would read as Esc and then letters that are commands ('A' is
// yes to a question). Esc followed at once by '[' or 'O' therefore starts a
// sequence that is swallowed whole and arrives as one unknown key: parameter
// bytes up to a final byte, and ESC [ [ x, the Linux console's F1..F5 form.
//
// Alt with a key arrives as ESC and the key in one burst. Taken apart it
// would be Esc (a quick exit, or No to a question) and the key: a letter
// (A answers Yes) or, after ESC ESC, a key's own sequence.
void take_character(wint_t c) {
    if (keyboard.in_sequence) {
        if (keyboard.sequence_length == 0 && keyboard.sequence_lead == '[' && c == '[') {
            keyboard.sequence_lead = 'L';  // one more byte ends it
            ++keyboard.sequence_length;
            return;
        }
        ++keyboard.sequence_length;
        bool final_byte = c >= 0x40 && c <= 0x7E;
        bool parameter = c >= 0x20 && c <= 0x3F;
        if (keyboard.sequence_lead == 'L' || final_byte || !parameter) {
            keyboard.in_sequence = false;
            push(key::unknown);
            if (!final_byte && !parameter && keyboard.sequence_lead != 'L') take_character(c);
        }
        return;
    }
    if (keyboard.escapes > 0) {
        bool alt_escape = keyboard.escapes == 2;
        if (c == 27) {
            if (alt_escape) push(key::esc);  // three in a row: the first was Esc
            keyboard.escapes = 2;
            return;
        }
        keyboard.escapes = 0;
        if (c == '[' || c == 'O') {
            // After ESC ESC this is Alt with a key curses does not know: still one key.
            keyboard.in_sequence = true;
            keyboard.sequence_lead = static_cast<char>(c);
            keyboard.sequence_length = 0;
            return;
        }
        if (alt_escape) push(key::esc);
        push(key::unknown);  // Alt with a character: no command takes it
        return;
    }
    if (c == 27) {
        keyboard.escapes = 1;
        return;
    }
    push(character_code(c));
}

// Whatever is left of an escape sequence when no more bytes have come.
void end_of_burst() {
    for (; keyboard.escapes > 0; --keyboard.escapes) push(key::esc);
    if (keyboard.in_sequence) push(key::unknown);
    keyboard.in_sequence = false;
}

// A key curses decoded; an ESC just before it in the same burst is Alt.
void take_key(int code) {
    bool alt = keyboard.escapes > 0;
    if (alt) --keyboard.escapes;
    end_of_burst();
    push(alt ? alt_variant(code) : code);
}

// Curses reads the bytes of a sequence into its own buffer, so once woken
// the whole burst is read here until curses has nothing more.
void drain() {
    wint_t c;
    int status;
    while ((status = wget_wch(keyboard.input, &c)) != ERR) {
        if (status == KEY_CODE_YES) {
            int code = function_key_code(c);
            if (code != key::none) {
                take_key(code);
            } else {
                end_of_burst();
            }
        } else {
            take_character(c);
        }
    }
    end_of_burst();
}

// Looks at stdin without waiting longer than timeout_ms; reads what came.
// Only a wait notes key arrivals: a key found by key_waiting() is taken in the same pass.
// A wait also ends for the finish trigger: true when its pipe is readable.
bool poll_keyboard(int timeout_ms, bool note_arrival) {
    // poll passes over the trigger's -1 when there is none.
    pollfd watches[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal::trigger_wake_fd(), POLLIN, 0}};
    int ready = poll(watches, 2, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR) keyboard.closed = true;
        return false;
    }
    if (ready == 0) return false;
    bool trigger = (watches[1].revents & POLLIN) != 0;
    const pollfd& watch = watches[0];
    if (watch.revents == 0) return trigger;
    int64_t woke_ns = terminal::monotonic_ns();
    bool gone = (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (watch.revents & POLLIN) {
        int waiting = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) {
            gone = true;  // readable with nothing to read: end of input
        } else {
            int before = keyboard.count;
            drain();
            if (note_arrival && keyboard.count > before) terminal::note_key_arrival(woke_ns);
        }
    }
    if (gone) keyboard.closed = true;
    return trigger;
}

// Sleeps without the keyboard, woken by the finish trigger only.
bool sleep_for_trigger(int timeout_ms) {
    pollfd watch{terminal::trigger_wake_fd(), POLLIN, 0};
    return poll(&watch, 1, timeout_ms) > 0;
}

}  // namespace

namespace terminal {

void keyboard_start() {
    keyboard.input = newpad(1, 1);
    keypad(keyboard.input, TRUE);
    nodelay(keyboard.input, TRUE);
    for (const Binding& binding : bindings) define_key(binding.sequence, binding.code);
    for (const char* letter = keypad_letters; *letter != 0; ++letter) {
        const char sequence[] = {'\033', 'O', *letter, 0};
        define_key(sequence, 0);  // drops the terminfo entry's meaning first
        define_key(sequence, bound_keypad_base + *letter - 64);
    }
}

}  // namespace terminal

namespace platform {

bool key_waiting() {
    if (keyboard.count > 0) return true;
    if (!terminal::full_screen_up() || keyboard.closed) return false;
    poll_keyboard(0, false);
    return keyboard.count > 0;
}

int key_read() {
    if (keyboard.count == 0) return key::none;
    int code = keyboard.queue[keyboard.head];
    keyboard.head = (keyboard.head + 1) % queue_size;
    --keyboard.count;
    return code;
}

void wait_for_input(int timeout_ms) {
    if (timeout_ms <= 0 || keyboard.count > 0) return;
    int64_t deadline = terminal::monotonic_ms() + timeout_ms;
    for (;;) {
        if (terminal::termination_requested() || keyboard.closed) return;
        int64_t left = deadline - terminal::monotonic_ms();
        if (left <= 0) return;
        if (!terminal::full_screen_up()) {
            if (sleep_for_trigger(static_cast<int>(left))) return;
            continue;
        }
        // A resize interrupts the poll, or came since the pass: the next
        // pass follows the new size.
        if (terminal::resize_pending()) return;
        bool trigger = poll_keyboard(static_cast<int>(left), true);
        if (keyboard.count > 0 || trigger || terminal::resize_pending()) return;
    }
}

bool input_closed() {
    bool closed =
        terminal::termination_requested() || (keyboard.closed && keyboard.count == 0);
    if (closed) terminal::ending_begins();
    return closed;
}

}  // namespace platform
