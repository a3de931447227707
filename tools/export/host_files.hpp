// The real folder of a race, as the export reads it: paths, whole files
// read without blocking, the archives beside a snapshot, and why a file
// operation failed in the operator's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "paths.hpp"

// lapo001.dat .. lapo999.dat, in any folder.
bool is_archive_name(const std::string& path);
// A name lapo writes or keeps in a race folder: its own files
// (files/race_file_names.hpp), and the start list and help it reads.
bool is_race_file_name(const std::string& path);

// The archives in the folder of path, as paths beside it, oldest number first.
std::vector<std::string> archives_beside(const std::string& path);

struct FileRead {
    bool present = false;  // a regular file that opened
    int error = 0;         // errno when it did not, or when reading failed
    bool cut = false;      // longer than the limit: only the limit was read
    int64_t modified = 0;  // calendar seconds
    std::string bytes;
};

// Opens only regular files and never blocks (a FIFO named by mistake).
FileRead read_file(const std::string& path, size_t limit);

std::string failure_text(int error);
