// Corrections of recorded finishes: delete, insert and shift a time, each
// after a question.
#pragma once

// Ctrl-Del, Ctrl-Ins, Ctrl-PgUp, Ctrl-PgDn in the finish view; false for other keys.
bool correction_key(int key);

// A key while confirm_mode is 1..4.
void correction_answer(int key);
