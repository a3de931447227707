// The results commands of the start list view.
#pragma once

// F4..F8 of the start list view; false for other keys.
bool sort_key(int key);

// Ctrl-G and Ctrl-N of the start list view, not measuring.
void gmethod_key(int key);
