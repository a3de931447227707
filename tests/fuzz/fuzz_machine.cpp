// Shared machinery of the fuzz targets.
#include "fuzz/fuzz_machine.hpp"

#include <cstdio>
#include <cstdlib>

#include "control/main_loop.hpp"
#include "core/clock.hpp"
#include "core/race_state.hpp"
#include "files/snapshot.hpp"
#include "platform/key_codes.hpp"
#include "platform/memory/memory_platform.hpp"
#include "support/harness.hpp"
#include "support/invariants.hpp"

// Nothing these targets drive may leave the process: start-up with a valid
// start list never ends it, and the keys end the program only by returning
// from the main loop. The link routes the platform's exit here.
extern "C" [[noreturn]] void __wrap__ZN8platform12process_exitEi(int status) {
    // The name is __wrap_ followed by the mangled platform::process_exit(int), so it has to change
    // with that signature or the calls no longer land here. finding aborts, so control never
    // returns to the caller.
    fuzz::finding("the program called exit with status " + std::to_string(status) + ": " +
                  memory_platform::plain_output());
}

namespace fuzz {

const char* const start_list =
    "<Okruh kolem rybniku>\n"
    "1..12 +30 'Muzi'\n"
    "20, 22, 24 +20 'Zeny'\n"
    "30..35 +30\n"
    "1 \"Novak Jan\" 2 \"Svoboda Petr\" 3 \"Dvorak Tomas\" 20 \"Kralova Eva\"\n"
    "30..35 'Juniori'\n";

const char* const help_text =
    "Napoveda\r\n###\r\nRadek 1\r\nRadek 2\r\nRadek 3\r\nRadek 4\r\nRadek 5\r\nRadek 6\r\n"
    "Radek 7\r\nRadek 8\r\nRadek 9\r\nRadek 10\r\nRadek 11\r\nRadek 12\r\nRadek 13\r\n"
    "Radek 14\r\nRadek 15\r\nRadek 16\r\nRadek 17\r\nRadek 18\r\nRadek 19\r\nRadek 20\r\n"
    "Radek 21\r\nRadek 22\r\nRadek 23\r\nRadek 24\r\nRadek 25\r\nRadek 26\r\nRadek 27\r\n";

void fresh_folder() {
    harness::reset();
    memory_platform::put_file("lapo.sls", start_list);
    memory_platform::put_file("lapo.txt", help_text);
}

void finding(const std::string& what) {
    std::fprintf(stderr, "\n*** lapo fuzz finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void check_invariants(const char* after) {
    std::string broken = broken_invariant();
    if (!broken.empty()) finding(broken + " (after " + after + ")");
}

namespace {

// Both arrays are indexed by RaceImage and filled together by save_image; an empty images[0] means
// that nothing has been built yet.
std::string images[race_image_count];
int64_t image_clocks[race_image_count];

// Stops the build when the key script did not reach the expected state, since the image would
// otherwise be saved under the wrong name.
void require(bool holds, const std::string& what) {
    if (!holds) finding("building the race images: " + what);
}

// Sends exactly two digits, so number must be 0 to 99; 3 is typed as 03.
void type_number(int number) { harness::type({char('0' + number / 10), char('0' + number % 10)}); }

// A lap with riders 1, 2, 20, 30 home, numbered as they came, and one more
// finish recorded but not yet numbered. Every rider has started by then.
void ride_lap() {
    // The intervals in start_list add up to 12 * 30 + 3 * 20 + 6 * 30 = 600 s, so 610 s is past
    // the last start.
    harness::advance(610000, 100);
    for (int number : {1, 2, 20, 30}) {
        harness::press(key::tab);
        harness::advance(700, 100);
        type_number(number);
    }
    // No number follows this Tab, which leaves finish_log[4] at no_number, as build_images
    // requires before it saves the measuring image.
    harness::press(key::tab);
    harness::advance(500, 100);
}

void save_image(RaceImage which) {
    harness::press('U');
    require(memory_platform::has_file(working_snapshot_name), "no lapo.dat after U");
    images[which] = memory_platform::file_bytes(working_snapshot_name);
    image_clocks[which] = memory_platform::clock_ms();
}

// Plays one continuous race and saves it at four points. Each image grows out of the state before
// it, so the order of the keys and saves matters.
void build_images() {
    fresh_folder();
    harness::start();
    harness::advance(1000, 100);
    save_image(before_first_lap);

    harness::press(key::f9);
    require(race.measuring && race.lap_count == 1, "F9 started no lap");
    ride_lap();
    require(race.finish_count == 5 && race.finish_log[4].number == no_number,
            "the finishes were not recorded");
    save_image(measuring);

    // The last finish gets its rider and the lap stops.
    type_number(3);
    harness::press(key::up);
    harness::press(key::f9);
    // F9 only asks whether to stop the lap; A confirms it.
    harness::press('A');
    require(!race.measuring, "the lap did not stop: " + std::string(race.sticky_message));
    save_image(stopped);

    harness::press(key::ctrl_g);
    require(race.gmethod_on != 0, "Ctrl-G did not turn the G-method on");
    save_image(gmethod_on);
}

}  // namespace

// The first call resets the memory machine and plays the whole race; later calls only return the
// stored bytes. The index is not checked, so which must be below race_image_count.
const std::string& race_image(int which) {
    if (images[0].empty()) build_images();
    return images[which];
}

void restore_race(int which) {
    fresh_folder();
    memory_platform::put_file(working_snapshot_name, race_image(which));
    // Set before the start, because a restored lap runs on by the wall clock: a later time would
    // be added to the lap.
    memory_platform::set_clock_ms(image_clocks[which]);
    harness::start();
    if (race.restore_result != RESTORE_OK) finding("a saved race did not restore");
}

// Reads up to step_bytes bytes, which the caller must provide. Two leading 0xFF bytes mean a
// restart, and the third is then ignored.
Step decode_step(const uint8_t* bytes) {
    Step step;
    if (bytes[0] == 0xFF && bytes[1] == 0xFF) {
        step.restart = true;
        return step;
    }
    // Nine bits of key, 0 to 511. Bytes 09 3B 14 give key 0x13B, and selector 4 turns the amount
    // 20 into 2000 ms.
    step.key = ((bytes[0] & 1) << 8) | bytes[1];
    int64_t amount = bytes[2];
    // Three of the eight selectors keep the step within 255 ms, the others reach up to 255 minutes
    // forward or 25.5 s back. The top four bits of the first byte have no effect.
    switch ((bytes[0] >> 1) & 7) {
    case 0:
    case 1:
    case 2: step.clock_ms = amount; break;
    case 3: step.clock_ms = amount * 10; break;
    case 4: step.clock_ms = amount * 100; break;
    case 5: step.clock_ms = amount * 1000; break;
    case 6: step.clock_ms = amount * 60000; break;
    default: step.clock_ms = -amount * 100; break;
    }
    return step;
}

void run_step(const Step& step) {
    if (step.restart) {
        // Asked before the restart, because a start moves a lapo.dat it cannot restore to another
        // name. Without the file a new race is a proper result.
        bool saved = memory_platform::has_file(working_snapshot_name);
        harness::restart();
        if (saved && race.restore_result != RESTORE_OK)
            finding("a lapo.dat the program saved did not restore: code " +
                    std::to_string(race.restore_result));
        return;
    }
    // The clock moves first, so the stamp taken for this pass already includes the step.
    memory_platform::set_clock_ms(memory_platform::clock_ms() + step.clock_ms);
    run_pass(take_time_stamp(), step.key);
}

}  // namespace fuzz
