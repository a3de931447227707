// Key streams through the real main loop: the first byte picks the saved race
// to start from, every three bytes after it are a clock step and a key, or a
// restart of the program (at most two count). The race must keep its
// invariants after every pass, a lapo.dat the program wrote must restore, and
// nothing may crash.
#include <cstddef>
#include <cstdint>

#include "core/race_state.hpp"
#include "files/snapshot.hpp"
#include "fuzz/fuzz_machine.hpp"
#include "platform/memory/memory_platform.hpp"
#include "support/harness.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::race_image(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::restore_race(data[0] % fuzz::race_image_count);
    fuzz::check_invariants("the restore");
    int restarts = 0;
    for (size_t at = 1; at + fuzz::step_bytes <= size; at += fuzz::step_bytes) {
        fuzz::Step step = fuzz::decode_step(data + at);
        // A restart costs as much as some hundred passes: two per input.
        if (step.restart && ++restarts > 2) continue;
        fuzz::run_step(step);
        if (race.program_ended) break;
        fuzz::check_invariants("a pass");
    }
    return 0;
}
