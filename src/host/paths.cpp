// Paths.
#include "host/paths.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

// Cuts paths at their last slash as plain text and asks the file system only about links. link_end
// repeats link_points_to, which relies on folder_of to place a relative target.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string last_part(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string beside(const std::string& path, const char* name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return name;
    return path.substr(0, slash + 1) + name;
}

bool link_points_to(const std::string& path, std::string& target) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    char buffer[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) return false;
    std::string next(buffer, static_cast<size_t>(length));
    // A link r/a holding b gives r/b.
    target = next[0] == '/' ? next : folder_of(path) + "/" + next;
    return true;
}

std::string link_end(const std::string& path) {
    std::string end = path;
    std::string next;
    // After link_hops links the result may still be a link.
    for (int hop = 0; hop < link_hops && link_points_to(end, next); ++hop) end = next;
    return end;
}

}  // namespace host
