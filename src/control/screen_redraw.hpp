// The whole screen drawn anew: at start-up, after the screen height changed,
// when the terminal was resized, and when the help view hands the screen back.
#pragma once

// Frame, column heads, key line, the page of the current view with its
// cursor row in sight, and the pending question on the message line. A
// terminal too small for the screen shows only how large it must be.
void redraw_screen();

// O in every view: 25 or 43/50 lines, and the screen drawn for the new height.
// A terminal asked to grow may answer a few passes later; follow_console()
// finishes the switch then.
void switch_screen_height();

// Once a pass: the screen drawn anew when the terminal changed size or a
// screen height switch that waited for the terminal is over.
void follow_console();
