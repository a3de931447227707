// The names of a race folder as the export meets them on the real disk:
// lapo's own files, and the archives beside a snapshot.
#pragma once

#include <string>
#include <vector>

// lapo001.dat .. lapo999.dat, in any folder.
bool is_archive_name(const std::string& path);
// A name lapo writes or keeps in a race folder: its own files
// (files/race_file_names.hpp), the start list and help it reads, and the
// entries lapo-import writes beside the list and the jury's decisions.
bool is_race_file_name(const std::string& path);

// The archives in the folder of path, as paths beside it, oldest number first.
std::vector<std::string> archives_beside(const std::string& path);
