// The results as plain UTF-8 text at most 100 columns wide, for a terminal
// or a printer: the race header, the overall table and one per category,
// with placings and the time behind; laps that do not fit beside a row go
// on a line of their own below it.
#pragma once

#include <string>

#include "export/export_model.hpp"

std::string text_results(const ExportRace& race);
