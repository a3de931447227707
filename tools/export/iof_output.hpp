// The results and the start list in IOF XML 3.0, the exchange format of
// entry systems, ranking lists and live results: the categories are its
// classes, each lap a race of a multi-race event, the totals its overall
// result.
#pragma once

#include <string>

#include "export/export_model.hpp"

// A ResultList; empty, with why set, when the writer fails.
std::string iof_result_list(const ExportRace& race, std::string& why);
// A StartList of the lap being measured, or of the next one.
std::string iof_start_list(const ExportRace& race, std::string& why);

// "Surname First" as the two parts of a name: the first word is the family
// name, with the words in small letters before it ("van der Berg Jan"); a
// comma, where there is one, ends the family name instead ("Novak, Jan").
struct PersonName {
    std::string family;
    std::string given;
};
PersonName split_name(const std::string& name);
