// How lapo-export and lapo-import end: the exit statuses their manual pages
// give, and the message of a wrong use.
#pragma once

#include <string>

namespace host {

inline constexpr int exit_usage = 1;   // wrong options, or an output that is a race's file
inline constexpr int exit_input = 2;   // what was to be read cannot be read, or is refused
inline constexpr int exit_output = 3;  // an output cannot be written

// "program: why" and where the usage is, on standard error; ends with exit_usage.
[[noreturn]] void usage_error(const char* program, const std::string& why);

}  // namespace host
