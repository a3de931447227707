// Where the exported race comes from. An archive, or a lapo.dat without a
// journal of its own, is decoded and checked by the snapshot codec alone.
// The folder's lapo.dat with its journal is restored the way lapo restores
// it after a crash: the program's own start-up runs on the in-memory
// machine, with copies of lapo.dat, lapo.jrn and lapo.sls, and replays
// every journaled key. Nothing in the real folder is written.
#pragma once

#include <string>

#include "export_model.hpp"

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

// The folder part of a path ("." when there is none).
std::string folder_of(const std::string& path);
std::string last_part(const std::string& path);
// A name in the folder of path: "lapo.jrn" beside "lapo.dat", "r/lapo.jrn" beside "r/lapo.dat".
std::string beside(const std::string& path, const char* name);

// Why a file operation failed, in the operator's words.
std::string failure_text(int error);
