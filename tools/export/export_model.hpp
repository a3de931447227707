// The race as the exports show it: the results of the stopped laps, the
// totals, and the lap being measured with the ride times it would give if
// it were stopped now. Built from the race state once; the writers only
// read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/race_state.hpp"

// A placing as lapo computed it: 0 for none, tied when another competitor
// has the same time.
struct Placing {
    int place = 0;
    bool tied = false;
};

// A placing as the race state stores it (tied_placing added for a tie).
Placing placing_of(int16_t stored);

// What a lap, or the whole race, came to for a rider: what lapo recorded,
// read with the jury's decisions of lapo.jury (docs/export-format.md).
enum class EntrantStatus {
    ok,              // a time, and no decision that takes it from the placings
    on_course,       // started in the lap being measured, not finished yet
    waiting,         // the start in the lap being measured is still to come
    undecided,       // a lap over with no finish of his, and no decision of the jury
    did_not_start,   // the jury: DNS
    did_not_finish,  // the jury: DNF
    disqualified,    // the jury: DSQ
    not_entered,     // not on the start list for the lap
    out_of_race,     // a lap after the one in which his race ended
};

struct RideResult {
    int32_t time = no_time;  // tenths, with any penalty of the jury's; no_time for none
    Placing overall;         // none but with the status ok
    Placing category;
    EntrantStatus status = EntrantStatus::ok;
    int32_t recorded = no_time;  // the time lapo measured, before any penalty
    int32_t penalty = 0;         // tenths the jury added
    bool decided = false;        // the status is the jury's
    std::string reason;          // of the jury's status or penalty, UTF-8
    bool had_time_before = false;  // an earlier lap of his has a time
};

struct Entrant {
    int number = 0;        // lapo's start number, as the operator types it
    std::string bib;       // the number the rider wears: the entry's, else lapo's
    std::string name;      // UTF-8: the whole name of the entry, else the start list's
    std::string list_name; // as the start list has it
    std::string category;  // UTF-8, as typed
    // From the entry in lapo.ent; empty without one.
    std::string family, given;
    std::string club, club_id, club_country;
    std::string nationality;
    std::string person_id, person_id_type;
    bool listed = true;     // on the start list now; one off it is here for his earlier laps
    bool undecided = false; // a lap over without his finish waits for the jury's decision
    std::string decisions;  // every decision of the jury for him with its reason, UTF-8
    int category_index = 0;
    int32_t start_time = no_time;       // of the last or current lap, tenths after its start
    int32_t list_start_time = no_time;  // as the start list gives it
    std::vector<RideResult> laps;       // the stopped laps, 1 first
    RideResult total;                   // over the stopped laps
    bool has_current = false;           // finished in the lap being measured
    int32_t current_finish = no_time;   // tenths after that lap's start
    RideResult current;                 // provisional
    // The finish in the last stopped lap, tenths after its start; no_time
    // while a lap is measured or without a finish in it.
    int32_t last_finish = no_time;
    EntrantStatus status = EntrantStatus::waiting;  // of the whole race
};

struct SourceInfo {
    std::string file;           // the snapshot as named, or lapo.jrn for a race never saved
    bool working = false;       // the folder's lapo.dat rather than an archive
    bool journal_used = false;  // lapo.jrn belonged to it and was replayed
    int32_t journal_keys = 0;
    bool journal_torn = false;
    std::string warning;           // why the journal was not replayed, when it should have been
    bool journal_foreign = false;  // lapo.jrn follows another lapo.dat (or none)
    bool start_list_only = false;  // no lapo.dat nor lapo.jrn yet: the race lapo would begin
    // When the snapshot file was last written (its modification time, in
    // calendar seconds); 0 for a race that lives only in its journal.
    int64_t saved_at = 0;
    // The last write of a --watch that was told to stop: the page no longer
    // reloads and says when the watch ended (the export time).
    bool watch_ended = false;
};

struct ExportRace {
    std::string name;  // UTF-8
    int32_t created_at = 0;
    TimeStamp time_base;  // with created_at, tells this race from any other
    // An archive lapoNNN.dat: lapo writes one only when the race is ended,
    // so its results are final. (No snapshot records when that was.)
    bool final = false;
    int laps_started = 0;
    int laps_completed = 0;
    bool measuring = false;
    bool gmethod = false;
    int64_t lap_started_at_ms = 0;  // calendar ms of the last lap started; 0 before the first
    int32_t lap_elapsed = 0;        // tenths, at the export
    int finishes_recorded = 0;      // Tab presses in the lap being measured
    int finishes_without_number = 0;
    std::vector<std::string> categories;  // in order of the lowest start number
    std::vector<Entrant> entrants;        // by start number
    int64_t exported_at_ms = 0;
    SourceInfo source;
    bool jury_present = false;  // lapo.jury was read
    bool entries_present = false;
    std::vector<std::string> undecided;  // the bibs of the riders waiting for a decision
    std::vector<std::string> warnings;   // for stderr: entries and decisions that do not fit
};

struct JuryFile;
struct EntriesFile;
// What the export reads beside the race's own files; each may be missing.
struct RaceExtras {
    const JuryFile* jury = nullptr;
    const EntriesFile* entries = nullptr;
};

// From the race state in race; now_ms is the calendar time of the export.
// Leaves race as it found it.
// The entries and the jury's decisions of extras are applied
// (export/decisions.hpp).
ExportRace build_export(int64_t now_ms, const SourceInfo& source, const RaceExtras& extras = {});

const char* status_code(EntrantStatus status);  // ok, did_not_finish, ...
const char* status_text(EntrantStatus status);  // dojel, nedokoncil, ...
// The status of a result as IOF XML names it: OK, DidNotFinish, ... For an
// undecided lap, the status lapo's data supports (docs/export-format.md).
const char* iof_status(const RideResult& result);

// The order of bibs: those of digits by their value, then any others.
bool bib_before(const Entrant& a, const Entrant& b);
// The entrants of a results table, best first: by the total's placing,
// overall (category < 0) or in that category, then those without a total
// by bib.
std::vector<const Entrant*> ranked(const ExportRace& race, int category);
// The entrants of a start list: by start time, those starting together by
// start number.
std::vector<const Entrant*> by_start(const ExportRace& race);
// The best time among rows of what time_of gives, no_time when none has one.
template <typename TimeOf>
int32_t best_time(const std::vector<const Entrant*>& rows, TimeOf time_of) {
    int32_t best = no_time;
    for (const Entrant* e : rows) {
        int32_t t = time_of(*e);
        if (t != no_time && (best == no_time || t < best)) best = t;
    }
    return best;
}
