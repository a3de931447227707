// Corrections of recorded finishes: delete, insert and shift a time, each
// after a question.
#pragma once

#include <cstdint>

// The questions, asked of the finish view's cursor entry unless it cannot
// be corrected so: delete its time (Ctrl-Del), insert a finish after it
// (Ctrl-Ins), edit its time (Ctrl-PgUp, Ctrl-PgDn).
void ask_delete_finish();
void ask_insert_finish();
void ask_edit_time();

// Why no finish row can be put in between the recorded ones now, or
// nullptr: no entry may leave the table, and with fewer finishes than
// entrants a number typed on the last row would drop below the view.
const char* finish_row_refusal();
// An empty finish row at `place`, the rows from there on one lower with
// their numbers, counted in finish_count; only when finish_row_refusal()
// is nullptr. Draws nothing and leaves the cursor where it is.
void open_finish_row(int16_t place);

// Yes and no to a question of confirm_mode 1..3.
void correction_yes();
void correction_no();

// The time edit (confirm_mode 4): 0.1 s or 1 s later or earlier, never
// below 0; kept and moved to its place in time order, or given up.
void time_later_tenth();
void time_earlier_tenth();
void time_later_second();
void time_earlier_second();
void confirm_time_edit();
void abandon_time_edit();

// A time typed instead of stepped, in the time edit and in the insertion
// question: "m:ss.t", "h:mm:ss.t", seconds, or a shift "+58.9", "-1.2" from
// the time the finish had. The message line shows the text and the time it
// gives; Enter or the answer takes it, a step goes on from it, and a time
// the finish cannot take is refused with its reason.
void type_time_character(int key);
void take_back_time_character();
// Enter in the insertion question: yes, once a time is typed.
void confirm_typed_insertion();

// The open question or time edit's prompt drawn again, naming the row of
// the cursor's entry as it is now: a timer's finish put in above it moved
// the entry down. Nothing for a question about no row.
void redraw_question();

// When the program must end in the middle of a time edit: the entry gets
// back the time it had before, as Esc would give it, so that a save holds
// only confirmed times. Draws nothing.
void drop_unconfirmed_time_edit();
