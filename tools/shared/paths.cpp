// Paths.
#include "paths.hpp"

// Cuts paths at their last slash as plain text without asking the disk, so "r/" gives folder "r"
// and an empty last part.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // Cutting at 0 would leave "/lapo.dat" an empty folder.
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
