// The options that answer on standard output and end the program: --check,
// --help, --version. They take no lock, need no terminal and write no file,
// so they work in a script, in cron and with the output sent to a file.
#pragma once

// True when argv[1] is an option (it begins with "--"); status is then the
// exit status. --check ends through the start-up's fatal message (status 2)
// when lapo.sls is missing or faulty.
bool run_command_line_option(int argc, char** argv, int& status);
