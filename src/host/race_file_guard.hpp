// The tools beside lapo never write over a race: an output named like one
// of the race's files, in any folder, or leading to one under another name
// (a symbolic link, a second name of the same file) is refused before
// anything is read or written.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

struct RaceFiles {
    // A path, as given or as a link leads, that has a race file's name.
    std::function<bool(const std::string& path)> named;
    // Where a second name (a hard link) of a race file is looked for, beside
    // the output's own folder and the folders its links lead through.
    std::vector<std::string> folders;
    // Race files by their paths, whatever their names.
    std::vector<std::string> files;
};

// Why output may not be written, in the operator's words and naming it: it
// has a race file's name, or a link of it has, or it leads to a race file
// or is a second name of one. Empty when it may be written.
std::string race_file_refusal(const std::string& output, const RaceFiles& race_files);

}  // namespace host
