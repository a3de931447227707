// lapo's readings of a race on the in-memory machine.
#include "headless/headless_race.hpp"

#include <utility>

#include "control/program_state.hpp"
#include "control/startup.hpp"
#include "files/journal.hpp"
#include "files/journal_codec.hpp"
#include "files/snapshot.hpp"
#include "platform/memory/memory_platform.hpp"
#include "platform/platform.hpp"
#include "startlist/jury.hpp"
#include "startlist/start_list.hpp"

namespace headless {

namespace {
// Runs lapo's own loaders over bytes held in memory: each input is put on the in-memory machine
// under the name its loader opens. Restoring, reading a start list and starting each reset the
// machine and the program state first, so they replace the race before them. read_jury does not
// reset, as it needs the race already loaded. cut_journal_after works on the bytes alone and has
// to run before start, which gives the journal away.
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

// With moment_ms 5000, records at 4900, 5100 and 4950 are cut from the second on: the first later
// one sets the cut, whatever the clocks after it say. Event records are cut too but not counted in
// the result.
int32_t cut_journal_after(std::string& bytes, int64_t moment_ms) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    JournalHeader header;
    if (bytes.size() < journal_header_size || !decode_journal_header(data, header)) return 0;
    const uint32_t check = journal_header_check(data);
    size_t at = header.version >= 2 ? journal_records_offset : journal_header_size;
    size_t cut_at = 0;
    int32_t keys_cut = 0;
    for (uint32_t index = 0; at + journal_record_size <= bytes.size(); ++index) {
        JournalRecord record;
        if (!decode_journal_record(data + at, check, index, record)) break;
        const int64_t clock_ms =
            static_cast<int64_t>(record.clock.seconds) * 1000 + record.clock.millis;
        // 0 can mean no cut yet, since the records come after the header.
        if (cut_at == 0 && clock_ms > moment_ms) cut_at = at;
        if (cut_at != 0 && !journal_is_event(record.key)) ++keys_cut;
        at += journal_record_size;
    }
    // Resized only after the walk, because data points into bytes.
    if (cut_at != 0) bytes.resize(cut_at);
    return keys_cut;
}

void read_jury(const std::string& bytes, JuryFile& jury) {
    memory_platform::put_file(jury_file_name, bytes);
    load_jury_file(jury);
    platform::file_remove(jury_file_name);
}

}  // namespace headless
