// In-memory backend of the platform contract, linked into the tests in place
// of the terminal.
#include "platform/memory/memory_platform.hpp"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "host/failure_text.hpp"
#include "platform/console_height.hpp"
#include "platform/platform.hpp"
#include "platform/trigger_setting.hpp"

namespace {

// A file's contents apart from its names, so that a rename keeps them and a
// removed name can come back after a power cut.
// A synced file is held once: its disk copy is taken only when it is
// changed again (the export's journal of a whole race is never changed).
struct Node {
    std::string bytes;  // as the running program sees them
    bool in_sync = false;
    std::string synced;  // as the disk holds them, unless in_sync
    bool special = false;

    const std::string& durable() const { return in_sync ? bytes : synced; }
    // Code that changes a stored file's contents takes the reference from here, because the first
    // change after a sync has to copy bytes into synced before anything is altered. With "ab"
    // synced and "c" appended, bytes is "abc" while durable() still gives "ab".
    std::string& to_change() {
        if (in_sync) {
            synced = bytes;
            in_sync = false;
        }
        return bytes;
    }
    // From here bytes stands for both copies. The swap with a fresh string gives back the memory
    // that a clear() could keep.
    void sync() {
        in_sync = true;
        std::string().swap(synced);
    }
};

struct OpenFile {
    // An id and not a name, so the handle stays on the same contents when the file is renamed,
    // removed or replaced under its name.
    int node = 0;
    bool writing = false;
    size_t position = 0;
    // Set by a failed read or a short write and not cleared again; file_close then returns false,
    // even if later calls went well.
    bool failed = false;
    std::string name;  // as opened
};

// Sizes the two counter arrays that are indexed by FileOp, so lock has to stay the highest value
// of the enum.
constexpr int file_op_count = static_cast<int>(memory_platform::FileOp::lock) + 1;

using Entries = std::map<std::string, int>;

// A change of the folder's entries that no folder_sync has made durable yet:
// the name gone leaves, then the name set leads to node. A power cut may keep
// it or lose it apart from every other one.
struct NameChange {
    memory_platform::DiskChange change;
    std::string gone;
    std::string set;
    int node = 0;

    // A removal fills just gone, a creation or publish just set, a rename both. Renaming a to b
    // erases a, then points b at the node, replacing whatever b led to.
    void apply(Entries& entries) const {
        if (!gone.empty()) entries.erase(gone);
        if (!set.empty()) entries[set] = node;
    }
};

struct Disk {
    // Both entry maps hold ids into this map. A node without a name stays here until lose_power,
    // so that open handles and the durable entries can still reach it.
    std::map<int, Node> nodes;
    // Ids start at 1; a removal, which leads to no node, carries 0.
    int next_node = 1;
    Entries entries;          // the folder now
    Entries durable_entries;  // the folder at the last folder sync
    std::vector<NameChange> pending;  // since then, in the order made
    std::map<std::string, int> locks;  // name, and the file it was taken on
};

struct Machine {
    memory_platform::Cell grid[memory_platform::grid_lines][memory_platform::grid_columns];
    uint8_t attribute = 0x07;
    int column = 1;
    int line = 1;
    bool cursor_visible = false;
    platform::ConsoleHeight height;
    int terminal_columns = 80;
    int terminal_lines = 25;
    // Delay before the terminal grows when asked: 0 grows it within the asking call, a negative
    // value refuses.
    int64_t answer_after_ms = 0;
    bool growth_asked = false;
    int64_t growth_asked_at = 0;
    int growth_requests = 0;
    // A notice covers the screen: writes leave the grid alone until console_clear_screen.
    bool covered = false;
    bool held = false;
    bool entered_once = false;
    bool full_screen = false;
    bool left_full_screen = false;
    std::deque<int> keys;
    std::map<std::string, std::string> environment;
    platform::TriggerSetting trigger;
    bool trigger_set = false;  // a setting was read
    int trigger_state = platform::trigger_none;
    bool trigger_plugged = true;
    int64_t trigger_retry_ms = 0;
    platform::ContactDebounce contact;
    // Each with its clock time in ms since the epoch, read with the zone
    // when it is taken.
    std::deque<std::pair<int64_t, platform::TriggerImpulse>> impulses;
    int trigger_waiting = 0;  // the timer's lines sent while the device was not open
    std::vector<std::string> waiting_texts;  // and those with their text
    int trigger_dropped = 0;  // dropped at an open, not yet taken
    std::vector<memory_platform::Wait> waits;
    void (*wait_hook)(int64_t, int) = nullptr;
    bool sleeping = false;  // waits move the clock, up to sleep_end_ms
    int64_t sleep_end_ms = 0;
    int64_t clock_ms = 0;
    int zone = 0;
    int dst = 0;
    std::vector<memory_platform::ToneEvent> tones;
    bool tone = false;
    void (*route_on)(int) = nullptr;
    void (*route_off)() = nullptr;
    Disk disk;
    std::set<std::string> unreadable;
    bool fail_create = false;
    // Bytes that may still be written, counted over the files together; -1 for no limit.
    int64_t write_budget = -1;
    bool fail_close = false;
    // Indexed by FileOp: 0 means the next call of that kind fails, 2 that two more succeed first.
    int calls_before_failure[file_op_count];  // -1 for no failure armed
    int calls_before_cut[file_op_count];      // -1 for no power cut armed
    bool cut_pending = false;                 // the call that cuts the power is under way
    bool cut_taken = false;
    // A full copy, because the program runs on after the cut and keeps changing disk.
    Disk disk_at_cut;
    bool lock_held_elsewhere = false;
    bool exit_throws = false;
    std::map<int, OpenFile> open_files;
    // Counts up without reuse, so a closed handle is not mistaken for a file opened later.
    int next_handle = 3;
    std::string plain;
    bool plain_utf8 = true;
    const char* error_text = "";
    std::string installed_folder;
    int console_missing = 0;
    std::string errors;

    Machine() {
        for (int& calls : calls_before_failure) calls = -1;
        for (int& calls : calls_before_cut) calls = -1;
    }
};

// The single state behind both namespaces below. Until reset() is called its clock stands at 0.
Machine machine;
constexpr uint8_t plain_notice_attribute = 0x07;

// Outside the machine: a scenario of several runs, each on a machine reset
// for it, is watched through.
struct ChangeWatch {
    void (*hook)(const memory_platform::DiskChange&) = nullptr;
    int count = 0;
};
ChangeWatch watch;

// Call it once the change is in the machine: the hook may look at the folder, or at what a power
// cut would leave, at that moment. The count goes on without a hook.
void note_disk_change(memory_platform::FileOp op, const std::string& name,
                      const std::string& to = std::string()) {
    ++watch.count;
    if (watch.hook != nullptr) watch.hook(memory_platform::DiskChange{watch.count, op, name, to});
}

// Made in the folder at once and durable at the next folder sync. Noted
// before the watch is told, so that its hook sees it pending.
void note_name_change(memory_platform::FileOp op, const std::string& name, const std::string& to,
                      const std::string& gone, const std::string& set, int node) {
    // note_disk_change below raises the count by one, so count + 1 gives the pending entry the
    // number that the hook is about to see: with 4 changes noted so far, both get 5.
    machine.disk.pending.push_back(NameChange{
        memory_platform::DiskChange{watch.count + 1, op, name, to}, gone, set, node});
    if (!gone.empty()) machine.disk.entries.erase(gone);
    if (!set.empty()) machine.disk.entries[set] = node;
    note_disk_change(op, name, to);
}

// The folder's entries after a power cut that kept the pending name changes
// whose bits are set and lost the others.
Entries entries_after_cut(const Disk& disk, uint64_t kept) {
    Entries entries = disk.durable_entries;
    // Bit i stands for the i-th pending change, oldest first: a mask of 5 (binary 101) keeps the
    // first and third and loses the second. The mask has 64 bits and a shift by 64 or more is
    // undefined, so changes beyond the 64th count as lost.
    for (size_t i = 0; i < disk.pending.size() && i < 64; ++i)
        if ((kept >> i & 1u) != 0) disk.pending[i].apply(entries);
    return entries;
}

// The disk as the power cut left it, once the cutting call has done its work.
void take_pending_cut() {
    // The cut is decided before the cutting call does its work, so the copy waits until the next
    // call_fails or lose_power and thereby includes that work.
    if (!machine.cut_pending) return;
    machine.cut_pending = false;
    machine.cut_taken = true;
    machine.disk_at_cut = machine.disk;
}

// Counts a call of op that goes ahead, for a power cut armed after it.
void count_for_cut(memory_platform::FileOp op) {
    // Armed with 2, the counter goes 2, 1, 0 over two calls and the third one cuts the power, with
    // its own change still on the disk copy.
    int& calls = machine.calls_before_cut[static_cast<int>(op)];
    if (calls < 0) return;
    if (calls > 0) {
        --calls;
        return;
    }
    calls = -1;
    machine.cut_pending = true;
}

// True when this call of op is the one armed to fail. Every call that may
// change the disk asks first, so a cut taken here follows the call before.
bool call_fails(memory_platform::FileOp op) {
    take_pending_cut();
    // Armed with 2, two calls pass and the third fails, which also disarms the counter. A failing
    // call returns before count_for_cut, so it does not count towards a power cut of the same
    // kind.
    int& calls = machine.calls_before_failure[static_cast<int>(op)];
    if (calls == 0) {
        calls = -1;
        machine.error_text = host::failure_text(EIO);
        return true;
    }
    if (calls > 0) --calls;
    count_for_cut(op);
    return false;
}

// Null when the folder has no such name. The pointer survives the adding of other nodes, as
// std::map does not move its elements, but not lose_power or reset.
Node* node_named(const std::string& name) {
    auto entry = machine.disk.entries.find(name);
    if (entry == machine.disk.entries.end()) return nullptr;
    return &machine.disk.nodes[entry->second];
}

// With durable false, synced stays empty: a power cut that keeps the name but comes before any
// file_sync leaves an empty file.
int new_node(std::string bytes, bool durable) {
    int id = machine.disk.next_node++;
    Node& node = machine.disk.nodes[id];
    node.bytes = std::move(bytes);
    if (durable) node.sync();
    return id;
}

// Null for a closed or unknown handle, which the file calls below answer as a failure.
OpenFile* open_file(platform::FileHandle handle) {
    auto found = machine.open_files.find(handle);
    return found == machine.open_files.end() ? nullptr : &found->second;
}

platform::FileHandle new_handle(int node, bool writing, size_t position, const char* name) {
    int handle = machine.next_handle++;
    machine.open_files[handle] = OpenFile{node, writing, position, false, name};
    return handle;
}

// Opens name for writing: truncated, kept or created. Nothing changes on a failure.
platform::FileHandle open_for_writing(const char* name, memory_platform::FileOp op) {
    using memory_platform::FileOp;
    // The refusals come before call_fails, so a name already taken or a special file does not use
    // up an armed failure or a counted power cut.
    if (machine.fail_create) return -1;
    Node* existing = node_named(name);
    if (existing != nullptr && op == FileOp::create_exclusive) return platform::file_taken;
    if (existing != nullptr && existing->special) return -1;
    if (call_fails(op)) return -1;
    if (existing == nullptr) {
        // The node and handle exist before the name change is noted, so a hook that runs inside
        // note_name_change finds the new file in the folder.
        int id = new_node(std::string(), false);
        platform::FileHandle handle = new_handle(id, true, 0, name);
        note_name_change(op, name, "", "", name, id);
        return handle;
    }
    // Through to_change, so the last synced contents remain what the disk holds until the emptied
    // file is synced.
    if (op == FileOp::create) existing->to_change().clear();
    // The size is read after a possible clear: a created file starts writing at 0, an appended one
    // at its end.
    platform::FileHandle handle =
        new_handle(machine.disk.entries[name], true, existing->bytes.size(), name);
    // Noted for an append as well, although opening one leaves the contents as they were.
    note_disk_change(op, name);
    return handle;
}

// The drawing calls come through here, so the first of them switches to full screen. The height is
// worked out on the first entry alone; coming back after leave_full_screen keeps the rows chosen
// before.
void enter_full_screen() {
    if (!machine.full_screen) {
        machine.full_screen = true;
        machine.left_full_screen = false;
    }
    if (!machine.entered_once) {
        machine.entered_once = true;
        platform::height_start(machine.height, machine.terminal_lines, machine.terminal_columns);
    }
}

// The cells a write reaches: inside the screen and the terminal both.
bool shown(int column, int line) {
    return column >= 1 && column <= platform::screen_columns &&
           column <= machine.terminal_columns && line >= 1 && line <= machine.height.rows &&
           line <= machine.terminal_lines && line <= memory_platform::grid_lines;
}

void answer_growth() {
    // Asked at 1000 with a delay of 150, the terminal grows at the first call made once the clock
    // has reached 1150.
    if (!machine.growth_asked || machine.answer_after_ms < 0) return;
    if (machine.clock_ms - machine.growth_asked_at < machine.answer_after_ms) return;
    machine.growth_asked = false;
    // This resizes the terminal alone; the program's rows change when height_follow next compares
    // the sizes.
    memory_platform::set_terminal_size(80, 50);
}

}  // namespace

namespace memory_platform {

void reset() {
    // Destroying and rebuilding in place runs the member initializers again, so a field added to
    // Machine needs one there to be reset. The watch lies outside and keeps its hook and count.
    machine.~Machine();
    new (&machine) Machine();
    machine.clock_ms = 1797760800000LL;  // 2026-12-20 10:00:00 UTC
}

const Cell& cell(int column, int line) {
    // A blank cell stands in for positions off the grid, so a test can read past an edge without
    // indexing outside the array.
    static const Cell outside;
    if (column < 1 || column > grid_columns || line < 1 || line > grid_lines) return outside;
    return machine.grid[line - 1][column - 1];
}
char char_at(int column, int line) { return static_cast<char>(cell(column, line).character); }
uint8_t attribute_at(int column, int line) { return cell(column, line).attribute; }

std::string line_text(int line) { return text_at(1, line, grid_columns); }

std::string text_at(int column, int line, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += char_at(c, line);
    return text;
}

int cursor_column() { return machine.column; }
int cursor_line() { return machine.line; }
bool cursor_visible() { return machine.cursor_visible; }
int screen_rows() { return machine.height.rows; }
bool full_screen_active() { return machine.full_screen; }

// Cells outside the new size are blanked and do not come back when the terminal grows again; the
// program has to redraw them. The height is left alone, so that console_poll can report the
// change.
void set_terminal_size(int columns, int lines) {
    machine.terminal_columns = columns;
    machine.terminal_lines = lines;
    for (int l = 1; l <= grid_lines; ++l)
        for (int c = 1; c <= grid_columns; ++c)
            if (c > columns || l > lines) machine.grid[l - 1][c - 1] = Cell{};
}

int terminal_columns() { return machine.terminal_columns; }
int terminal_lines() { return machine.terminal_lines; }
void answer_growth_after(int64_t ms) { machine.answer_after_ms = ms; }
// Lifting the refusal sets the delay to 0, which replaces one given to answer_growth_after.
void refuse_tall_mode(bool refuse) { machine.answer_after_ms = refuse ? -1 : 0; }
int growth_requests() { return machine.growth_requests; }
bool notice_shown() { return machine.covered; }

void push_key(int code) { machine.keys.push_back(code); }
void push_keys(const std::vector<int>& codes) {
    for (int code : codes) machine.keys.push_back(code);
}
void push_text(const std::string& text) {
    // Read as unsigned char, so bytes above 127 become key codes 128 to 255 and not negative
    // numbers.
    for (unsigned char c : text) machine.keys.push_back(c);
}
size_t keys_pending() { return machine.keys.size(); }

void set_clock_ms(int64_t epoch_ms) { machine.clock_ms = epoch_ms; }
void advance_ms(int64_t ms) { machine.clock_ms += ms; }
int64_t clock_ms() { return machine.clock_ms; }
void set_zone(int minutes_west, int dst) {
    machine.zone = minutes_west;
    machine.dst = dst;
}

void set_environment(const std::string& name, const char* value) {
    if (value == nullptr) {
        machine.environment.erase(name);
    } else {
        machine.environment[name] = value;
    }
}

// Changes the environment variable alone; the trigger itself follows trigger_use_setting and
// trigger_start.
void set_trigger(const std::string& setting) {
    set_environment("LAPO_TRIGGER", setting.empty() ? nullptr : setting.c_str());
}

// Goes straight into the queue, past the device state and the debounce.
void push_impulse(int64_t at_ms) { machine.impulses.emplace_back(at_ms, platform::TriggerImpulse{}); }

// A line through the watch's own reading of it.
bool line_of(const std::string& text, platform::TriggerImpulse& impulse) {
    // Uses the setting given to trigger_use_setting, so that has to come first. The clock readings
    // can stay empty, because trigger_take fills in the moment of the impulse.
    platform::TextLineReader reader;
    for (char c : text) platform::text_line_byte(reader, c, platform::ClockReading{});
    return platform::line_impulse(reader, machine.trigger, platform::ClockReading{}, impulse);
}

void trigger_line(int64_t at_ms, bool closed) {
    // The call, unlike a look at the field, first lets a lost device open again if its retry is
    // due.
    if (platform::trigger_state() != platform::trigger_connected) return;
    if (!machine.contact.seen) {
        // The state it was opened in: open.
        platform::debounce_contact(machine.contact, machine.trigger.debounce_ms, false, 0);
    }
    if (platform::debounce_contact(machine.contact, machine.trigger.debounce_ms, closed, at_ms))
        push_impulse(at_ms);
}

// The release 20 ms later leaves the contact open again for the next press.
void trigger_press(int64_t at_ms) {
    trigger_line(at_ms, true);
    trigger_line(at_ms + 20, false);
}

void trigger_text_line(int64_t at_ms) {
    if (platform::trigger_state() == platform::trigger_connected) push_impulse(at_ms);
}

void trigger_text(int64_t at_ms, const std::string& line) {
    if (platform::trigger_state() != platform::trigger_connected) return;
    platform::TriggerImpulse impulse;
    if (line_of(line, impulse)) machine.impulses.emplace_back(at_ms, impulse);
}

void trigger_text_waiting(const std::string& line) {
    // Reads the field on purpose: platform::trigger_state() could open the device at this point,
    // and the line would then no longer be one that waited for the open.
    if (machine.trigger_state != platform::trigger_connected) machine.waiting_texts.push_back(line);
}

void trigger_lines_waiting(int lines) {
    if (machine.trigger_state != platform::trigger_connected) machine.trigger_waiting += lines;
}

void unplug_trigger() {
    machine.trigger_plugged = false;
    // A device that is already lost keeps its retry time; unplugging it again does not put the
    // next try off.
    if (machine.trigger_state != platform::trigger_connected) return;
    machine.trigger_state = platform::trigger_lost;
    machine.trigger_retry_ms = machine.clock_ms + platform::trigger_reopen_ms;
}

// Sets just the flag: a lost device comes back when trigger_state reaches its next retry time.
void plug_trigger() { machine.trigger_plugged = true; }

// Without this call wait_for_input leaves the clock standing, and input_closed is true as soon as
// no keys are left.
void sleep_until(int64_t until_ms) {
    machine.sleeping = true;
    machine.sleep_end_ms = until_ms;
}
const std::vector<Wait>& wait_log() { return machine.waits; }
void clear_wait_log() { machine.waits.clear(); }
void watch_waits(void (*hook)(int64_t at_ms, int timeout_ms)) { machine.wait_hook = hook; }

const std::vector<ToneEvent>& tone_log() { return machine.tones; }
void clear_tone_log() { machine.tones.clear(); }
bool tone_sounding() { return machine.tone; }
// A null function leaves that side to the tone log alone.
void route_speaker(void (*on)(int), void (*off)()) {
    machine.route_on = on;
    machine.route_off = off;
}

// The file is on the disk from the start: it enters both entry maps, with nothing pending and no
// change reported to the watch. A name in use gets a new node, so handles opened before keep the
// old contents.
void put_file(const std::string& name, std::string bytes) {
    int id = new_node(std::move(bytes), true);
    machine.disk.entries[name] = id;
    machine.disk.durable_entries[name] = id;
}

// A name that is in the folder but is no plain file: opening, creating and locking refuse it,
// name_exists sees it, file_exists does not, and the folder images leave it out.
void put_special(const std::string& name) {
    int id = new_node(std::string(), true);
    machine.disk.nodes[id].special = true;
    machine.disk.entries[name] = id;
    machine.disk.durable_entries[name] = id;
}

bool has_file(const std::string& name) { return machine.disk.entries.count(name) != 0; }

// An absent file reads like an empty one; has_file tells them apart.
std::string file_bytes(const std::string& name) {
    Node* node = node_named(name);
    return node == nullptr ? std::string() : node->bytes;
}

std::vector<std::string> file_names() {
    std::vector<std::string> names;
    for (const auto& entry : machine.disk.entries) names.push_back(entry.first);
    return names;
}

bool durable_has_file(const std::string& name) {
    return machine.disk.durable_entries.count(name) != 0;
}

// The name must have been there at the last folder sync, while the contents are those of the last
// file_sync. A new file that was synced without a folder_sync after it gives an empty string here.
std::string durable_bytes(const std::string& name) {
    auto entry = machine.disk.durable_entries.find(name);
    if (entry == machine.disk.durable_entries.end()) return std::string();
    return machine.disk.nodes[entry->second].durable();
}

std::vector<DiskChange> pending_name_changes() {
    std::vector<DiskChange> changes;
    for (const NameChange& pending : machine.disk.pending) changes.push_back(pending.change);
    return changes;
}

void lose_power(uint64_t kept_name_changes) {
    // First, so that a cut made by the very last file call is still copied with that call's work
    // in it.
    take_pending_cut();
    // After an armed cut the disk goes back to its state at that moment, and whatever the program
    // did later is gone. Without one, the power goes now.
    if (machine.cut_taken) {
        machine.cut_taken = false;
        machine.disk = machine.disk_at_cut;
    }
    Disk& disk = machine.disk;
    disk.entries = entries_after_cut(disk, kept_name_changes);
    disk.durable_entries = disk.entries;
    disk.pending.clear();
    // Only nodes that a surviving name leads to are carried over, under their old ids, so two
    // names of one published file still share their contents.
    std::map<int, Node> kept;
    for (const auto& entry : disk.entries) {
        Node node = disk.nodes[entry.second];
        // Unsynced bytes are lost; sync() then marks the rest as what the disk holds.
        if (!node.in_sync) node.bytes = node.synced;
        node.sync();
        kept[entry.second] = node;
    }
    disk.nodes = kept;
    // Locks and handles go with the program that held them. Armed failures and cuts that were not
    // reached stay armed for the next run.
    disk.locks.clear();
    machine.open_files.clear();
}

// Tied to the name and kept until reset: opening for reading then fails with the EACCES text, and
// file_exists answers false.
void fail_open_read(const std::string& name) { machine.unreadable.insert(name); }
void fail_create(bool fail) { machine.fail_create = fail; }
void fail_writes_after(int64_t bytes) { machine.write_budget = bytes; }
void fail_close(bool fail) { machine.fail_close = fail; }

void fail_call(FileOp op, int after_successful_calls) {
    // A negative count is taken as 0, as -1 in the array would disarm the failure instead.
    machine.calls_before_failure[static_cast<int>(op)] =
        after_successful_calls < 0 ? 0 : after_successful_calls;
}

void cut_power_after(FileOp op, int after_successful_calls) {
    machine.calls_before_cut[static_cast<int>(op)] =
        after_successful_calls < 0 ? 0 : after_successful_calls;
}

void lock_held_elsewhere(bool held) { machine.lock_held_elsewhere = held; }

// Numbering starts over with each call, and a null hook stops the reports but not the count.
void watch_disk_changes(void (*hook)(const DiskChange& change)) {
    watch.hook = hook;
    watch.count = 0;
}

int disk_changes() { return watch.count; }

FolderImage folder_as_seen() {
    FolderImage image;
    for (const auto& [name, id] : machine.disk.entries) {
        const Node& node = machine.disk.nodes[id];
        if (!node.special) image[name] = node.bytes;
    }
    return image;
}

// Works on copies of the entries, so a test can try several masks at the same moment without
// disturbing the run. It starts from the disk as it is now, not from a cut already taken.
FolderImage folder_after_power_cut(uint64_t kept_name_changes) {
    FolderImage image;
    for (const auto& [name, id] : entries_after_cut(machine.disk, kept_name_changes)) {
        const Node& node = machine.disk.nodes[id];
        if (!node.special) image[name] = node.durable();
    }
    return image;
}

void exit_throws(bool on) { machine.exit_throws = on; }

const std::string& plain_output() { return machine.plain; }

void console_not_terminal(bool input, bool output) {
    machine.console_missing = (input ? platform::console_no_input : 0) |
                              (output ? platform::console_no_output : 0);
}

const std::string& error_output() { return machine.errors; }

void set_plain_utf8(bool utf8) { machine.plain_utf8 = utf8; }

void set_installed_data_folder(const std::string& folder) { machine.installed_folder = folder; }

}  // namespace memory_platform

namespace platform {

void console_set_attribute(uint8_t attribute) { machine.attribute = attribute; }

void console_hold_output(bool hold) { machine.held = hold; }

void console_clear_screen() {
    enter_full_screen();
    // While output is held the clear is dropped whole: a notice stays up and the cursor stays
    // where it was.
    if (machine.held) return;
    machine.covered = false;
    for (auto& line : machine.grid)
        for (auto& c : line) c = memory_platform::Cell{' ', machine.attribute};
    machine.column = 1;
    machine.line = 1;
}

void console_goto(int column, int line) {
    enter_full_screen();
    machine.column = column;
    machine.line = line;
}

void console_write(const char* bytes, size_t length) {
    enter_full_screen();
    // Held output does not move the cursor, whereas under a notice it moves and just the cells are
    // left alone.
    if (machine.held) return;
    for (size_t i = 0; i < length; ++i) {
        if (!machine.covered && shown(machine.column, machine.line)) {
            machine.grid[machine.line - 1][machine.column - 1] =
                memory_platform::Cell{static_cast<unsigned char>(bytes[i]), machine.attribute};
        }
        // Moves on without wrapping, so text past the right edge is cut off and does not run into
        // the next line.
        ++machine.column;
    }
}

void console_clear_to_eol() {
    enter_full_screen();
    if (machine.covered || machine.held) return;
    // The cursor stays where it is; a column below 1 clears from the first one.
    for (int c = machine.column < 1 ? 1 : machine.column; c <= screen_columns; ++c)
        if (shown(c, machine.line))
            machine.grid[machine.line - 1][c - 1] = memory_platform::Cell{' ', machine.attribute};
}

int console_screen_rows() {
    enter_full_screen();
    return machine.height.rows;
}

void console_set_text_mode(int mode) {
    enter_full_screen();
    height_set_mode(machine.height, mode, machine.terminal_lines, machine.terminal_columns,
                    machine.clock_ms);
    // Waiting means that tall mode was wanted and the terminal has fewer than 43 lines; in other
    // cases the rows are settled already.
    if (!machine.height.waiting) return;
    ++machine.growth_requests;
    machine.growth_asked = true;
    machine.growth_asked_at = machine.clock_ms;
    // With a delay of 0 the terminal grows right here, and height_follow then turns 25 rows into
    // 50 and ends the wait before this returns. With a refusal the wait goes on until a
    // console_poll past the deadline settles on 25.
    answer_growth();
    height_follow(machine.height, machine.terminal_lines, machine.terminal_columns,
                  machine.clock_ms);
}

bool console_mode_pending() { return machine.height.waiting; }

int console_poll() {
    // Outside full screen the new size is not taken over, so a later poll can still report it.
    if (!machine.full_screen) return console_steady;
    answer_growth();
    return height_follow(machine.height, machine.terminal_lines, machine.terminal_columns,
                         machine.clock_ms);
}

bool console_too_small() {
    enter_full_screen();
    // Judged by the size last taken into height, so a resize counts after the next console_poll.
    return too_small(machine.height);
}

void console_show_notice(const char* text) {
    enter_full_screen();
    // Written to the grid directly, so the notice shows even while output is held.
    for (auto& line : machine.grid)
        for (auto& c : line) c = memory_platform::Cell{};
    machine.covered = true;
    // The terminal may be larger than the grid; the smaller of the two keeps the index in the
    // callback below inside the array.
    int lines = machine.terminal_lines < memory_platform::grid_lines ? machine.terminal_lines
                                                                     : memory_platform::grid_lines;
    int columns = machine.terminal_columns < memory_platform::grid_columns
                      ? machine.terminal_columns
                      : memory_platform::grid_columns;
    place_notice(text, columns, lines, [](int column, int line, char c) {
        machine.grid[line - 1][column - 1] =
            memory_platform::Cell{static_cast<unsigned char>(c), plain_notice_attribute};
    });
}

void console_show_cursor(bool visible) { machine.cursor_visible = visible; }
void console_flush() {}

bool key_waiting() { return !machine.keys.empty(); }
int key_read() {
    // An empty queue gives 0, which is key::none.
    if (machine.keys.empty()) return 0;
    int code = machine.keys.front();
    machine.keys.pop_front();
    return code;
}
void wait_for_input(int timeout_ms) {
    machine.waits.push_back(memory_platform::Wait{machine.clock_ms, timeout_ms});
    // The hook runs before the checks below, so a key it pushes ends this wait without moving the
    // clock.
    if (machine.wait_hook != nullptr) machine.wait_hook(machine.clock_ms, timeout_ms);
    if (!machine.sleeping || timeout_ms <= 0 || !machine.keys.empty()) return;
    // Impulses and dropped lines count as input too: until they are taken, waiting does not move
    // the clock.
    if (!machine.impulses.empty() || machine.trigger_dropped > 0) return;
    int64_t left = machine.sleep_end_ms - machine.clock_ms;
    // Moves by the timeout or by what is left of the sleep, whichever is less, and not backwards:
    // at 1000 with the end at 1150, a wait of 200 stops at 1150.
    machine.clock_ms += timeout_ms < left ? timeout_ms : (left > 0 ? left : 0);
}

void trigger_use_setting(const TriggerSetting& setting) {
    machine.trigger = setting;
    machine.trigger_set = true;
}

const char* environment(const char* name) {
    auto found = machine.environment.find(name);
    // The pointer lasts until this variable is set again or removed, or the machine is reset.
    return found == machine.environment.end() ? nullptr : found->second.c_str();
}

// What waited on the device is dropped as the serial port's watch drops
// it; a contact has nothing waiting.
static void open_trigger_device() {
    machine.trigger_state = trigger_connected;
    // Forgets the contact's state before the loss, so trigger_line starts again from an open
    // contact.
    machine.contact = ContactDebounce{};
    if (machine.trigger.mode == TriggerMode::text_line) {
        // Added up, because lines dropped at an earlier open may not have been taken yet.
        machine.trigger_dropped += machine.trigger_waiting;
        // As the watch takes them: a finish with its time goes on, at the
        // moment of the open; one without is dropped.
        for (const std::string& text : machine.waiting_texts) {
            TriggerImpulse impulse;
            if (!memory_platform::line_of(text, impulse)) continue;
            if (!impulse.timed) {
                ++machine.trigger_dropped;
                continue;
            }
            impulse.waited = true;
            // Queued with the time of the open, since the moment the line arrived was not seen;
            // waited marks it so.
            machine.impulses.emplace_back(machine.clock_ms, impulse);
        }
    }
    // Emptied so that the next open does not count or queue the same lines again.
    machine.trigger_waiting = 0;
    machine.waiting_texts.clear();
}

void trigger_start() {
    // Without a setting the state stays trigger_none, and no retry begins.
    if (!machine.trigger_set) return;
    if (machine.trigger_plugged) {
        open_trigger_device();
    } else {
        machine.trigger_state = trigger_lost;
    }
    // Matters when the device was not there: trigger_state looks at the retry time in the lost
    // state alone.
    machine.trigger_retry_ms = machine.clock_ms + trigger_reopen_ms;
}

int trigger_state() {
    // The tries to open it again, every 2 s on the clock.
    while (machine.trigger_state == trigger_lost && machine.clock_ms >= machine.trigger_retry_ms) {
        if (machine.trigger_plugged) {
            open_trigger_device();
        } else {
            // Steps from the last try and not from the clock, which keeps the tries on a fixed
            // beat. With tries every 2000 ms, the next one due at 2000 and the clock at 5000, it
            // goes to 4000, then 6000, and the loop ends.
            machine.trigger_retry_ms += trigger_reopen_ms;
        }
    }
    return machine.trigger_state;
}

int trigger_take_dropped() {
    int lines = machine.trigger_dropped;
    machine.trigger_dropped = 0;
    return lines;
}

bool trigger_take(TriggerImpulse& impulse) {
    if (machine.impulses.empty()) return false;
    // The moment is turned into a clock reading here and not when the impulse was queued, so the
    // zone set by then applies.
    impulse = machine.impulses.front().second;
    impulse.at = reading_at_ms(machine.impulses.front().first, static_cast<int16_t>(machine.zone),
                               static_cast<int16_t>(machine.dst));
    machine.impulses.pop_front();
    return true;
}
bool input_closed() {
    if (!machine.keys.empty()) return false;
    return !machine.sleeping || machine.clock_ms >= machine.sleep_end_ms;
}

ClockReading clock_read() {
    return reading_at_ms(machine.clock_ms, static_cast<int16_t>(machine.zone),
                         static_cast<int16_t>(machine.dst));
}

int32_t clock_calendar_seconds() { return static_cast<int32_t>(machine.clock_ms / 1000); }

LocalTime clock_local(int32_t calendar_seconds) {
    // The zone counts minutes west of UTC, hence the minus: -60 turns 10:00 UTC into 11:00.
    // gmtime_r then splits the shifted time without the host's own zone coming in.
    std::time_t shifted = static_cast<std::time_t>(calendar_seconds) - machine.zone * 60;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    // tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     parts.tm_wday};
}

void speaker_tone_on(int frequency_hz) {
    machine.tone = true;
    machine.tones.push_back({true, frequency_hz, machine.clock_ms});
    if (machine.route_on != nullptr) machine.route_on(frequency_hz);
}
void speaker_tone_off() {
    machine.tone = false;
    machine.tones.push_back({false, 0, machine.clock_ms});
    if (machine.route_off != nullptr) machine.route_off();
}

FileHandle file_open_read(const char* name) {
    Node* node = node_named(name);
    if (node == nullptr || node->special) return -1;
    if (machine.unreadable.count(name)) {
        machine.error_text = host::failure_text(EACCES);
        return -1;
    }
    if (call_fails(memory_platform::FileOp::open_read)) return -1;
    return new_handle(machine.disk.entries[name], false, 0, name);
}

FileHandle file_create(const char* name) {
    return open_for_writing(name, memory_platform::FileOp::create);
}

FileHandle file_create_exclusive(const char* name) {
    return open_for_writing(name, memory_platform::FileOp::create_exclusive);
}

FileHandle file_open_append(const char* name) {
    return open_for_writing(name, memory_platform::FileOp::open_append);
}

size_t file_read(FileHandle file, void* buffer, size_t length) {
    OpenFile* open = open_file(file);
    // 0 stands for the end of the file and for a failure alike; file_failed tells them apart.
    if (open == nullptr || open->writing) return 0;
    if (call_fails(memory_platform::FileOp::read)) {
        open->failed = true;
        return 0;
    }
    const std::string& bytes = machine.disk.nodes[open->node].bytes;
    // The file may have been shortened through another handle, and std::string::copy throws when
    // the position lies past the end.
    if (open->position >= bytes.size()) return 0;
    size_t count = bytes.copy(static_cast<char*>(buffer), length, open->position);
    open->position += count;
    return count;
}

size_t file_write(FileHandle file, const void* buffer, size_t length) {
    OpenFile* open = open_file(file);
    if (open == nullptr || !open->writing) return 0;
    if (call_fails(memory_platform::FileOp::write)) {
        open->failed = true;
        return 0;
    }
    size_t count = length;
    // With a budget of 10, a write of 4 leaves 6, and a following write of 8 stores 6 bytes,
    // returns 6 and marks the file failed.
    if (machine.write_budget >= 0) {
        if (static_cast<int64_t>(count) > machine.write_budget)
            count = static_cast<size_t>(machine.write_budget);
        machine.write_budget -= static_cast<int64_t>(count);
    }
    if (count < length) open->failed = true;
    // Written bytes reach the store at once, as an unflushed crash would leave them.
    std::string& bytes = machine.disk.nodes[open->node].to_change();
    // Another handle may have emptied the file since; the gap is filled with zero bytes, as
    // replace throws for a position past the end.
    if (bytes.size() < open->position) bytes.resize(open->position, '\0');
    bytes.replace(open->position, count, static_cast<const char*>(buffer), count);
    open->position += count;
    if (count > 0) note_disk_change(memory_platform::FileOp::write, open->name);
    return count;
}

bool file_close(FileHandle file) {
    auto found = machine.open_files.find(file);
    if (found == machine.open_files.end()) return false;
    bool failed = found->second.failed;
    std::string name = found->second.name;
    // The handle is gone even when the close is then reported as failed, so a second close of it
    // returns false. Closing syncs nothing.
    machine.open_files.erase(found);
    note_disk_change(memory_platform::FileOp::close, name);
    // Asked apart from the return expression, so that the call is counted even when fail_close or
    // an earlier write decides the result.
    bool close_fails = call_fails(memory_platform::FileOp::close);
    return !machine.fail_close && !close_fails && !failed;
}

bool file_exists(const char* name) {
    Node* node = node_named(name);
    return node != nullptr && !node->special && machine.unreadable.count(name) == 0;
}

bool file_remove(const char* name) {
    if (machine.disk.entries.count(name) == 0) return false;
    if (call_fails(memory_platform::FileOp::remove)) return false;
    // The contents stay in nodes: open handles keep working, and a power cut that loses this
    // change brings the name back.
    note_name_change(memory_platform::FileOp::remove, name, "", name, "", 0);
    return true;
}

bool file_failed(FileHandle file) {
    OpenFile* open = open_file(file);
    return open == nullptr || open->failed;
}

bool file_sync(FileHandle file) {
    OpenFile* open = open_file(file);
    if (open == nullptr || call_fails(memory_platform::FileOp::sync)) return false;
    Node& node = machine.disk.nodes[open->node];
    // Makes the contents durable but not the name: a new file also needs folder_sync to be sure of
    // surviving a power cut.
    node.sync();
    note_disk_change(memory_platform::FileOp::sync, open->name);
    return true;
}

bool file_rename(const char* from, const char* to) {
    auto entry = machine.disk.entries.find(from);
    if (entry == machine.disk.entries.end()) return false;
    if (call_fails(memory_platform::FileOp::rename)) return false;
    // An existing target is replaced, and open handles stay on the contents they were opened on.
    note_name_change(memory_platform::FileOp::rename, from, to, from, to, entry->second);
    return true;
}

int file_publish(const char* temporary, const char* final_name) {
    auto entry = machine.disk.entries.find(temporary);
    if (entry == machine.disk.entries.end()) return -1;
    // Unlike a rename this does not replace a file, and the temporary name stays: both names lead
    // to the same node until the caller removes one.
    if (machine.disk.entries.count(final_name) != 0) return file_taken;
    if (call_fails(memory_platform::FileOp::publish)) return -1;
    note_name_change(memory_platform::FileOp::publish, temporary, final_name, "", final_name,
                     entry->second);
    return 0;
}

bool folder_sync() {
    if (call_fails(memory_platform::FileOp::folder_sync)) return false;
    // Settles names alone; contents that were not synced are still lost in a power cut.
    machine.disk.durable_entries = machine.disk.entries;
    machine.disk.pending.clear();
    note_disk_change(memory_platform::FileOp::folder_sync, "");
    return true;
}

int folder_lock(const char* lock_file_name) {
    Disk& disk = machine.disk;
    auto held = disk.locks.find(lock_file_name);
    auto entry = disk.entries.find(lock_file_name);
    // Ours as long as the name leads to the file it was taken on; a removed
    // or replaced one is taken again below.
    if (held != disk.locks.end() && entry != disk.entries.end() && entry->second == held->second)
        return lock_taken;
    // Asked after our own lock, so a lock already taken here stays ours when the test sets this
    // later.
    if (machine.lock_held_elsewhere) return lock_held_elsewhere;
    if (call_fails(memory_platform::FileOp::lock)) return lock_unavailable;
    Node* node = node_named(lock_file_name);
    if (node != nullptr && node->special) return lock_unavailable;
    // A missing lock file is created empty, and its name is pending like that of any other new
    // file.
    if (node == nullptr)
        note_name_change(memory_platform::FileOp::lock, lock_file_name, "", "", lock_file_name,
                         new_node(std::string(), false));
    // Remembers the node behind the name, by which the check above notices that the file was
    // removed or replaced.
    disk.locks[lock_file_name] = disk.entries[lock_file_name];
    return lock_taken;
}

bool name_exists(const char* name) { return node_named(name) != nullptr; }

bool name_is_special(const char* name) {
    Node* node = node_named(name);
    return node != nullptr && node->special;
}

const char* file_error_text() { return machine.error_text; }

const char* installed_data_folder() {
    return machine.installed_folder.empty() ? nullptr : machine.installed_folder.c_str();
}

void leave_full_screen() {
    machine.full_screen = false;
    machine.left_full_screen = true;
}

int console_missing() { return machine.console_missing; }

void error_write(const char* text) { machine.errors += text; }

void plain_write(const char* text) { machine.plain += text; }

bool plain_output_utf8() { return machine.plain_utf8; }

void process_exit(int status) {
    // Throwing lets a test go on after the program's exit; without it the test's own process ends
    // below.
    if (machine.exit_throws) throw memory_platform::ProgramExit{status};
    // Death tests read what the program printed from stderr.
    std::fwrite(machine.errors.data(), 1, machine.errors.size(), stderr);
    std::fwrite(machine.plain.data(), 1, machine.plain.size(), stderr);
    // _Exit runs no exit handlers or destructors and need not flush streams, so the text has to be
    // out before it.
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace platform
