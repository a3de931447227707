// Drives the real program on the in-memory machine: start-up with a given
// command line, keys through the real main loop, and a clock that moves only
// when a test says so.
#pragma once

#include <string>
#include <vector>

#include "core/race_state.hpp"
#include "platform/memory/memory_platform.hpp"

namespace harness {

// Fresh machine and race state; the files are then put by the test.
void reset();

// Start-up as the program does it, with optional command-line arguments.
void start(const std::vector<std::string>& arguments = {});

// The program ends and starts again in the same folder: the files and the
// clock go on, the screen, the keys, the race in memory and the locks do not.
// After memory_platform::lose_power() only what was durable is there.
// before_start (nullptr for none) sets the new machine up, as the
// environment or the devices the next start finds.
void restart(const std::vector<std::string>& arguments = {}, void (*before_start)() = nullptr);

// One main-loop pass per key, each at the current clock.
void press(int key);
void press(const std::vector<int>& keys);
void type(const std::string& text);

// Moves the clock forward in steps of step_ms, one main-loop pass per step,
// so ticks fall as they would in the running program.
void advance(int ms, int step_ms = 10);

// One pass without a key.
void pass();

// Race set-up without a start list file: appends an entrant to the list and
// start orders, or a finish with its number to the finish log.
void add_entrant(int number, int32_t start_time, const char* name, const char* category);
void add_finish(int number, int32_t time);

// The message line's text, without its leading blank and trailing blanks.
std::string message();

// The snapshot file's bytes for a race state.
std::string snapshot_image(const RaceState& state);

// Writes bytes to a file of the real disk (the programs that make seed and
// fixture folders from races on the in-memory machine); false on failure.
bool write_host_file(const std::string& path, const std::string& bytes);

// Screen read-back.
std::string line(int line);  // 80 characters
std::string text(int column, int line, int length);
uint8_t attribute(int column, int line);

}  // namespace harness
