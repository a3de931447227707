// Loading the snapshot, and replaying the journal headlessly.
#include "export/race_source.hpp"

#include <errno.h>

#include <cstring>
#include <utility>
#include <vector>

#include "control/startup.hpp"
#include "files/journal.hpp"
#include "files/snapshot.hpp"
#include "headless/headless_race.hpp"
#include "host/failure_text.hpp"
#include "host/file_read.hpp"
#include "host/host_clock.hpp"
#include "host/paths.hpp"
#include "export/host_files.hpp"
#include "startlist/input_errors.hpp"
#include "startlist/start_list.hpp"
#include "export/cp852_fields.hpp"

namespace {

constexpr const char* start_list_name = "lapo.sls";
// A journal holds 16 bytes a key after its race: some four million keys.
constexpr size_t journal_read_limit = 64u << 20;

std::string restore_fault(int16_t result, size_t length) {
    switch (result) {
    case RESTORE_TOO_SHORT:
        return "je ulozeno malo dat (" + std::to_string(length) + " bajtu, snimek ma " +
               std::to_string(snapshot_size) + ")";
    case RESTORE_TOO_LONG:
        return "je ulozeno vice dat (vic nez " + std::to_string(snapshot_size) + " bajtu)";
    case RESTORE_BAD_HEADER: return "nesouhlasi hlavicka ulozenych dat, neni to snimek zavodu";
    default: return "ulozena data jsou poskozena (hodnoty, ktere zadny beh programu nezapise)";
    }
}

// lapo's own restore of the bytes, on the in-memory machine: race takes
// them only when they decode whole and pass the check of their values.
bool restore(const std::string& bytes, std::string& why) {
    int16_t result = headless::restore_snapshot(bytes);
    if (result == RESTORE_OK) return true;
    why = restore_fault(result, bytes.size());
    return false;
}

// The start list as lapo would read it at its next start; the fault when it
// could not.
bool start_list_readable(const std::string& bytes, std::string& fault) {
    InputError error;
    static StartListNotes notes;
    notes = StartListNotes{};
    int16_t result = headless::read_start_list(bytes, error, notes);
    if (result == START_LIST_FAULTY) {
        char message[160];
        format_input_error(error, message, sizeof message);
        fault = cp852_field_to_utf8(message, static_cast<int>(sizeof message));
    }
    headless::reset();
    return result == START_LIST_READ;
}

// A journal of this version begins with the race its keys act on, so a
// race never saved is there without its start list too.
bool journal_holds_its_race(const std::string& bytes) {
    JournalHeader header;
    return bytes.size() >= journal_records_offset &&
           decode_journal_header(reinterpret_cast<const uint8_t*>(bytes.data()), header) &&
           header.version >= 2;
}

// lapo's start-up on the in-memory machine, at the real time or the moment
// asked for: lapo.dat
// restored (or a race never saved created), the start list read when there
// is one to read, and the journal replayed.
// The journal's bytes move to the in-memory disk: a long one is held once.
void headless_start(const host::FileRead& snapshot, host::FileRead& journal,
                    const host::FileRead& start_list, int64_t moment_ms) {
    headless::Folder folder;
    if (snapshot.present) folder.snapshot = &snapshot.bytes;
    if (journal.present) folder.journal = &journal.bytes;
    if (start_list.present) folder.start_list = &start_list.bytes;
    folder.clock_ms = moment_ms != 0 ? moment_ms : host::now_ms();
    headless::start(folder);
}

// A folder before lapo first ran in it (no archive either: after the end
// of a race its archive is what is meant): the race as lapo's first start
// would make it from the start list, with no lap started.
LoadedRace load_start_list_only(const std::string& snapshot_path, LoadedRace& loaded,
                                int64_t moment_ms) {
    const std::string list_path = host::beside(snapshot_path, start_list_name);
    host::FileRead start_list = host::read_file(list_path, 1u << 20);
    std::string fault;
    if (!start_list.present) {
        loaded.missing = true;
        loaded.error = snapshot_path + ": snimek nejde otevrit: " + host::failure_text(ENOENT) +
                       " (a neni ani startlist lapo.sls)";
        return loaded;
    }
    if (start_list.cut || start_list.error != 0 || !start_list_readable(start_list.bytes, fault)) {
        loaded.error = list_path + ": " +
                       (fault.empty() ? std::string("startlist nejde precist") : fault);
        return loaded;
    }
    host::FileRead none;
    headless_start(none, none, start_list, moment_ms);
    loaded.source.file = list_path;
    loaded.source.start_list_only = true;
    loaded.ok = true;
    return loaded;
}

}  // namespace

LoadedRace load_race(const std::string& snapshot_path, int64_t moment_ms) {
    LoadedRace loaded;
    loaded.moment_ms = moment_ms;
    loaded.source.file = snapshot_path;
    loaded.source.working = host::last_part(snapshot_path) == working_snapshot_name;

    host::FileRead snapshot = host::read_file(snapshot_path, snapshot_size + 1);
    host::FileRead journal;
    if (loaded.source.working)
        journal = host::read_file(host::beside(snapshot_path, journal_name), journal_read_limit);
    // A race that was never saved lives only in its journal.
    bool journal_only = !snapshot.present && snapshot.error == ENOENT && journal.present;
    if (!snapshot.present && !journal_only && loaded.source.working && snapshot.error == ENOENT &&
        !journal.present && archives_beside(snapshot_path).empty())
        return load_start_list_only(snapshot_path, loaded, moment_ms);
    if (!snapshot.present && !journal_only) {
        loaded.missing = snapshot.error == ENOENT;
        loaded.error =
            snapshot_path + ": snimek nejde otevrit: " + host::failure_text(snapshot.error);
        return loaded;
    }
    if (snapshot.present && snapshot.error != 0) {
        loaded.error =
            snapshot_path + ": snimek nejde docist: " + host::failure_text(snapshot.error);
        return loaded;
    }
    if (snapshot.present) loaded.source.saved_at = snapshot.modified;
    if (moment_ms != 0 && snapshot.present && snapshot.modified * 1000 > moment_ms) {
        loaded.saved_after_moment = true;
        loaded.moment_ms = snapshot.modified * 1000;
    }
    std::string why;
    if (snapshot.present && !restore(snapshot.bytes, why)) {
        loaded.error = snapshot_path + ": " + why;
        return loaded;
    }
    if (!loaded.source.working || !journal.present) {
        loaded.ok = true;
        return loaded;
    }

    // lapo merges an edited start list whenever it starts, and so does its
    // replay here: a rider added between laps, with lapo restarted to take
    // him, is in the export before the next save. A list that lapo could
    // not read (edited into a fault while it runs) does not cost a finish:
    // the journal is then replayed over the race it holds (one of an
    // earlier version: over the list lapo.dat holds).
    host::FileRead start_list =
        host::read_file(host::beside(snapshot_path, start_list_name), 1u << 20);
    std::string fault;
    bool list_usable = start_list.present && !start_list.cut && start_list.error == 0 &&
                       start_list_readable(start_list.bytes, fault);
    if (!list_usable) {
        std::string reason = !start_list.present ? "chybi startlist lapo.sls"
                             : fault.empty()     ? "startlist lapo.sls nejde precist"
                                                 : "chyba startlistu: " + fault;
        bool holds_race = journal_holds_its_race(journal.bytes);
        if (journal_only && !holds_race) {
            loaded.error = host::beside(snapshot_path, journal_name) +
                           ": zavod jeste nebyl ulozen a " + reason;
            return loaded;
        }
        loaded.source.warning = reason + (holds_race ? "; jmena a starty jsou ze zaznamu klaves"
                                                       : "; jmena a starty jsou z lapo.dat");
        start_list = host::FileRead{};
    }

    if (loaded.moment_ms != 0)
        loaded.keys_after_moment = headless::cut_journal_after(journal.bytes, loaded.moment_ms);
    headless_start(snapshot, journal, start_list, loaded.moment_ms);
    const StartupJournal& replay = startup_journal();
    if (replay.journal == JOURNAL_REPLAY || replay.journal == JOURNAL_NEW_RACE) {
        loaded.source.journal_used = true;
        loaded.source.journal_keys = replay.replayed_keys;
        loaded.source.journal_torn = replay.torn;
        if (journal_only) loaded.source.file = host::beside(snapshot_path, journal_name);
    } else if (replay.journal == JOURNAL_FOREIGN) {
        loaded.source.journal_foreign = true;
    }
    if (!loaded.source.journal_used) loaded.keys_after_moment = 0;
    if (!loaded.source.journal_used && journal_only) {
        loaded.missing = true;
        loaded.error =
            host::beside(snapshot_path, journal_name) + ": zaznam klaves nepatri k zadnemu zavodu";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

LoadedRace load_archive_of(const std::string& working_path, int32_t created_at,
                           const TimeStamp& time_base, int64_t moment_ms) {
    std::vector<std::string> archives = archives_beside(working_path);
    // The same race archived twice (restored and ended again): the last one.
    for (auto path = archives.rbegin(); path != archives.rend(); ++path) {
        host::FileRead file = host::read_file(*path, snapshot_size + 1);
        std::string why;
        if (!file.present || !restore(file.bytes, why)) continue;
        if (race.created_at == created_at && race.time_base.seconds == time_base.seconds &&
            race.time_base.millis == time_base.millis)
            return load_race(*path, moment_ms);
    }
    LoadedRace found;
    found.error = working_path + ": snimek zmizel a archiv zavodu se nenasel";
    return found;
}
