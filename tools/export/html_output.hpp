// The results as one self-contained HTML page: no script, no external
// file. Overall and category tables, the lap being measured with its
// provisional ride times, and an SVG chart of the lap times. A style sheet
// lays it out for a desktop, a phone and an A4 page.
#pragma once

#include <string>

#include "export/export_model.hpp"

// live: the page reloads itself every 10 seconds (the live mode).
std::string html_text(const ExportRace& race, bool live);
