// Start-up: restore the saved race or create a new one, read the start list
// and the help text, draw the first screen and tell the operator what happened.
#pragma once

// Everything up to the first screen; the caller then runs the main loop. A
// first argument names a snapshot to restore instead of lapo.dat, and no
// start list is read then.
void start_program(int argc, char** argv);

// start_program and the main loop; returns the exit status.
int lapo_main(int argc, char** argv);
