// IOF XML 3.0 StartList files from an entry system: each PersonStart with
// its bib, start time, family and given name and its class. Read by
// libxml2 with entity declarations refused and nothing fetched from the
// network, so a hostile file costs no more than its own bytes.
#pragma once

#include <string>

#include "import/source_list.hpp"

struct IofResult {
    bool usable = false;
    bool wrong_use = false;  // a multi-race file without --race, or a race it lacks
    SourceList list;
};

// race_number 0: the file must hold one race (or say nothing of races).
// named_encoding overrides the document's own declaration when not empty.
IofResult read_iof(const std::string& bytes, const std::string& named_encoding, int race_number);

// The bytes look like XML: a '<' first, after a byte-order mark and blanks.
bool looks_like_xml(const std::string& bytes);
