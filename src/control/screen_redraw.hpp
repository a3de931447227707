// The whole screen drawn anew: at start-up, after the screen height changed,
// and when the help view hands the screen back.
#pragma once

// Frame, column heads, key line, the page of the current view with its
// cursor row in sight, and the pending question on the message line.
void redraw_screen();

// O in every view: 25 or 43/50 lines, and the screen drawn for the new height.
void switch_screen_height();
