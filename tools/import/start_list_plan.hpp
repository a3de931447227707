// From the organiser's list to lapo's: start times as offsets from the
// race start in whole seconds, the checks lapo's start list needs (numbers
// 0..99, each once, at most 100 entrants, texts in their fields), and the
// text of lapo.sls in CP852, written as interval groups that give every
// entrant its start exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "headless/entries_file.hpp"
#include "import/source_list.hpp"

struct ImportOptions {
    bool zero_given = false;
    int64_t zero = 0;  // seconds of the day
    bool interval_given = false;
    int64_t interval = 0;
    StartFormat start_format = StartFormat::automatic;  // how a table's starts are read
    bool assign_numbers = false;
    // Bibs over 99 are typed in lapo as their last two digits, when those
    // are unique in the list.
    bool last_two_digits = false;
    bool strict = false;  // a text cut to its field is an error
    bool title_given = false;
    std::string title;  // the race name, UTF-8
};

struct PlannedEntrant {
    int row = 0;
    size_t source = 0;  // its index in the source list
    int number = -1;
    std::string bib;  // the number as the source wrote it, trimmed
    int64_t offset = 0;  // seconds from the race start
    std::string name;    // CP852, at most its field's width
    std::string category;
    std::string shown;  // the name as the file has it, for the messages
};

struct ImportPlan {
    std::string race_name;                 // CP852
    std::vector<PlannedEntrant> entrants;  // in start order
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> notes;  // numbers given by --assign-numbers
    bool wrong_use = false;          // an option that does not fit the input
};

ImportPlan plan_start_list(const SourceList& source, const ImportOptions& options);

// A list without a race name (a table has none) and without --title is
// named after its file, without the folder and the extension, within the
// race name's field; a warning says so. input is the file's name as given,
// "-" the standard input.
void name_unnamed_race(SourceList& source, const std::string& input, const ImportOptions& options);

// The whole lapo.sls: head_comment (CP852, one line without its ';'),
// the race name, the interval groups and a line per entrant.
std::string start_list_text(const ImportPlan& plan, const std::string& head_comment);

// The entries file of a planned list: an entry for each entrant, with its
// name as start_list_text writes it and what the source tells of it.
// source_text names the input, time when it was imported.
EntriesFile plan_entries(const ImportPlan& plan, const SourceList& source,
                         const std::string& source_text, const std::string& time);

// m:ss, or h:mm:ss from an hour on.
std::string offset_text(int64_t seconds);
