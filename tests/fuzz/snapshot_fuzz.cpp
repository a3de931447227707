// Arbitrary bytes as lapo.dat. The first byte chooses the folder: bit 0 a
// start list, bit 1 a help text, bit 2 the file named on the command line as
// an archive; two bytes give the file's length, then come the file and the
// keys, three bytes a step. Start-up restores or refuses the file, every view
// is drawn, and up to 200 keys run. A race that starts out keeping the
// invariants must go on keeping them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "control/screen_redraw.hpp"
#include "core/race_state.hpp"
#include "files/snapshot_codec.hpp"
#include "fuzz/fuzz_machine.hpp"
#include "platform/memory/memory_platform.hpp"
#include "support/harness.hpp"
#include "support/invariants.hpp"

namespace {

constexpr size_t max_keys = 200;

void draw_every_view() {
    int16_t shown = race.view_mode;
    for (int16_t view : {VIEW_LIST, VIEW_FINISH, VIEW_HELP}) {
        if (view == VIEW_FINISH && !race.measuring) continue;
        if (view == VIEW_HELP && race.help_line_count < 0) continue;
        race.view_mode = view;
        redraw_screen();
    }
    race.view_mode = shown;
    redraw_screen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    uint8_t folder = data[0];
    size_t length = data[1] | (data[2] << 8);
    if (length > size - 3) length = size - 3;
    std::string file(reinterpret_cast<const char*>(data + 3), length);

    harness::reset();
    if (folder & 1) memory_platform::put_file("lapo.sls", fuzz::start_list);
    if (folder & 2) memory_platform::put_file("lapo.txt", fuzz::help_text);
    if (folder & 4) {
        memory_platform::put_file("lapo007.dat", file);
        harness::start({"lapo007.dat"});
    } else {
        memory_platform::put_file("lapo.dat", file);
        harness::start();
    }
    if (race.program_ended) fuzz::finding("start-up ended the program");
    bool keeps_invariants = broken_invariant().empty();
    if (race.restore_result != RESTORE_OK) fuzz::check_invariants("start-up with a new race");
    draw_every_view();

    size_t at = 3 + length;
    for (size_t n = 0; n < max_keys && at + fuzz::step_bytes <= size; ++n, at += fuzz::step_bytes) {
        fuzz::Step step = fuzz::decode_step(data + at);
        // The folder may hold the fuzzed file under lapo.dat: no restart here.
        if (step.restart) continue;
        fuzz::run_step(step);
        if (race.program_ended) break;
        if (keeps_invariants) fuzz::check_invariants("a pass");
    }
    return 0;
}
