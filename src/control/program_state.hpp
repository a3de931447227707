// All the program keeps in memory, in one reset: the race, and what the
// modules outside it know of the run (the journal, the snapshot file, the
// folder's lock, the main loop, the start-up, and the frame's hold on
// drawing during a replay). A start list reading keeps nothing past itself.
#pragma once

// Back to what a new process has: start-up, each test's fresh machine and
// each race the export reads begin here. The machine (its files, clock,
// screen and keys) is the platform's and stays as it is.
void reset_program_state();
