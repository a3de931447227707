// The output file.
#include "import/output_file.hpp"

#include <errno.h>
#include <sys/stat.h>

#include "files/race_file_names.hpp"
#include "host/failure_text.hpp"
#include "host/file_write.hpp"
#include "host/paths.hpp"
#include "host/race_file_guard.hpp"
#include "headless/entries_file.hpp"

// A name ending in a slash is a race folder, made if it is not there yet.
static bool names_folder(const std::string& named) { return !named.empty() && named.back() == '/'; }

// The text of the name is looked at before the disk, so "out/" gives out/lapo.sls even when no
// such folder exists. A plain "out" stays a file name until a folder out is there, and then
// becomes out/lapo.sls.
std::string output_path(const std::string& named) {
    struct stat info {};
    if (names_folder(named)) return named + "lapo.sls";
    if (named != "-" && stat(named.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return named + "/lapo.sls";
    return named;
}

// Judges the settled path, so a folder is judged by the lapo.sls inside it. Standard output has no
// path to judge.
std::string refused_output(const std::string& named) {
    if (named == "-") return {};
    host::RaceFiles race_files;
    // The jury's decisions are no start list either.
    race_files.named = [](const std::string& path) {
        const std::string name = host::last_part(path);
        return is_lapo_file_name(name.c_str()) || name == "lapo.jury";
    };
    return host::race_file_refusal(output_path(named), race_files);
}

// Unlike write_entries, this does not test for race files itself, so refused_output has to be
// asked first.
bool write_start_list(const std::string& named, const std::string& bytes, bool replace,
                      std::string& why) {
    const std::string path = output_path(named);
    // mkdir makes one level only, so the parent folders must exist. EEXIST is no failure: a second
    // run goes into the same folder.
    if (names_folder(named) && mkdir(named.c_str(), 0777) != 0 && errno != EEXIST) {
        why =
            named + ": slozku nejde vytvorit: " + host::failure_text(errno, host::Missing::folder);
        return false;
    }
    switch (host::write_output(path, bytes,
                               replace ? host::Existing::replace : host::Existing::keep, why)) {
    case host::WriteResult::written: return true;
    case host::WriteResult::exists:
        why = path + " uz existuje; prepise ho jen volba --force";
        return false;
    case host::WriteResult::failed: return false;
    }
    // Reached only if write_output gives a value outside the three cases; that counts as not
    // written.
    return false;
}

std::string entries_path(const std::string& named) {
    if (named == "-") return {};
    const std::string path = output_path(named);
    // A device (/dev/null) has no folder to put it in.
    struct stat info {};
    // A list that is not on the disk yet fails stat and still gets its entries name.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return {};
    // Each list has its own entries: lapo.sls its lapo.ent, zkouska.sls
    // its zkouska.ent, so that a second list in a folder meets no other's.
    const std::string list_ending = ".sls";
    std::string stem = path;
    // The size must be strictly greater, so a bare ".sls" is not cut to nothing. Another ending is
    // kept: start.csv gets start.csv.ent.
    if (stem.size() > list_ending.size() &&
        stem.compare(stem.size() - list_ending.size(), list_ending.size(), list_ending) == 0)
        stem.resize(stem.size() - list_ending.size());
    return stem + ".ent";
}

bool write_entries(const std::string& path, const std::string& bytes, bool replace,
                   std::string& why) {
    host::RaceFiles race_files;
    race_files.named = [](const std::string& name) {
        return is_lapo_file_name(host::last_part(name).c_str());
    };
    // An empty refusal means the path is allowed, and it also clears whatever why held before.
    why = host::race_file_refusal(path, race_files);
    if (!why.empty()) return false;
    switch (host::write_output(path, bytes,
                               replace ? host::Existing::replace : host::Existing::keep, why)) {
    case host::WriteResult::written: return true;
    case host::WriteResult::exists:
        why = path + " uz existuje; prepise ho jen volba --force";
        return false;
    case host::WriteResult::failed: return false;
    }
    return false;
}
