// The names of a race folder.
#include "export/host_files.hpp"

#include <dirent.h>

#include <algorithm>

#include "files/race_file_names.hpp"
#include "headless/entries_file.hpp"
#include "host/paths.hpp"
#include "startlist/jury.hpp"

// The last part of path decides, so a bare name from readdir and a full path get the same answer.
bool is_archive_name(const std::string& path) {
    return is_archive_file_name(host::last_part(path).c_str());
}

bool is_race_file_name(const std::string& path) {
    const std::string name = host::last_part(path);
    return is_lapo_file_name(name.c_str()) || name == "lapo.sls" || name == "lapo.txt" ||
           name == entries_file_name || name == jury_file_name;
}

std::vector<std::string> archives_beside(const std::string& path) {
    std::vector<std::string> names;
    DIR* listing = opendir(host::folder_of(path).c_str());
    // A folder that cannot be opened gives an empty list, as one without archives does.
    if (listing == nullptr) return names;
    while (dirent* entry = readdir(listing)) {
        if (is_archive_name(entry->d_name)) names.push_back(entry->d_name);
    }
    closedir(listing);
    // Text order is number order here because the numbers have leading zeros: lapo009.dat sorts
    // before lapo010.dat.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = host::beside(path, name.c_str());
    return names;
}
