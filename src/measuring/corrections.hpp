// Corrections of recorded finishes: delete, insert and shift a time, each
// after a question.
#pragma once

// Ctrl-Del, Ctrl-Ins, Ctrl-PgUp, Ctrl-PgDn in the finish view; false for other keys.
bool correction_key(int key);

// A key while confirm_mode is 1..4.
void correction_answer(int key);

// When the program must end in the middle of a time edit: the entry gets
// back the time it had before, as Esc would give it, so that a save holds
// only confirmed times. Draws nothing.
void drop_unconfirmed_time_edit();
