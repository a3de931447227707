// The program's endings. Each leaves the full screen, prints the banner and
// its closing lines on the plain console, switches the speaker off and lets
// the main loop return from main.
#pragma once

// F10 confirmed: report, archive snapshot, and the working snapshot deleted
// once both are on the disk; when either failed, the working snapshot is
// saved instead, so the race can be restored and ended again. A working
// snapshot that cannot be deleted keeps its journal and is named on the
// farewell with the system's reason.
void end_program();

// Ctrl-F10 confirmed, after the working snapshot was written.
void interrupt_program();

// Esc before any measurement in this run: nothing saved or deleted.
void quick_exit();

// The terminal went away, or a signal asked the program to end: the working
// snapshot is saved first.
void keyboard_lost();

void farewell(const char* final_lines);
