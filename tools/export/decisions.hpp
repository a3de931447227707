// What the finish line cannot see, put beside lapo's own results: the
// entries of lapo.ent (the whole name, the club, the ids, the real bib) and
// the jury's decisions of lapo.jury (who did not start, retired or was
// disqualified, and time penalties). The statuses, the times with their
// penalties and the placings of every lap and of the whole race follow
// from both; docs/export-format.md gives the rules.
#pragma once

#include <string>
#include <vector>

#include "export/export_model.hpp"
#include "headless/entries_file.hpp"
#include "startlist/jury.hpp"

// The entries give each matching entrant his whole name, club and ids; an
// entry whose entrant's name in the start list is no longer the one
// lapo-import wrote is left out, with a warning naming it.
void apply_entries(ExportRace& race, const EntriesFile& entries,
                   std::vector<std::string>& warnings);

// The statuses of every lap and of the race, the jury's penalties added,
// and the placings counted again among those whose status is ok. jury may
// be nullptr: a race without decisions. Reads the categories of race's
// state, which must be the race the export was built from.
void apply_decisions(ExportRace& race, const JuryFile* jury);
