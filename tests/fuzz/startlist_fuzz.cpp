// Arbitrary bytes as lapo.sls. The reader ends with a list or with its first
// fault, whose code, line and message must make sense; a list it read must
// then start a race that keeps the invariants and draws its screen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/race_state.hpp"
#include "fuzz/fuzz_machine.hpp"
#include "platform/memory/memory_platform.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/start_list.hpp"
#include "startlist/start_list_check.hpp"
#include "support/harness.hpp"

namespace {

constexpr int message_size = 160;
constexpr char guard = '\x5A';

// The message of the fault in a buffer of the given size, with guard bytes
// after it that the formatting must not touch.
std::string formatted(const InputError& error, int size) {
    char buffer[message_size + 16];
    std::memset(buffer, guard, sizeof buffer);
    format_input_error(error, buffer, size);
    for (size_t i = size; i < sizeof buffer; ++i)
        if (buffer[i] != guard) fuzz::finding("the fault message ran past its buffer");
    if (std::memchr(buffer, 0, size) == nullptr) fuzz::finding("the fault message is unterminated");
    return buffer;
}

void check_fault(const InputError& error, const uint8_t* data, size_t size) {
    // INPUT_ERROR_INTERNAL is the reader's own safety net: no file may reach it.
    if (error.code <= INPUT_ERROR_INTERNAL || error.code > INPUT_ERROR_LAST)
        fuzz::finding("fault code " + std::to_string(error.code));
    if (error.code == INPUT_ERROR_CANNOT_OPEN || error.code == INPUT_ERROR_READ_FAILED)
        fuzz::finding("a file in memory could not be read");
    int lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' ? 1 : 0;
    // The line count is 16-bit and wraps in a file of more lines than that.
    if (lines <= INT16_MAX && (error.line < 1 || error.line > lines))
        fuzz::finding("fault on line " + std::to_string(error.line) + " of " +
                      std::to_string(lines));
    // Only a UTF-8 file can hold a character CP852 lacks, and it is one.
    if (error.code == INPUT_ERROR_NOT_IN_CP852 &&
        (error.character < 0x80 || error.character > 0x10FFFF))
        fuzz::finding("character U+" + std::to_string(error.character) + " refused");
    std::string message = formatted(error, message_size);
    if (message.empty()) fuzz::finding("an empty fault message");
    for (unsigned char c : message)
        if (c < 32 || c == 127) fuzz::finding("a control character in the fault message");
    // A short buffer cuts the same text.
    if (message.compare(0, 15, formatted(error, 16)) != 0)
        fuzz::finding("a short buffer changed the fault message");
}

void summary_line(const char* line, void* context) {
    auto* lines = static_cast<int*>(context);
    ++*lines;
    for (const char* c = line; *c != 0; ++c) {
        auto b = static_cast<unsigned char>(*c);
        if (b < 32 || b == 127) fuzz::finding("a control character in the check's summary");
    }
}

// What lapo --check prints: a line per entrant and one per note at least.
void check_summary(const StartListNotes& notes) {
    if (notes.count < 0 || notes.count > start_list_note_slots || notes.not_kept < 0)
        fuzz::finding("note count " + std::to_string(notes.count));
    int lines = 0;
    write_start_list_summary(notes, summary_line, &lines);
    if (lines < race.participant_count + notes.count + 5)
        fuzz::finding("the summary has " + std::to_string(lines) + " lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    harness::reset();
    memory_platform::put_file("lapo.sls", file);
    InputError error;
    static StartListNotes notes;
    int16_t result = load_start_list_checked(error, notes);
    if (result == START_LIST_FAULTY) {
        check_fault(error, data, size);
        return 0;
    }
    if (result != START_LIST_READ || error.code != 0)
        fuzz::finding("a start list neither read nor faulty");
    check_summary(notes);

    harness::reset();
    memory_platform::put_file("lapo.sls", file);
    harness::start();
    fuzz::check_invariants("reading the start list");
    return 0;
}
