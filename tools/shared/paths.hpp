// Paths as the tools beside lapo take them from their command lines.
#pragma once

#include <string>

// The folder part of a path ("." when there is none) and the last part.
std::string folder_of(const std::string& path);
std::string last_part(const std::string& path);
// A name in the folder of path: "lapo.jrn" beside "lapo.dat", "r/lapo.jrn" beside "r/lapo.dat".
std::string beside(const std::string& path, const char* name);
