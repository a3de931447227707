// lapo's readings of a race on the in-memory machine.
#include "headless/headless_race.hpp"

#include <utility>

#include "control/program_state.hpp"
#include "control/startup.hpp"
#include "files/journal.hpp"
#include "files/snapshot.hpp"
#include "platform/memory/memory_platform.hpp"
#include "platform/platform.hpp"
#include "startlist/jury.hpp"
#include "startlist/start_list.hpp"

namespace headless {

namespace {
constexpr const char* start_list_name = "lapo.sls";
}

void reset() {
    memory_platform::reset();
    reset_program_state();
}

int16_t restore_snapshot(const std::string& bytes) {
    reset();
    memory_platform::put_file(working_snapshot_name, bytes);
    int16_t result = load_snapshot(working_snapshot_name);
    if (result != RESTORE_OK) reset_program_state();
    return result;
}

int16_t read_start_list(const std::string& bytes, InputError& error, StartListNotes& notes) {
    reset();
    memory_platform::put_file(start_list_name, bytes);
    return load_start_list_checked(error, notes);
}

void start(const Folder& folder) {
    reset();
    if (folder.snapshot != nullptr) memory_platform::put_file(working_snapshot_name, *folder.snapshot);
    if (folder.journal != nullptr) memory_platform::put_file(journal_name, std::move(*folder.journal));
    if (folder.start_list != nullptr) memory_platform::put_file(start_list_name, *folder.start_list);
    memory_platform::set_clock_ms(folder.clock_ms);
    start_race(StartupPlan{nullptr, folder.start_list != nullptr, true});
}

void read_jury(const std::string& bytes, JuryFile& jury) {
    memory_platform::put_file(jury_file_name, bytes);
    load_jury_file(jury);
    platform::file_remove(jury_file_name);
}

}  // namespace headless
