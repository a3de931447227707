// Building the export from the race state.
#include "export/export_model.hpp"

#include <algorithm>

#include "core/wrap.hpp"
#include "export/host_files.hpp"
#include "results/lap_results.hpp"
#include "export/cp852_fields.hpp"
#include "export/decisions.hpp"

namespace {

// The range check that must pass before a number may index an array of participant_slots, as the
// slots run from 0 to participant_slots - 1.
bool valid_number(int number) { return number >= 0 && number < participant_slots; }

// Lap 0 gives the total, 1 and up the laps themselves. Any negative stored time becomes no_time,
// and the placings are then left at none, so a stale place in the state is not carried along. The
// status stays at its default until apply_decisions sets it.
RideResult ride_of(const Participant& p, int lap) {
    RideResult r;
    r.time = p.lap_time[lap] < 0 ? no_time : p.lap_time[lap];
    if (r.time != no_time) {
        r.overall = placing_of(p.place[lap]);
        r.category = placing_of(p.category_place[lap]);
    }
    return r;
}

// The race as it would stand if the lap being measured were stopped now.
RaceState provisional;

// Works on the copy in provisional, so the running lap gets times and placings without being
// stopped in race. Fills all slots of finish and current, with no_time and an empty result for
// those who have not finished.
void provisional_results(bool (&finished)[participant_slots], int32_t (&finish)[participant_slots],
                         RideResult (&current)[participant_slots]) {
    compute_provisional_results(race, provisional, finished);
    int lap = provisional.lap_count;
    for (int n = 0; n < participant_slots; ++n) {
        finish[n] = finished[n] ? provisional.participants[n].finish_time : no_time;
        current[n] = finished[n] ? ride_of(provisional.participants[n], lap) : RideResult{};
    }
}

}  // namespace

// A tie is stored as the place plus tied_placing: tied_placing + 3 comes out as place 3, tied.
// Zero and negative values come out as no placing.
Placing placing_of(int16_t stored) {
    if (stored > tied_placing) return Placing{stored - tied_placing, true};
    return Placing{stored > 0 ? stored : 0, false};
}

const char* status_code(EntrantStatus status) {
    switch (status) {
    case EntrantStatus::ok: return "ok";
    case EntrantStatus::on_course: return "on_course";
    case EntrantStatus::waiting: return "waiting";
    case EntrantStatus::undecided: return "undecided";
    case EntrantStatus::did_not_start: return "did_not_start";
    case EntrantStatus::did_not_finish: return "did_not_finish";
    case EntrantStatus::disqualified: return "disqualified";
    case EntrantStatus::not_entered: return "not_entered";
    case EntrantStatus::out_of_race: return "out_of_race";
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return "undecided";
}

const char* status_text(EntrantStatus status) {
    switch (status) {
    case EntrantStatus::ok: return "dojel";
    case EntrantStatus::on_course: return "na trati";
    case EntrantStatus::waiting: return "ceka na start";
    case EntrantStatus::undecided: return "bez rozhodnuti";
    case EntrantStatus::did_not_start: return "nestartoval";
    case EntrantStatus::did_not_finish: return "nedokoncil";
    case EntrantStatus::disqualified: return "diskvalifikovan";
    case EntrantStatus::not_entered: return "neni na listine";
    case EntrantStatus::out_of_race: return "mimo zavod";
    }
    return "bez rozhodnuti";
}

// Takes the whole result rather than its status, because an undecided lap is named by
// had_time_before as well.
const char* iof_status(const RideResult& result) {
    switch (result.status) {
    case EntrantStatus::ok: return "OK";
    case EntrantStatus::on_course: return "Active";
    case EntrantStatus::waiting: return "Inactive";
    // Without a decision lapo knows only that no finish came: one who rode
    // an earlier lap did not finish this one, one who never rode did not
    // start as far as lapo can tell.
    case EntrantStatus::undecided: return result.had_time_before ? "DidNotFinish" : "DidNotStart";
    case EntrantStatus::did_not_start: return "DidNotStart";
    case EntrantStatus::did_not_finish: return "DidNotFinish";
    case EntrantStatus::disqualified: return "Disqualified";
    case EntrantStatus::not_entered: return "DidNotEnter";
    case EntrantStatus::out_of_race: return "DidNotStart";
    }
    return "DidNotFinish";
}

ExportRace build_export(int64_t now_ms, const SourceInfo& source, const RaceExtras& extras) {
    ExportRace out;
    out.source = source;
    out.exported_at_ms = now_ms;
    out.name = cp852_field_to_utf8(race.race_name, race_name_width);
    out.created_at = race.created_at;
    out.time_base = race.time_base;
    out.final = is_archive_name(source.file) && !race.measuring;
    // The clamp keeps the later loops over lap_time within 0 to lap_limit, whatever count the
    // state holds.
    out.laps_started = std::clamp<int>(race.lap_count, 0, lap_limit);
    out.measuring = race.measuring != 0 && out.laps_started > 0;
    // The running lap is kept out of the stopped ones: with lap 3 being measured, laps 1 and 2 are
    // completed. Measuring requires a started lap, so this cannot fall to -1.
    out.laps_completed = out.measuring ? out.laps_started - 1 : out.laps_started;
    out.gmethod = race.gmethod_on != 0;

    bool finished[participant_slots] = {};
    // Left unset here: provisional_results fills it, and it is read below only while a lap is
    // measured.
    int32_t finish[participant_slots];
    RideResult current[participant_slots];
    // Widened before the multiplication, as calendar seconds times 1000 do not fit in 32 bits.
    int64_t base_ms = static_cast<int64_t>(race.time_base.seconds) * 1000 + race.time_base.millis;
    if (out.laps_started > 0) out.lap_started_at_ms = base_ms + race.race_start_ms;
    if (out.measuring) {
        // Cuts the milliseconds since the base to their low 32 bits, the form wrap_sub takes; the
        // difference is then divided by 100 to give tenths.
        int32_t now_since_base = static_cast<int32_t>(static_cast<uint32_t>(now_ms - base_ms));
        out.lap_elapsed = wrap_sub(now_since_base, race.race_start_ms) / 100;
        int entries = std::clamp<int>(race.finish_count, 0, finish_log_capacity);
        for (int i = 0; i < entries; ++i) {
            const FinishEntry& entry = race.finish_log[i];
            if (entry.time == no_time) continue;
            ++out.finishes_recorded;
            // Such a finish is counted in finishes_recorded too, so this is a part of that count
            // and not an addition to it.
            if (!valid_number(entry.number)) ++out.finishes_without_number;
        }
        provisional_results(finished, finish, current);
    }

    // Walking the slots upwards leaves the entrants in start number order, which ranked and
    // by_start rely on for their ties.
    for (int n = 0; n < participant_slots; ++n) {
        const Participant& p = race.participants[n];
        // A rider taken off the list keeps the laps he rode.
        bool rode = false;
        for (int lap = 1; lap <= out.laps_completed; ++lap) rode = rode || p.lap_time[lap] >= 0;
        if (p.start_time == no_time && !rode) continue;
        Entrant e;
        e.number = n;
        e.bib = std::to_string(n);
        e.listed = p.start_time != no_time;
        e.list_name = cp852_field_to_utf8(p.name, name_width);
        // list_name stays beside it because apply_entries may replace name, yet still has to
        // compare the entry with the start list's own.
        e.name = e.list_name;
        e.category = cp852_field_to_utf8(p.category, category_width);
        auto known = std::find(out.categories.begin(), out.categories.end(), e.category);
        // Taken before the push_back, which may invalidate known. For a new category the distance
        // is the old size, just where it will be put: with two known, the third gets index 2.
        e.category_index = static_cast<int>(known - out.categories.begin());
        if (known == out.categories.end()) out.categories.push_back(e.category);
        e.start_time = p.start_time;
        e.list_start_time = p.list_start_time;
        for (int lap = 1; lap <= out.laps_completed; ++lap) e.laps.push_back(ride_of(p, lap));
        if (out.laps_completed > 0) e.total = ride_of(p, 0);
        if (!out.measuring && out.laps_completed > 0 && e.laps.back().time != no_time)
            e.last_finish = p.finish_time;
        // A first value for apply_decisions, which reads on_course or waiting from it for the
        // running lap and then overwrites it with the status of the whole race.
        e.status = EntrantStatus::waiting;
        if (out.measuring && e.listed) {
            e.has_current = finished[n];
            e.current_finish = finish[n];
            e.current = current[n];
            // Both sides are tenths after the lap's start. With a start at 600 he is still waiting
            // at 590 and on course from 600 on.
            if (!e.has_current && wrap_sub(out.lap_elapsed, p.start_time) >= 0)
                e.status = EntrantStatus::on_course;
        }
        out.entrants.push_back(std::move(e));
    }
    // Entries go first: apply_decisions copies bibs into the undecided list, which would otherwise
    // show lapo's number instead of the bib worn.
    if (extras.entries != nullptr) apply_entries(out, *extras.entries, out.warnings);
    // Needed without a jury file too, since it also sets the recorded times, statuses and final
    // placings.
    apply_decisions(out, extras.jury);
    return out;
}

bool bib_before(const Entrant& a, const Entrant& b) {
    // Bibs of digits by their value, so that 99 comes before 101; any
    // other bib after them, as text.
    auto digits = [](const std::string& bib) {
        // At most nine digits, so that std::stol cannot overflow even where long has 32 bits; a
        // longer bib is ordered as text.
        return !bib.empty() && bib.size() < 10 &&
               std::all_of(bib.begin(), bib.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    bool da = digits(a.bib);
    bool db = digits(b.bib);
    if (da != db) return da;
    // Equal values fall through to the text, so "07" comes before "7", and identical bibs are
    // settled by the start number.
    if (da && std::stol(a.bib) != std::stol(b.bib)) return std::stol(a.bib) < std::stol(b.bib);
    if (a.bib != b.bib) return a.bib < b.bib;
    return a.number < b.number;
}

// The pointers lead into race.entrants, so race must outlive the rows and its entrants must not be
// added to or moved meanwhile.
std::vector<const Entrant*> ranked(const ExportRace& race, int category) {
    std::vector<const Entrant*> rows;
    for (const Entrant& e : race.entrants) {
        if (category < 0 || e.category_index == category) rows.push_back(&e);
    }
    auto rank = [category](const Entrant* e) {
        return (category < 0 ? e->total.overall : e->total.category).place;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const Entrant* a, const Entrant* b) {
        int pa = rank(a);
        int pb = rank(b);
        // Place 0 means none and would sort first as a plain number: places 2, 0, 1 must come out
        // as 1, 2, 0.
        if ((pa > 0) != (pb > 0)) return pa > 0;
        if (pa > 0) return pa < pb;
        return bib_before(*a, *b);
    });
    return rows;
}

std::vector<const Entrant*> by_start(const ExportRace& race) {
    std::vector<const Entrant*> rows;
    for (const Entrant& e : race.entrants) rows.push_back(&e);
    // Stability matters here: the comparison looks at the time alone, and equal starts keep the
    // order of the entrants.
    std::stable_sort(rows.begin(), rows.end(), [](const Entrant* a, const Entrant* b) {
        return a->start_time < b->start_time;
    });
    return rows;
}
