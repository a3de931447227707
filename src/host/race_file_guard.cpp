// Outputs that would write over a race.
#include "host/race_file_guard.hpp"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "host/paths.hpp"

namespace host {

namespace {

// The race file output would write over under another name: through a link
// named like one, a link whose file is one, or a second name of a race
// file. Empty when there is none.
std::string race_file_behind(const std::string& output, const RaceFiles& race_files) {
    std::vector<std::string> folders = race_files.folders;
    folders.push_back(folder_of(output));
    std::string path = output;
    std::string next;
    for (int hop = 0; hop < link_hops && link_points_to(path, next); ++hop) {
        path = next;
        if (race_files.named(path)) return path;
        folders.push_back(folder_of(path));
    }
    struct stat out {};
    if (stat(output.c_str(), &out) != 0) return {};
    char resolved[PATH_MAX];
    if (realpath(output.c_str(), resolved) != nullptr) {
        if (race_files.named(resolved)) return resolved;
        folders.push_back(folder_of(resolved));
    }
    auto same = [&](const std::string& name) {
        struct stat file {};
        return stat(name.c_str(), &file) == 0 && file.st_dev == out.st_dev &&
               file.st_ino == out.st_ino;
    };
    for (const std::string& file : race_files.files)
        if (same(file)) return file;
    for (const std::string& folder : folders) {
        DIR* listing = opendir(folder.c_str());
        if (listing == nullptr) continue;
        std::string found;
        while (dirent* entry = readdir(listing)) {
            std::string name = folder + "/" + entry->d_name;
            if (race_files.named(name) && same(name)) {
                found = name;
                break;
            }
        }
        closedir(listing);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string race_file_refusal(const std::string& output, const RaceFiles& race_files) {
    if (race_files.named(output))
        return "vystup " + output + " ma jmeno souboru zavodu, zvolte jine";
    std::string behind = race_file_behind(output, race_files);
    if (!behind.empty()) return "vystup " + output + " by prepsal soubor zavodu " + behind;
    return {};
}

}  // namespace host
