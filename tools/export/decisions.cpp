// The entries and the jury's decisions applied to the exported race.
#include "export/decisions.hpp"

#include <algorithm>

#include "core/cp852.hpp"
#include "core/race_state.hpp"
#include "core/wrap.hpp"
#include "export/cp852_fields.hpp"
#include "export/result_texts.hpp"
#include "results/lap_results.hpp"

namespace {

// The decisions for one start number: a status and a penalty for each lap
// and for the race (index 0), nullptr where there is none.
struct NumberDecisions {
    const JuryDecision* status[lap_limit + 1] = {};
    const JuryDecision* penalty[lap_limit + 1] = {};
};

NumberDecisions decisions_of(const JuryFile* jury, int number) {
    NumberDecisions found;
    if (jury == nullptr) return found;
    for (int i = 0; i < jury->count; ++i) {
        const JuryDecision& d = jury->decisions[i];
        if (d.number != number || d.lap < 0 || d.lap > lap_limit) continue;
        (d.kind == JURY_PENALTY ? found.penalty : found.status)[d.lap] = &d;
    }
    return found;
}

std::string reason_of(const JuryDecision& d) {
    return cp852_field_to_utf8(d.reason, jury_reason_width);
}

EntrantStatus status_of_kind(int16_t kind) {
    switch (kind) {
    case JURY_DNS: return EntrantStatus::did_not_start;
    case JURY_DNF: return EntrantStatus::did_not_finish;
    default: return EntrantStatus::disqualified;
    }
}

const char* kind_code(int16_t kind) {
    switch (kind) {
    case JURY_DNS: return "DNS";
    case JURY_DNF: return "DNF";
    case JURY_DSQ: return "DSQ";
    default: return "";
    }
}

// "DSQ vynechana branka; 2. kolo +0:30 predcasny start".
std::string decisions_text(const NumberDecisions& d) {
    std::string text;
    auto add = [&](int lap, const JuryDecision* decision) {
        if (decision == nullptr) return;
        if (!text.empty()) text += "; ";
        if (lap > 0) text += std::to_string(lap) + ". kolo ";
        if (decision->kind != JURY_PENALTY) {
            text += kind_code(decision->kind);
        } else {
            // A penalty of nothing is still the jury's decision, and said.
            text += decision->penalty == 0 ? "+0:00" : penalty_text(decision->penalty * 10);
        }
        std::string reason = reason_of(*decision);
        if (!reason.empty()) text += " " + reason;
    };
    for (int lap = 0; lap <= lap_limit; ++lap) {
        add(lap, d.status[lap]);
        add(lap, d.penalty[lap]);
    }
    return text;
}

// A lap without his time ends his race when the jury says why, or when he
// was off the list; a lap that only waits for a decision does not, as the
// rider may still be out there.
bool ends_race(const RideResult& r) {
    switch (r.status) {
    case EntrantStatus::did_not_start:
    case EntrantStatus::did_not_finish:
    case EntrantStatus::disqualified:
    case EntrantStatus::not_entered:
    case EntrantStatus::out_of_race: return r.recorded == no_time;
    default: return false;
    }
}

// One lap of one rider. timed: lapo has his finish in the lap. Returns
// the lap with its status, its time with the penalty and the reason.
struct LapContext {
    const NumberDecisions* decisions;
    int lap;
    bool listed;       // on the start list for this lap, as far as lapo knows
    bool ended;        // an earlier lap ended his race
    bool timed_before; // an earlier lap has a time of his
};

void decide_lap(RideResult& r, const LapContext& c, EntrantStatus without_finish) {
    r.recorded = r.time;
    r.overall = Placing{};
    r.category = Placing{};
    const JuryDecision* own = c.decisions->status[c.lap];
    const JuryDecision* race_status = c.decisions->status[0];
    const JuryDecision* penalty = c.decisions->penalty[c.lap];
    const bool timed = r.recorded != no_time;
    r.had_time_before = c.timed_before;
    if (!c.listed && !timed) {
        r.status = EntrantStatus::not_entered;
    } else if (own != nullptr) {
        r.status = status_of_kind(own->kind);
        r.decided = true;
        r.reason = reason_of(*own);
    } else if (race_status != nullptr && race_status->kind == JURY_DSQ) {
        r.status = EntrantStatus::disqualified;
        r.decided = true;
        r.reason = reason_of(*race_status);
    } else if (timed) {
        r.status = EntrantStatus::ok;
        if (penalty != nullptr) {
            r.penalty = penalty->penalty * 10;
            r.time = wrap_add(r.recorded, r.penalty);
            r.reason = reason_of(*penalty);
        }
    } else if (c.ended) {
        r.status = EntrantStatus::out_of_race;
    } else if (race_status != nullptr) {
        // The race's DNS holds for the lap he never rode; once he has ridden
        // one, he did not finish the race.
        r.status = race_status->kind == JURY_DNS && !c.timed_before ? EntrantStatus::did_not_start
                                                                    : EntrantStatus::did_not_finish;
        r.decided = true;
        r.reason = reason_of(*race_status);
    } else {
        r.status = without_finish;
    }
}

// The race's status from the lap that is not ok, when it is the first.
void take_lap_status(RideResult& race_result, const RideResult& lap) {
    EntrantStatus s = lap.status;
    race_result.had_time_before = lap.had_time_before;
    // Once he has ridden a lap, a lap he did not start or was not entered
    // in means he did not finish the race; the other statuses carry over.
    bool started_race = lap.had_time_before && (s == EntrantStatus::did_not_start ||
                                                s == EntrantStatus::not_entered ||
                                                s == EntrantStatus::out_of_race);
    race_result.status = started_race ? EntrantStatus::did_not_finish : s;
    race_result.decided = lap.decided;
    race_result.reason = lap.reason;
}

// The total over the stopped laps: its status from the first lap that is
// not ok, or the jury's for the race; the penalties added.
void decide_total(Entrant& e, const NumberDecisions& d) {
    RideResult& total = e.total;
    total.recorded = total.time;
    total.overall = Placing{};
    total.category = Placing{};
    const JuryDecision* race_status = d.status[0];
    bool disqualified = race_status != nullptr && race_status->kind == JURY_DSQ;
    for (const RideResult& r : e.laps)
        disqualified = disqualified || r.status == EntrantStatus::disqualified;
    if (disqualified) {
        total.status = EntrantStatus::disqualified;
        total.decided = true;
        total.reason = race_status != nullptr ? reason_of(*race_status) : std::string();
        total.time = no_time;
        return;
    }
    for (const RideResult& r : e.laps) {
        if (r.status == EntrantStatus::ok) continue;
        take_lap_status(total, r);
        total.time = no_time;
        return;
    }
    if (e.laps.empty()) {
        total.status = EntrantStatus::waiting;
        total.time = no_time;
        return;
    }
    if (race_status != nullptr) {
        total.status = status_of_kind(race_status->kind);
        total.decided = true;
        total.reason = reason_of(*race_status);
        total.time = no_time;
        return;
    }
    if (total.recorded == no_time) {
        // Every lap ok but lapo has no total: lapo leaves out of the totals
        // a rider who was not on the list in one of the laps.
        total.status = EntrantStatus::not_entered;
        return;
    }
    total.status = EntrantStatus::ok;
    if (d.penalty[0] != nullptr) {
        total.penalty = d.penalty[0]->penalty * 10;
        total.reason = reason_of(*d.penalty[0]);
    }
    total.time = wrap_add(total.recorded, total_penalty(e));
}

// The status of the whole race: the total's, or while a lap is measured
// and the stopped laps are ok, the lap's; the jury's for the race once
// every lap is ok.
EntrantStatus race_status_of(const Entrant& e, bool measuring) {
    bool stopped_ok = e.laps.empty() || e.total.status == EntrantStatus::ok ||
                      e.total.status == EntrantStatus::not_entered;
    if (!stopped_ok && !(measuring && e.laps.empty())) return e.total.status;
    if (measuring) {
        if (e.current.status != EntrantStatus::ok) {
            RideResult from_lap;
            take_lap_status(from_lap, e.current);
            return from_lap.status;
        }
    } else if (e.laps.empty()) {
        return EntrantStatus::waiting;
    }
    if (e.total.status == EntrantStatus::not_entered) return e.total.status;
    return EntrantStatus::ok;
}

// Placings counted again among the results whose status is ok.
template <typename ResultOf>
void place_again(ExportRace& out, ResultOf result_of) {
    static int32_t times[participant_slots];
    static int16_t overall[participant_slots];
    static int16_t category[participant_slots];
    std::fill(std::begin(times), std::end(times), no_time);
    for (Entrant& e : out.entrants) {
        RideResult* r = result_of(e);
        if (r != nullptr && r->status == EntrantStatus::ok && r->time != no_time)
            times[e.number] = r->time;
    }
    place_times(race, times, overall, category);
    for (Entrant& e : out.entrants) {
        RideResult* r = result_of(e);
        if (r == nullptr || times[e.number] == no_time) continue;
        r->overall = placing_of(overall[e.number]);
        r->category = placing_of(category[e.number]);
    }
}

}  // namespace

void apply_entries(ExportRace& race, const EntriesFile& entries,
                   std::vector<std::string>& warnings) {
    race.entries_present = true;
    for (const EntryRecord& entry : entries.entries) {
        auto e = std::find_if(race.entrants.begin(), race.entrants.end(),
                              [&](const Entrant& x) { return x.number == entry.number; });
        if (e == race.entrants.end()) continue;
        if (!entry_matches(entry, e->number, e->list_name)) {
            warnings.push_back("lapo.ent: zaznam cisla " + std::to_string(entry.number) + " (" +
                               entry.list_name + ") uz nepatri k zavodnikovi startovky (" +
                               e->list_name + "), nepouzit");
            continue;
        }
        if (!entry.bib.empty()) e->bib = entry.bib;
        if (!entry.name.empty()) e->name = entry.name;
        e->family = entry.family;
        e->given = entry.given;
        e->club = entry.club;
        e->club_id = entry.club_id;
        e->club_country = entry.club_country;
        e->nationality = entry.nationality;
        e->person_id = entry.person_id;
        e->person_id_type = entry.person_id_type;
    }
}

void apply_decisions(ExportRace& out, const JuryFile* jury) {
    out.jury_present = jury != nullptr && jury->present;
    out.undecided.clear();
    for (Entrant& e : out.entrants) {
        NumberDecisions d = decisions_of(jury, e.number);
        e.decisions = decisions_text(d);
        bool ended = false;
        bool timed_before = false;
        const int laps = static_cast<int>(e.laps.size());
        // lapo knows only of the current list: a rider off it is off it in
        // the laps after his last time.
        int last_timed = -1;
        for (int i = 0; i < laps; ++i)
            if (e.laps[static_cast<size_t>(i)].time != no_time) last_timed = i;
        for (int i = 0; i < laps; ++i) {
            RideResult& r = e.laps[static_cast<size_t>(i)];
            bool listed = e.listed || i <= last_timed;
            decide_lap(r, LapContext{&d, i + 1, listed, ended, timed_before},
                       EntrantStatus::undecided);
            if (r.status == EntrantStatus::undecided) e.undecided = true;
            ended = ended || ends_race(r);
            timed_before = timed_before || r.recorded != no_time;
        }
        if (out.measuring) {
            RideResult& r = e.current;
            if (!e.has_current) r.time = no_time;
            EntrantStatus live = e.status == EntrantStatus::on_course ? EntrantStatus::on_course
                                                                       : EntrantStatus::waiting;
            decide_lap(r, LapContext{&d, out.laps_started, e.listed, ended, timed_before}, live);
        }
        const JuryDecision* race_dns = d.status[0];
        if (race_dns != nullptr && race_dns->kind == JURY_DNS) {
            for (size_t i = 0; i < e.laps.size(); ++i) {
                if (e.laps[i].recorded == no_time) continue;
                out.warnings.push_back("lapo.jury radek " + std::to_string(race_dns->line) +
                                       ": cislo " + std::to_string(e.number) +
                                       " nestartoval, ale lapo ma jeho cas v " +
                                       std::to_string(i + 1) + ". kole");
                break;
            }
        }
        decide_total(e, d);
        e.status = race_status_of(e, out.measuring);
        if (e.undecided) out.undecided.push_back(e.bib);
    }
    for (int lap = 0; lap < out.laps_completed; ++lap) {
        place_again(out, [lap](Entrant& e) { return &e.laps[static_cast<size_t>(lap)]; });
    }
    place_again(out, [](Entrant& e) { return &e.total; });
    if (out.measuring) place_again(out, [](Entrant& e) { return &e.current; });
}
