// Routes each key to exactly one command: Tab first in every state, then a
// pending question, then the keys common to the list and finish views, then
// the keys of the current view.
#pragma once

void dispatch(int key);
