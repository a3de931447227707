// Test driver of the real main loop.
#include "support/harness.hpp"

#include <cstdio>

#include "control/main_loop.hpp"
#include "control/program_state.hpp"
#include "control/startup.hpp"
#include "files/snapshot_codec.hpp"

namespace harness {

// These two lists keep the argument strings and their pointers alive after start() has returned; a
// later start() replaces them.
static std::vector<std::string> argument_store;
static std::vector<char*> argument_pointers;

void reset() {
    memory_platform::reset();
    reset_program_state();
    // Cleared separately, so that a test which turned it on does not affect the next one.
    report_keys = false;
}

void start(const std::vector<std::string>& arguments) {
    argument_store.assign(1, "lapo");
    for (const std::string& a : arguments) argument_store.push_back(a);
    argument_pointers.clear();
    // The pointers are gathered once all strings are stored. Adding a string can move the earlier
    // ones in memory, which would leave pointers taken before that dangling.
    for (std::string& a : argument_store) argument_pointers.push_back(a.data());
    // The list ends with a null pointer, as argv does. It is not counted, because the argument
    // count comes from argument_store.
    argument_pointers.push_back(nullptr);
    start_program(static_cast<int>(argument_store.size()), argument_pointers.data());
}

void restart(const std::vector<std::string>& arguments, void (*before_start)()) {
    // The files and the clock are copied out before reset() wipes the machine, then put back on
    // the fresh one.
    std::vector<std::pair<std::string, std::string>> folder;
    for (const std::string& name : memory_platform::file_names())
        folder.emplace_back(name, memory_platform::file_bytes(name));
    int64_t clock = memory_platform::clock_ms();
    reset();
    for (const auto& [name, bytes] : folder) memory_platform::put_file(name, bytes);
    memory_platform::set_clock_ms(clock);
    // Runs after the files and the clock are back and before the program starts, so it can still
    // change what start-up will find.
    if (before_start != nullptr) before_start();
    start(arguments);
}

void press(int key) {
    memory_platform::push_key(key);
    main_loop_pass();
}

void press(const std::vector<int>& keys) {
    for (int key : keys) press(key);
}

void type(const std::string& text) {
    // Going through unsigned char keeps bytes above 127 from becoming negative key codes.
    for (unsigned char c : text) press(c);
}

void advance(int ms, int step_ms) {
    while (ms > 0) {
        // The last step is shortened to what is left: 25 ms in steps of 10 makes passes after 10,
        // 10 and 5 ms. step_ms must be above zero, or the remaining time would not shrink.
        int step = ms < step_ms ? ms : step_ms;
        memory_platform::advance_ms(step);
        ms -= step;
        main_loop_pass();
    }
}

void pass() { main_loop_pass(); }

// Leaves the same agreement the loader does: both start times are equal and the number takes the
// same position in all three orders. The count is raised last, as it is the position being filled.
void add_entrant(int number, int32_t start_time, const char* name, const char* category) {
    Participant& p = race.participants[number];
    p.start_time = start_time;
    p.list_start_time = start_time;
    copy_to_field(p.name, name_width, name);
    copy_to_field(p.category, category_width, category);
    race.view_order[race.participant_count] = static_cast<int16_t>(number);
    race.list_order[race.participant_count] = static_cast<int16_t>(number);
    race.start_order[race.participant_count] = static_cast<int16_t>(number);
    ++race.participant_count;
}

// Finishes are kept in the order of the calls; the time is stored as given and not sorted in.
void add_finish(int number, int32_t time) {
    race.finish_log[race.finish_count].time = time;
    race.finish_log[race.finish_count].number = static_cast<int16_t>(number);
    ++race.finish_count;
}

std::string message() {
    std::string text = line(race.screen_rows - 1);
    size_t last = text.find_last_not_of(' ');
    // The index of the last non-blank equals the number of characters behind the leading blank:
    // for " Ahoj  " it is 4, and four characters from position 1 give "Ahoj".
    return last == std::string::npos ? "" : text.substr(1, last);
}

std::string snapshot_image(const RaceState& state) {
    static uint8_t bytes[snapshot_size];
    encode_snapshot(state, bytes);
    // The explicit length keeps the NUL bytes of the image. The string is a copy, so the next call
    // may overwrite the static buffer.
    return std::string(reinterpret_cast<const char*>(bytes), snapshot_size);
}

bool write_host_file(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. Closing flushes buffered bytes and can fail
    // itself, so its result counts as well.
    return std::fclose(file) == 0 && written;
}

std::string line(int number) { return memory_platform::line_text(number); }
std::string text(int column, int number, int length) {
    return memory_platform::text_at(column, number, length);
}
uint8_t attribute(int column, int number) { return memory_platform::attribute_at(column, number); }

}  // namespace harness
