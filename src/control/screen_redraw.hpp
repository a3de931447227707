// The whole screen drawn anew: at start-up, after the screen height changed,
// when the terminal was resized, and when the help view hands the screen back.
//
// The page the race is drawn on decides what PgDn, Ins or a cursor move
// reaches, so the race takes it from the terminal only here, and journals
// every change; a replay takes it from the journal instead, whatever the
// terminal of the restart has.
#pragma once

#include "core/race_state.hpp"

// Frame, column heads, key line, the page of the current view with its
// cursor row in sight, and the pending question on the message line. A
// terminal too small for the screen shows only how large it must be.
void redraw_screen();

// The terminal's page as it is now, for the race: at start-up, before the
// first screen and after a replay.
void take_console_page();

// O in every view: 25 or 43/50 lines, and the screen drawn for the new height.
// A terminal asked to grow may answer a few passes later; follow_console()
// finishes the switch then. In a replay the terminal's answer is the one
// journaled after the key (answer_switch).
void switch_screen_height();

// Once a pass: the screen drawn anew when the terminal changed size or a
// screen height switch that waited for the terminal is over.
void follow_console();

// A replay: the terminal's answer to the O of the pass about to run (a
// journal event code, 0 for none), and a change of the page between passes
// at its clock reading.
void answer_switch(int event);
void follow_journaled_console(int event, const TimeStamp& at);

// A change of the page that the journal could not take: the pass that made
// it must be followed by a working save, as an unjournaled key is. Clears it.
bool take_unjournaled_page();

// Forgets the pass beside the race, as a new process would.
void screen_redraw_reset();
