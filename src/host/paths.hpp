// Paths as the programs take them from their command lines, and where a
// symbolic link leads.
#pragma once

#include <string>

namespace host {

// The folder part of a path ("." when there is none) and the last part.
std::string folder_of(const std::string& path);
std::string last_part(const std::string& path);
// A name in the folder of path: "lapo.jrn" beside "lapo.dat", "r/lapo.jrn" beside "r/lapo.dat".
std::string beside(const std::string& path, const char* name);

// How many links are followed from one name; a chain longer than the
// kernel's own limit fails there anyway.
inline constexpr int link_hops = 16;

// True when path is a symbolic link, with target where it points, as a
// path from here (a relative link is read from the link's own folder).
bool link_points_to(const std::string& path, std::string& target);

// The name a path ends at once its links are followed: the path itself when
// it is no link, the name to make when the last link leads nowhere yet.
std::string link_end(const std::string& path);

}  // namespace host
