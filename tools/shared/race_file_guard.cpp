// Outputs that would write over a race.
#include "race_file_guard.hpp"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "paths.hpp"

namespace {

// The race file output would write over under another name: through a link
// named like one, a link whose file is one, or a second name of a race
// file. Empty when there is none.
std::string race_file_behind(const std::string& output, const RaceFiles& race_files) {
    std::vector<std::string> folders = race_files.folders;
    folders.push_back(folder_of(output));
    std::string path = output;
    // Follows the links one step at a time so that each name on the way is tested, even when the
    // final file does not exist yet. The limit ends a ring of links.
    for (int depth = 0; depth < 16; ++depth) {
        struct stat link {};
        if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        char buffer[PATH_MAX];
        ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (length <= 0) break;
        std::string next(buffer, static_cast<size_t>(length));
        // A relative target counts from the link's own folder: "r/out" pointing to "lapo.dat"
        // becomes "r/lapo.dat".
        path = next[0] == '/' ? next : folder_of(path) + "/" + next;
        if (race_files.named(path)) return path;
        folders.push_back(folder_of(path));
    }
    struct stat out {};
    // Nothing exists there yet, so there is no second name to look for.
    if (stat(output.c_str(), &out) != 0) return {};
    char resolved[PATH_MAX];
    // Also resolves links among the parent folders, which the walk above leaves in the path.
    if (realpath(output.c_str(), resolved) != nullptr) {
        if (race_files.named(resolved)) return resolved;
        folders.push_back(folder_of(resolved));
    }
    auto same = [&](const std::string& name) {
        struct stat file {};
        // Inode numbers repeat across devices, so both must match.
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
            // The name test goes first and spares a stat for other entries.
            if (race_files.named(name) && same(name)) {
                found = name;
                break;
            }
        }
        // The loop breaks rather than returns so that the listing is closed on a match too.
        closedir(listing);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string race_file_refusal(const std::string& output, const RaceFiles& race_files) {
    // Refuses by name alone, whether or not the file exists.
    if (race_files.named(output))
        return "vystup " + output + " ma jmeno souboru zavodu, zvolte jine";
    std::string behind = race_file_behind(output, race_files);
    if (!behind.empty()) return "vystup " + output + " by prepsal soubor zavodu " + behind;
    return {};
}
