// Routes each key to exactly one command, the one its row in the key table
// (control/key_table) names for the present view, question and measuring
// state; a key without a row does nothing. The cursor is hidden while the
// command draws and placed afterwards.
#pragma once

void dispatch(int key);
