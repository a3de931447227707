// What the fuzz targets share: the race folder they start from, the four race
// images they restore, the decoding of input bytes into clock steps and keys,
// and the report of a finding, which aborts so that the fuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

extern const char* const start_list;
extern const char* const help_text;

// The states a race is saved in: before the first lap, measuring a lap,
// a lap stopped with results, and the G-method on after a stopped lap.
enum RaceImage { before_first_lap, measuring, stopped, gmethod_on, race_image_count };

// lapo.dat as the program saved it with U in each state, driven once by keys
// through the main loop on a fresh machine.
const std::string& race_image(int which);

// The program started on a fresh machine with race_image(which) as lapo.dat,
// the clock where it was when the race was saved.
void restore_race(int which);

// Fresh machine with the start list and the help text in the folder.
void fresh_folder();

// One step of an input: a clock move, then one pass with a key (0: none),
// or the program ended and started again in the same folder.
struct Step {
    int key = 0;
    int64_t clock_ms = 0;  // may be negative: the wall clock set back
    bool restart = false;
};
inline constexpr size_t step_bytes = 3;
Step decode_step(const uint8_t* bytes);

// Moves the memory machine's clock and runs one main-loop pass with the key.
// After a restart a lapo.dat that was there must have restored.
// A restart requires the lapo.dat that is there to restore.
void run_step(const Step& step);

// A finding: prints what happened and aborts.
[[noreturn]] void finding(const std::string& what);

// Checks the shared invariants; a broken one is a finding.
void check_invariants(const char* after);

}  // namespace fuzz
