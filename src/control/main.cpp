// lapo: timing of interval-start races over up to five laps.
#include <cstdlib>

#include "control/main_loop.hpp"
#include "control/startup.hpp"

int main(int argc, char** argv) {
    const char* report = std::getenv("LAPO_KEY_REPORT");
    report_keys = report != nullptr && report[0] == '1';
    return lapo_main(argc, argv);
}
