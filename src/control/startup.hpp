// Start-up: restore the saved race or create a new one, read the start list
// and the help text, draw the first screen and tell the operator what happened.
#pragma once

#include <cstdint>

// Everything up to the first screen; the caller then runs the main loop. A
// first argument names a snapshot to restore instead of lapo.dat, and no
// start list is read then.
void start_program(int argc, char** argv);

// What a start restores and reads. lapo itself restores lapo.dat, reads the
// start list and replays lapo.jrn, or restores a named snapshot alone. The
// export replays the journal also where the start list cannot be read, over
// the list that lapo.dat holds.
struct StartupPlan {
    const char* snapshot = nullptr;  // nullptr: lapo.dat
    bool read_start_list = true;
    bool use_journal = true;
};
void start_race(const StartupPlan& plan);

// What start_program did with lapo.jrn: JOURNAL_NONE, _REPLAY, _NEW_RACE or
// _FOREIGN, and for a replay the keys replayed and whether its end was torn.
struct StartupJournal {
    int16_t journal = 0;
    int32_t replayed_keys = 0;
    bool torn = false;
};
const StartupJournal& startup_journal();
void startup_reset();

// start_program and the main loop; returns the exit status.
int lapo_main(int argc, char** argv);
