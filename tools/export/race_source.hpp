// Where the exported race comes from. An archive, or a lapo.dat without a
// journal of its own, is restored by lapo's own restore alone.
// The folder's lapo.dat with its journal is restored the way lapo restores
// it after a crash: the program's own start-up runs on the in-memory
// machine, with copies of lapo.dat, lapo.jrn and lapo.sls, and replays
// every journaled key. Nothing in the real folder is written.
#pragma once

#include <string>

#include "export/export_model.hpp"

struct LoadedRace {
    bool ok = false;
    std::string error;     // why nothing can be exported, when not ok
    bool missing = false;  // there is no such snapshot (nor a journal of a new race)
    SourceInfo source;
    // The moment the race stands at, when one was asked for: the one asked
    // for, or the snapshot's save when that came later (a snapshot holds
    // the race as saved and cannot be taken back to an earlier moment).
    int64_t moment_ms = 0;
    bool saved_after_moment = false;
    int32_t keys_after_moment = 0;  // journaled later, left out of the replay
};

// Loads the race of snapshot_path into race. A path whose last part is
// lapo.dat is the working snapshot of its folder. With moment_ms (calendar
// milliseconds; 0: now, every key) the race is as it stood then: the keys
// journaled after it are not replayed.
LoadedRace load_race(const std::string& snapshot_path, int64_t moment_ms = 0);

// The race of working_path ended meanwhile: lapo removed lapo.dat after
// writing its archive. Finds the archive lapoNNN.dat beside it that holds
// the race created at created_at with time base time_base, and loads it.
LoadedRace load_archive_of(const std::string& working_path, int32_t created_at,
                           const TimeStamp& time_base, int64_t moment_ms = 0);
