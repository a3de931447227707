// lapo: timing of interval-start races over up to five laps.
#include <cstdlib>

#include "control/command_line.hpp"
#include "control/main_loop.hpp"
#include "control/startup.hpp"

int main(int argc, char** argv) {
    // Before the lock and the terminal: these answer on standard output.
    int status = 0;
    if (run_command_line_option(argc, argv, status)) return status;
    const char* report = std::getenv("LAPO_KEY_REPORT");
    report_keys = report != nullptr && report[0] == '1';
    return lapo_main(argc, argv);
}
