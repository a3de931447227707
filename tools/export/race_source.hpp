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
};

// Loads the race of snapshot_path into race. A path whose last part is
// lapo.dat is the working snapshot of its folder.
LoadedRace load_race(const std::string& snapshot_path);

// The race of working_path ended meanwhile: lapo removed lapo.dat after
// writing its archive. Finds the archive lapoNNN.dat beside it that holds
// the race created at created_at with time base time_base, and loads it.
LoadedRace load_archive_of(const std::string& working_path, int32_t created_at,
                           const TimeStamp& time_base);
