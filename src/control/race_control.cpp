// Race control: only the quick exit for now.
#include "control/race_control.hpp"

#include "control/endings.hpp"
#include "core/race_state.hpp"
#include "screen/frame.hpp"

void start_lap() {}
void stop_request() {}
void end_question() {}
void interrupt_question() {}
void save_on_request() {}
void next_beep_level() {}
void race_control_answer(int) {}

void quick_exit_request() {
    if (race.measured_once) {
        show_message("Bylo spusteno mereni, nejde provest rychloukonceni programu.");
        return;
    }
    quick_exit();
}
