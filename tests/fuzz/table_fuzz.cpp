// Arbitrary bytes as a table that a spreadsheet saved: the first byte picks
// the options and whether the operator named an encoding, the rest is the
// file. Decoded, split into rows and columns and planned, it must give
// UTF-8 everywhere, and a plan without an error must read back as planned.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/import_fuzz.hpp"
#include "import/table_input.hpp"
#include "import/input_encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t byte = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    DecodedText text = decode_text(bytes, (byte & 128) != 0 ? "CP1252" : "");
    if (!text.ok) {
        if (text.error.empty()) import_fuzz::finding("a text refused without a word");
        return 0;
    }
    if (!valid_utf8(text.text)) import_fuzz::finding("decoded text that is not UTF-8");
    TableResult table = read_table(text.text, {});
    import_fuzz::check_source(table.list);
    if (!table.usable) {
        if (table.list.errors.empty()) import_fuzz::finding("a table refused without an error");
        return 0;
    }
    import_fuzz::plan_and_read_back(table.list, import_fuzz::options_of(byte));
    return 0;
}
