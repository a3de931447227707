// The results and the start list in IOF XML 3.0, the exchange format of
// entry systems, ranking lists and live results: the categories are its
// classes; a race of several laps is one race, each lap's end a split
// time, or, when asked for, each lap a race of a multi-race event.
#pragma once

#include <string>

#include "export/export_model.hpp"

struct IofOptions {
    // Each lap an Event/Race with its own Result, the totals an
    // OverallResult in the last (--iof-laps); else the race is one race.
    bool laps_as_races = false;
    // The race's planned start, seconds after midnight on the day of the
    // export (--zero HH:MM[:SS]); -1 when not given.
    int zero_seconds = -1;
};

// A ResultList; empty, with why set, when the writer fails.
std::string iof_result_list(const ExportRace& race, std::string& why,
                            const IofOptions& options = {});
// A StartList of the lap being measured, or of the next one.
std::string iof_start_list(const ExportRace& race, std::string& why,
                           const IofOptions& options = {});
// Why the StartList gives no start times, for the operator; empty when it
// gives them.
std::string iof_start_list_note(const ExportRace& race, const IofOptions& options);
// "HH:MM" or "HH:MM:SS" as seconds after midnight; -1 for anything else.
int zero_seconds_of(const std::string& text);

// "Surname First" as the two parts of a name: the first word is the family
// name, with the words in small letters before it ("van der Berg Jan"); a
// comma, where there is one, ends the family name instead ("Novak, Jan").
struct PersonName {
    std::string family;
    std::string given;
};
PersonName split_name(const std::string& name);
