// Commands that move a race through its life: start a lap, stop it after the
// checks and a question, end, interrupt, quick exit, save, beep level.
#pragma once

void start_lap();           // F9, not measuring
void stop_request();        // F9, measuring
void end_question();        // F10, start list view, not measuring
void interrupt_question();  // Ctrl-F10
void quick_exit_request();  // Esc, start list view, not measuring
void save_on_request();     // U
void next_beep_level();     // P

// Yes and no to a question of confirm_mode 5..7.
void race_control_yes();
void race_control_no();
