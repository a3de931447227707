// The terminal bell, the last resort of the speaker: rung through the
// screen's own output, and kept apart from sound.hpp because the screen's
// curses headers define names that clash with it.
#pragma once

namespace sound {

// Rings the bell; nothing once the full screen has been left. Defined with
// the screen.
void ring_bell();

}  // namespace sound
