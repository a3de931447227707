// The contract between the race program and the machine it runs on: text
// console, keyboard, clock, speaker, files and the plain console output.
// Two backends implement it: the terminal (ncursesw, POSIX) for the real
// program and an in-memory one for tests. Exactly one is linked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// ---- Text console --------------------------------------------------------
// An 80-column screen of screen_rows() lines; columns and lines count from 1.
// Every byte written is one cell; writes are clipped at column 80 and at the
// last line and never wrap. Attributes are colour bytes: background in the
// high four bits, foreground in the low four.

inline constexpr int screen_columns = 80;

void console_set_attribute(uint8_t attribute);
void console_clear_screen();  // whole screen in the current attribute, cursor to (1, 1)
void console_goto(int column, int line);
void console_write(const char* bytes, size_t length);  // advances the cursor
void console_clear_to_eol();                           // current attribute, cursor stays
int console_screen_rows();                             // 25, 43 or 50

// Text modes: 3 is 80x25 colour, 64 is 80 columns with 43 or 50 lines.
// A console that cannot show the tall mode stays at 25 lines. A terminal
// with fewer lines is asked to grow; its answer may take a few passes, and
// console_mode_pending() is true until console_poll() reports it.
inline constexpr int text_mode_25 = 3;
inline constexpr int text_mode_tall = 64;
void console_set_text_mode(int mode);
bool console_mode_pending();

// What happened to the console since the last call; never waits. Resized:
// the terminal changed size, screen_rows may differ and all must be drawn
// anew. Mode set: a pending tall switch is over, at the height it got.
inline constexpr int console_steady = 0;
inline constexpr int console_resized = 1;
inline constexpr int console_mode_set = 2;
int console_poll();

// Fewer than 80 columns or 25 lines: the screen cannot be shown. Until the
// next console_clear_screen() the notice is all there is to see, and the
// rest of what is drawn goes nowhere.
bool console_too_small();
void console_show_notice(const char* text);

// Hidden, or shown as a solid block at the current position.
void console_show_cursor(bool visible);

// While held, clearing and writing change nothing on the screen: a replay of
// thousands of passes is drawn once, at its end.
void console_hold_output(bool hold);

// Pushes everything drawn since the last call to the display. The main loop
// calls it once per pass.
void console_flush();

// ---- Keyboard ------------------------------------------------------------
// Key codes: characters as their codes, extended keys as 256 + scan code
// (F1 315, Home 327, Ctrl-Del 403, ...). A key that has no code of its own
// arrives as some code no command takes.

bool key_waiting();  // never waits
int key_read();      // the next code; only call when key_waiting()

// Sleeps until a key may be waiting, the finish trigger has something to
// say (trigger_take) or timeout_ms has passed, whichever comes first. Never
// longer; 0 or less returns at once.
void wait_for_input(int timeout_ms);

// True once the keyboard is gone for good (terminal hung up, or a test's
// key script has run out); the main loop then stops.
bool input_closed();

// ---- Clock ---------------------------------------------------------------

struct ClockReading {
    int32_t seconds;  // calendar seconds since 1970-01-01 UTC
    int16_t millis;   // 0..999
    int16_t zone;     // minutes west of UTC
    int16_t dst;      // daylight saving in force
};

// The reading of a moment in milliseconds since the epoch, and back.
inline ClockReading reading_at_ms(int64_t epoch_ms, int16_t zone, int16_t dst) {
    int64_t seconds = epoch_ms / 1000;
    return ClockReading{static_cast<int32_t>(seconds), static_cast<int16_t>(epoch_ms - seconds * 1000),
                        zone, dst};
}
inline int64_t reading_ms(const ClockReading& at) {
    return static_cast<int64_t>(at.seconds) * 1000 + at.millis;
}

struct LocalTime {
    int year;   // four digits
    int month;  // 1..12
    int day;    // 1..31
    int hour;   // 0..23
    int minute;
    int second;
    int weekday;  // 0 = Sunday
};

ClockReading clock_read();
int32_t clock_calendar_seconds();
LocalTime clock_local(int32_t calendar_seconds);

// ---- Finish trigger ------------------------------------------------------
// A photocell or a push button on a serial port, named by LAPO_TRIGGER
// (trigger_setting.hpp). Each impulse carries the clock reading taken the
// moment it was seen, on the clock of clock_read(), and waits until taken.

inline constexpr int trigger_none = 0;       // no trigger is set
inline constexpr int trigger_connected = 1;  // the device is open and watched
inline constexpr int trigger_lost = 2;       // it is gone; opened again every 2 s

// The setting to watch (trigger_setting.hpp), from the race folder's
// setting file or LAPO_TRIGGER; without a call no trigger is watched.
struct TriggerSetting;
void trigger_use_setting(const TriggerSetting& setting);
// Opens the device of a setting read and starts its watch; nothing without
// one. Called once the race folder is taken, so that a second copy started
// in a folder already timing takes no impulses from the first.
void trigger_start();
int trigger_state();
// An impulse: the moment it was seen and, for a timer's line that carries
// one, the time of day on the timer's own clock.
struct TriggerImpulse {
    ClockReading at{};
    bool timed = false;
    bool time_unread = false;    // the line had a time that could not be read
    bool waited = false;         // the line waited on the device while nobody watched
    int32_t time_of_day_ms = 0;  // since midnight, when timed
};

// The next impulse; false when none is waiting. Never waits.
bool trigger_take(TriggerImpulse& impulse);
// The line mode's lines without a time of day that were waiting on the
// device when it was opened (at the start or again after it was lost),
// since the last call: they came while nobody watched, at moments nobody
// knows, so they were dropped, not recorded (a line with its time comes as
// an impulse, marked waited). 0 for none. Never waits; an open that dropped lines wakes
// wait_for_input as an impulse does.
int trigger_take_dropped();

// ---- Speaker -------------------------------------------------------------

void speaker_tone_on(int frequency_hz);
void speaker_tone_off();

// ---- Files in the current directory ---------------------------------------
// Small integer handles; a negative handle is a failure. Text files are read
// byte by byte: the DOS conventions (CR dropped, Ctrl-Z ends) belong to the
// readers, not to this layer.

using FileHandle = int;

FileHandle file_open_read(const char* name);
FileHandle file_create(const char* name);  // create or truncate for writing
// Bytes actually read, 0 at the end of the file or on a read error.
size_t file_read(FileHandle file, void* buffer, size_t length);
// Bytes actually written; fewer than asked means the write failed.
size_t file_write(FileHandle file, const void* buffer, size_t length);
bool file_close(FileHandle file);    // false when flushing or closing failed
bool file_exists(const char* name);  // opening it for reading succeeds
bool file_remove(const char* name);

// Only regular files open for reading: a folder, a FIFO or a device counts as
// missing, and opening never blocks.
//
// A read that returned 0 was the end of the file or a failure; this tells
// which. Also true after a failed write on the handle.
bool file_failed(FileHandle file);

// Creates a new file for writing only when no file of that name exists
// (O_EXCL). file_taken when the name exists, -1 on any other failure.
inline constexpr FileHandle file_taken = -2;
FileHandle file_create_exclusive(const char* name);

// Opens for appending, creating the file when it is missing.
FileHandle file_open_append(const char* name);

// Pushes the buffered bytes and the file's data to the disk (fflush and
// fsync). False when either failed.
bool file_sync(FileHandle file);

// Renames from over to, replacing to in one step.
bool file_rename(const char* from, const char* to);

// Gives the file named temporary the name final_name as well, never
// replacing a file: a hard link, or a rename that refuses an existing name
// where the file system has no links. The temporary name may remain; remove
// it afterwards. 0 when done, file_taken when final_name exists in any form,
// -1 on any other failure.
int file_publish(const char* temporary, const char* final_name);

// Makes the folder's entries durable (fsync of the current directory): a
// create, rename, publish or remove survives a power cut only after this.
bool folder_sync();

// Takes an advisory exclusive lock on the named file (created when missing)
// for the rest of the run. lock_held_elsewhere when another process holds
// it; lock_unavailable when no lock can be had here at all (a read-only
// folder, a foreign lock file). A lock guards a file, not its name: taken
// only once the name is seen to lead to the locked file. Called again for a
// lock this process holds, it checks that the name still leads there; when
// the file was deleted or replaced, the name is opened (created) and locked
// again, with the same three outcomes: lock_held_elsewhere when another copy
// has it now. Until it is taken again, the next call tries once more.
inline constexpr int lock_taken = 1;
inline constexpr int lock_held_elsewhere = 0;
inline constexpr int lock_unavailable = -1;
int folder_lock(const char* lock_file_name);

// True when the folder has an entry of that name of any kind, also one that
// cannot be opened or is no regular file.
bool name_exists(const char* name);

// True when the folder has an entry of that name that is no regular file:
// a folder, a FIFO, a device, or a link that leads nowhere.
bool name_is_special(const char* name);

// Why the last file call that failed did fail, in the operator's words
// (host::failure_text: "chyba cteni nebo zapisu disku"), for a message that
// names the cause.
const char* file_error_text();

// The folder of the files installed with the program (share/lapo of its
// installation, such as /usr/local/share/lapo), found from where the
// program runs, so an installation moved as a whole still finds its own;
// nullptr when the program does not run from an installation. Its files
// open by their full names, "<folder>/lapo.txt".
const char* installed_data_folder();

// ---- The terminal the program runs in --------------------------------------
// The full screen needs a terminal on standard input and on standard output.
// Which of the two is not one: 0 when both are, else console_no_input,
// console_no_output or both of them.
inline constexpr int console_no_input = 1;
inline constexpr int console_no_output = 2;
int console_missing();

// One line on standard error, where it is seen also when standard output
// goes elsewhere. The line break is the caller's.
void error_write(const char* text);

// ---- Leaving the full screen ----------------------------------------------
// The full screen is entered lazily by the first console call. Once left,
// text goes to the plain console output.

void leave_full_screen();
void plain_write(const char* text);
// True when the user's locale (LC_ALL, LC_CTYPE, LANG) speaks UTF-8: a plain
// text with letters beyond ASCII is then readable as plain_write gives it.
bool plain_output_utf8();
[[noreturn]] void process_exit(int status);

// A variable of the environment the program was started in; nullptr when
// it is not set.
const char* environment(const char* name);

}  // namespace platform
