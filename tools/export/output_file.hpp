// Writing an export so that a reader (a web server, a spreadsheet) never
// sees half of it: a temporary name beside it, pushed to the disk, then
// renamed over the old one. "-" is standard output.
#pragma once

#include <string>

// False with why filled in when the file could not be written; the old
// file is then as it was.
bool write_output(const std::string& path, const std::string& text, std::string& why);
