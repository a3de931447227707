// Wrong use.
#include "host/exit_status.hpp"

#include <cstdio>
#include <cstdlib>

namespace host {

// Reports a wrong use and leaves through std::exit, which skips the destructors of callers' local
// objects.
void usage_error(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n(%s --help vypise pouziti)\n", program, why.c_str(), program);
    std::exit(exit_usage);
}

}  // namespace host
