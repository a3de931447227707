// Arbitrary bytes as an IOF XML start list: the first byte picks the
// options and whether a race is chosen with --race, the rest is the file.
// The reader gives a list of UTF-8 texts or an error, and a plan without an
// error must read back as planned.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/import_fuzz.hpp"
#include "import/iof_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t byte = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    IofResult iof = read_iof(bytes, "", (byte & 128) != 0 ? 1 : 0);
    import_fuzz::check_source(iof.list);
    if (!iof.usable) {
        if (iof.list.errors.empty()) import_fuzz::finding("a file refused without an error");
        return 0;
    }
    import_fuzz::plan_and_read_back(iof.list, import_fuzz::options_of(byte & 127));
    return 0;
}
