// The in-memory machine for tests: a grid of cells, a scripted key queue, a
// clock that moves only when told, a log of tones, a disk that forgets what
// was not synced when the power goes, switches that make file operations
// fail, and the captured plain output.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace memory_platform {

inline constexpr int grid_columns = 80;
inline constexpr int grid_lines = 50;

struct Cell {
    unsigned char character = ' ';
    uint8_t attribute = 0x07;
};

struct ToneEvent {
    bool on;
    int frequency_hz;  // 0 for off
    int64_t at_ms;     // clock time of the event, ms since the epoch
};

// Back to a fresh 80 x 25 machine with an empty store, no keys and the clock
// at 2026-12-20 10:00:00.000 UTC (a Sunday), zone 0.
void reset();

// Console.
const Cell& cell(int column, int line);
char char_at(int column, int line);
uint8_t attribute_at(int column, int line);
std::string line_text(int line);  // all 80 characters
std::string text_at(int column, int line, int length);
int cursor_column();
int cursor_line();
bool cursor_visible();
int screen_rows();
bool full_screen_active();  // entered and not left

// The terminal window, 80 x 25 at first. A new size is noticed on the next
// pass, as a resize signal would be; cells outside it are lost. The grid
// keeps at most 80 x 50 of a larger one.
void set_terminal_size(int columns, int lines);
int terminal_columns();
int terminal_lines();
// A terminal asked to grow for the tall mode becomes 80 x 50 once this much
// clock time has passed: 0 (the default) in the same pass, negative never.
void answer_growth_after(int64_t ms);
void refuse_tall_mode(bool refuse);  // never answers, or answers at once
int growth_requests();
bool notice_shown();  // the too small notice covers the screen

// Keyboard.
void push_key(int code);
void push_keys(const std::vector<int>& codes);
void push_text(const std::string& text);
size_t keys_pending();

// Clock.
void set_clock_ms(int64_t epoch_ms);
void advance_ms(int64_t ms);
int64_t clock_ms();
void set_zone(int minutes_west, int dst);

// Finish trigger. The setting as LAPO_TRIGGER would give it ("" for none,
// after reset()), read by trigger_read_setting(). The contact's line is then read
// at chosen clock times through the same debounce as on the serial port;
// impulses wait, with those times, until the main loop takes them.
void set_trigger(const std::string& setting);
// The watch woke at at_ms and read the contact closed or open.
void trigger_line(int64_t at_ms, bool closed);
// A press of 20 ms: closed at at_ms, open again at at_ms + 20.
void trigger_press(int64_t at_ms);
// A line of text from a timer (the line mode), its first byte at at_ms.
void trigger_text_line(int64_t at_ms);
// The same with the line's text, read as the watch reads it.
void trigger_text(int64_t at_ms, const std::string& line);
// A line with its text that the timer sent while the device was not open.
void trigger_text_waiting(const std::string& line);
// A variable of the program's environment; nullptr unsets it.
void set_environment(const std::string& name, const char* value);
// Lines the timer sent while the device was not open (before the start, or
// while it is lost; nothing while it is open): they wait on the device,
// and the line mode drops and counts them when it is opened.
void trigger_lines_waiting(int lines);
// The device is pulled out (at once lost) or plugged in again (open again at
// the next try, 2 s after the loss and every 2 s after that).
void unplug_trigger();
void plug_trigger();

// Sleeping. Every wait_for_input is logged with the clock time it began at
// and its timeout, and passed to the hook (nullptr for none) before the
// clock moves. After sleep_until, a wait with no key waiting moves the
// clock forward by its timeout, as the program's sleep would, and the
// keyboard is gone once the clock has reached until_ms with no key left:
// the real main loop then runs a stretch of time on its own.
struct Wait {
    int64_t at_ms;  // clock time, ms since the epoch
    int timeout_ms;
};
void sleep_until(int64_t until_ms);
const std::vector<Wait>& wait_log();
void clear_wait_log();
void watch_waits(void (*hook)(int64_t at_ms, int timeout_ms));

// Speaker.
const std::vector<ToneEvent>& tone_log();
void clear_tone_log();
bool tone_sounding();
// Passes every tone on and off also to these (nullptr for none), so that a
// test can hear the race through a real tone generator. Cleared by reset().
void route_speaker(void (*on)(int frequency_hz), void (*off)());

// Files: a disk of one folder. Each file's bytes are visible in the store as
// soon as they are written; a power cut keeps only what was made durable:
// a file's bytes by file_sync, the folder's entries (create, rename, publish,
// remove) by folder_sync. The name changes since the last folder sync may
// reach the disk in any order, so a cut may keep any of them and lose the
// others. A published name is a second name of the same file (a hard
// link). A file that is renamed or removed keeps its bytes under every name
// that still refers to it.
void put_file(const std::string& name, std::string bytes);  // already durable
// A name that holds something other than a regular file, such as a FIFO:
// it cannot be opened, does not exist for reading and blocks an exclusive
// create.
void put_special(const std::string& name);
bool has_file(const std::string& name);  // any entry of that name, special ones too
std::string file_bytes(const std::string& name);
std::vector<std::string> file_names();  // the folder's entries, sorted

// What a power cut would leave.
bool durable_has_file(const std::string& name);
std::string durable_bytes(const std::string& name);

// The machine loses power and comes back: unsynced bytes are gone, and so
// are the name changes not made durable but those whose bits are set in
// kept_name_changes (see pending_name_changes); open handles and held locks
// go with them.
void lose_power(uint64_t kept_name_changes = 0);

// Fault switches. The first four stay until changed.
// Opening it fails though it exists, as without the permission to read it.
void fail_open_read(const std::string& name);
void fail_create(bool fail);                   // every open for writing fails
void fail_writes_after(int64_t bytes);         // -1 never; the rest of a write is cut
void fail_close(bool fail);                    // the handle is closed all the same

enum class FileOp {
    open_read,
    read,
    create,
    create_exclusive,
    open_append,
    write,
    sync,
    rename,
    publish,
    remove,
    folder_sync,
    close,
    lock,
};
// The call of op that would succeed after after_successful_calls successful
// ones fails instead, once, as an input/output error, and changes nothing: a failed read returns 0 and
// a failed write writes no byte, both leaving file_failed true; a failed
// close closes the handle all the same; a failed sync leaves the bytes as
// durable as they were. A call that fails on its own (a missing name, a
// taken one) neither counts nor takes the failure; neither does file_exists.
void fail_call(FileOp op, int after_successful_calls = 0);
// The power goes right after the call of op that follows after_successful_calls
// successful ones: the program runs on unaware, and the next lose_power()
// leaves the disk as a cut at that moment would have left it.
void cut_power_after(FileOp op, int after_successful_calls = 0);

// folder_lock fails as if another copy of the program held the lock. A
// lock this process holds stays held; removing its file (file_remove) or
// renaming another file over it loses it, and the next folder_lock takes
// the name again, or finds it held elsewhere while this is set.
void lock_held_elsewhere(bool held);

// Every file operation that changes the disk, so that a test can cut the
// power after each one in turn: a create, an exclusive create or an open for
// append that opened, a write that wrote, a sync, a rename or a remove that
// succeeded, a folder sync, a close, and the creation of a lock file. A call
// that failed changed nothing and is not reported. A new operation that
// changes the disk must report itself here too (note_disk_change in the
// backend).
struct DiskChange {
    int index = 0;  // 1 for the first change since watch_disk_changes
    FileOp op = FileOp::write;
    std::string name;  // the file; for a handle, the name it was opened by
    std::string to;    // a rename's new name
};
// The hook is called right after each change, before the program goes on
// (nullptr for none), and the count starts again at 0. Both are kept across
// reset(), so that a scenario of several runs counts its changes through.
void watch_disk_changes(void (*hook)(const DiskChange& change));
int disk_changes();  // since the last watch_disk_changes

// The name changes that no folder sync has made durable yet, in the order
// made: a create of a new name (also an open for append or a lock that
// created its file), a rename, a publish, a remove. Bit i of a
// kept_name_changes mask stands for the i-th of them (the first 64).
std::vector<DiskChange> pending_name_changes();

// The folder's regular files and their bytes, as the running program sees
// them, or as a power cut at this moment would leave them: the unsynced
// bytes lost, and of the pending name changes those in kept_name_changes
// kept, each apart from the others.
using FolderImage = std::map<std::string, std::string>;
FolderImage folder_as_seen();
FolderImage folder_after_power_cut(uint64_t kept_name_changes = 0);

// process_exit throws ProgramExit instead of ending the test program, so
// that a test can check that a start did not end. Cleared by reset().
struct ProgramExit {
    int status;
};
void exit_throws(bool on);

// Plain console output written after the full screen was left.
const std::string& plain_output();
// The locale that plain_output_utf8 reports; UTF-8 until changed.
void set_plain_utf8(bool utf8);

// The folder installed_data_folder() reports, "" (the default) for a
// program that does not run from an installation. Its files are put into
// the store by their full names.
void set_installed_data_folder(const std::string& folder);

// Standard input or output not a terminal (a redirection, a pipe, cron):
// what console_missing() reports. Both are terminals after reset().
void console_not_terminal(bool input, bool output);
// What error_write() wrote to standard error.
const std::string& error_output();

}  // namespace memory_platform
