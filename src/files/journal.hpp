// The key journal lapo.jrn: the race as it was when the journal began (at
// a run's start or at a working save), then every key the operator pressed
// and every change of the terminal's page, with the clock reading of its
// pass, each record pushed to the disk before the pass runs. A start after
// a crash, a kill or a power cut replays the keys over that race, so no
// finish is lost and the race comes back as it was on the screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/race_state.hpp"
#include "files/journal_codec.hpp"

inline constexpr const char* journal_name = "lapo.jrn";

// Results of looking at lapo.jrn at start-up.
inline constexpr int16_t JOURNAL_NONE = 0;      // no journal
inline constexpr int16_t JOURNAL_REPLAY = 1;    // continues the race as restored
inline constexpr int16_t JOURNAL_NEW_RACE = 2;  // continues a race that never saved
inline constexpr int16_t JOURNAL_FOREIGN = 3;   // of another lapo.dat, or not a journal
// There, but the system could not read it: its keys may belong to the race.
inline constexpr int16_t JOURNAL_READ_FAILED = 4;

// Start-up, before the race is created: looks at lapo.jrn against the
// result of restoring lapo.dat. JOURNAL_NEW_RACE gives the created_at and
// time base the new race must take.
int16_t journal_examine(int16_t restore_result, int32_t& created_at, TimeStamp& time_base);

// A journal of JOURNAL_FOREIGN goes to the first free lapo001.jrn.bad ..
// lapo999.jrn.bad, never over an existing one. False if it had to stay.
bool journal_keep_foreign();
const char* kept_bad_journal_name();

// The journal examined holds the race its keys act on (the journals of
// this version); one of an earlier version replays over lapo.dat and the
// start list as read now.
bool journal_holds_race();
// Puts that race in place: every field the keys' passes read.
void journal_restore_race();

// Replay: opens the journal examined; next gives the records in order until
// the end or the first record that is cut off or fails its checksum.
bool journal_replay_open();
bool journal_replay_next(JournalRecord& record);
bool journal_tail_torn();  // the replay ended at a bad or partial record
// The replay ended because the system failed to read on: the rest of the
// journal was never judged.
bool journal_read_failed();

void journal_replay_close();

// This run journals the race as it is now: a new journal after lapo.dat,
// or after the new race when there is no lapo.dat, that holds the race.
// Replaces lapo.jrn in one step, so that a replayed journal stays until
// the race it gave is on the disk. False when it could not be written
// (the journal is off then).
bool journal_begin_fresh();

// A run restored from an archive journals only from its first working save
// on, when lapo.dat holds its race.
void journal_after_first_save();

// True when this run journals the race in memory.
bool journal_running();
// A run from an archive before its first working save: no key is journaled.
bool journal_awaits_first_save();
// True when the last write of the journal failed; keys are not journaled
// until a working save starts a new one.
bool journal_off();

// Appends one key and pushes it to the disk. False on any failure, which
// turns the journal off.
bool journal_append(const TimeStamp& clock, int key);

// A working save, in three steps. Before lapo.dat is replaced, the journal
// that is to follow the image is written whole as lapo.jrn.new (true when
// it was). Once the image is lapo.dat and the folder on the disk, it takes
// the place of lapo.jrn (or, when it could not be written, the old journal
// goes: its keys are in lapo.dat). Once the folder is on the disk again,
// this run appends to it.
bool journal_prepare_save(const uint8_t* image, size_t length);
void journal_switch_at_save();
void journal_after_working_save();
// The save failed before its journal's switch: its journal goes.
void journal_cancel_save();

// Start-up, once lapo.dat was restored: a save cut between its two renames
// left the new lapo.dat beside the old journal, and lapo.jrn.new after it;
// that one takes over. Any other lapo.jrn.new is what a cut rewrite left,
// and goes. False, with every file left as it is, when the system failed
// to read a lapo.jrn.new that may be the journal of lapo.dat.
bool journal_settle_cut_save(int16_t restore_result);
inline constexpr const char* temporary_journal_name = "lapo.jrn.new";

// A working save renamed lapo.dat but could not push the folder: the
// journal is turned off, as after a failed write.
void journal_stop();

// The race ended and lapo.dat was removed, and the folder is on the disk:
// the journal goes too. The caller pushes the folder again.
void journal_remove();

// Forgets every run before, as a new process would: a test's fresh machine,
// the export's next race. The files of the runs before are not touched.
void journal_reset();

// Replays are running: the journal is read, never written, and no working
// save writes lapo.dat.
void journal_set_replaying(bool replaying);
bool journal_replaying();
