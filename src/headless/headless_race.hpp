// lapo's own readings of a race's files on the in-memory machine, for the
// programs beside it (lapo-export, lapo-import): the bytes of lapo.dat
// restored, a start list read, a journal replayed by lapo's own start-up,
// each from a fresh machine and a fresh race, as a new process would. What
// they read is then in race; nothing on the host's disk is touched.
#pragma once

#include <cstdint>
#include <string>

#include "startlist/input_errors.hpp"
#include "startlist/jury.hpp"
#include "startlist/start_list_check.hpp"

namespace headless {

// A fresh in-memory machine and program state.
void reset();

// The bytes of a snapshot restored by lapo's restore: RESTORE_OK with the
// race in race, or the code of its fault (the race is then a fresh one).
int16_t restore_snapshot(const std::string& bytes);

// The bytes of a start list read by lapo's reader, with its notes for the
// check's summary: START_LIST_READ with the list in race, START_LIST_FAULTY
// with the first fault in error.
int16_t read_start_list(const std::string& bytes, InputError& error, StartListNotes& notes);

// The files of a race folder, each there or not.
struct Folder {
    const std::string* snapshot = nullptr;  // lapo.dat
    std::string* journal = nullptr;         // lapo.jrn: its bytes move to the machine
    const std::string* start_list = nullptr;
    int64_t clock_ms = 0;  // the machine's clock, milliseconds since the epoch
};

// lapo's start-up over the folder: lapo.dat restored (or a race never
// saved created), the start list read when there is one, the journal
// replayed. startup_journal() then says what was replayed.
void start(const Folder& folder);

// The journal as it stood at moment_ms (calendar milliseconds): the records
// of keys pressed later are cut off its end, so that a replay stops where
// the race stood then. A record that is cut off or fails its check ends the
// walk, and it stays for the replay to find torn. Returns how many records
// were cut off.
int32_t cut_journal_after(std::string& bytes, int64_t moment_ms);

// The bytes of a jury's file read by lapo's reader against the start list
// of the race now in race, which stays as it is.
void read_jury(const std::string& bytes, JuryFile& jury);

}  // namespace headless
