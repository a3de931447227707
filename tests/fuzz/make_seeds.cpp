// Writes the seed inputs of the snapshot and key-stream targets: the four
// saved races as the program writes them, each with a few everyday keys.
// Usage: lapo_fuzz_seeds CORPUS_DIR (with snapshot/ and keys/ in it).
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_machine.hpp"
#include "platform/key_codes.hpp"

namespace {

const char* const image_names[fuzz::race_image_count] = {"before_first_lap", "measuring", "stopped",
                                                         "gmethod_on"};

// Three bytes per key, 120 ms of clock before it.
std::string steps(const std::vector<int>& keys) {
    std::string bytes;
    for (int k : keys) {
        bytes += char(0x06 | (k >> 8));  // tens of ms
        bytes += char(k & 0xFF);
        bytes += char(12);
    }
    return bytes;
}

const std::vector<int> everyday_keys[fuzz::race_image_count] = {
    {key::down, key::down, key::f4, key::f1, key::page_down, key::esc, key::f9, key::tab, '1', '2',
     key::tab, key::f2},
    {key::tab, '2', '4', key::up, key::ctrl_del, 'A', key::ctrl_ins, 'A', key::f2, key::ins,
     key::f9, 'A'},
    {key::f5, key::f6, key::f3, key::ctrl_g, key::f9, key::tab, '3', '0', key::f9, 'N', 'O'},
    {key::ctrl_n, key::ctrl_g, key::f9, key::tab, key::f2, key::tab, '1', 'U', 'P', key::f2},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    bool ok = true;
    for (int i = 0; i < fuzz::race_image_count; ++i) {
        const std::string& image = fuzz::race_image(i);
        std::string keys = steps(everyday_keys[i]);
        std::string length{char(image.size() & 0xFF), char(image.size() >> 8)};
        // Start list and help text; the same file named as an archive.
        ok &= harness::write_host_file(dir + "/snapshot/" + image_names[i],
                                       "\x03" + length + image + keys);
        ok &= harness::write_host_file(dir + "/snapshot/" + image_names[i] + "_archive",
                                       "\x06" + length + image + keys);
        ok &= harness::write_host_file(dir + "/keys/" + image_names[i], char(i) + keys);
    }
    return ok ? 0 : 1;
}
