// Arbitrary bytes as lapo.sls. The reader ends with a list or with its first
// fault, whose code, line and message must make sense; a list it read must
// then start a race that keeps the invariants and draws its screen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/race_state.hpp"
#include "fuzz/fuzz_machine.hpp"
#include "platform/memory_platform.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/start_list.hpp"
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
    if (error.code <= INPUT_ERROR_INTERNAL || error.code > INPUT_ERROR_READ_FAILED)
        fuzz::finding("fault code " + std::to_string(error.code));
    if (error.code == INPUT_ERROR_CANNOT_OPEN || error.code == INPUT_ERROR_READ_FAILED)
        fuzz::finding("a file in memory could not be read");
    int lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' ? 1 : 0;
    // The line count is 16-bit and wraps in a file of more lines than that.
    if (lines <= INT16_MAX && (error.line < 1 || error.line > lines))
        fuzz::finding("fault on line " + std::to_string(error.line) + " of " +
                      std::to_string(lines));
    std::string message = formatted(error, message_size);
    if (message.empty()) fuzz::finding("an empty fault message");
    for (unsigned char c : message)
        if (c < 32 || c == 127) fuzz::finding("a control character in the fault message");
    // A short buffer cuts the same text.
    if (message.compare(0, 15, formatted(error, 16)) != 0)
        fuzz::finding("a short buffer changed the fault message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    harness::reset();
    memory_platform::put_file("lapo.sls", file);
    InputError error;
    int16_t result = load_start_list(error);
    if (result == START_LIST_FAULTY) {
        check_fault(error, data, size);
        return 0;
    }
    if (result != START_LIST_READ || error.code != 0)
        fuzz::finding("a start list neither read nor faulty");

    harness::reset();
    memory_platform::put_file("lapo.sls", file);
    harness::start();
    fuzz::check_invariants("reading the start list");
    return 0;
}
