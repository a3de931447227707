// Finish recording: not built yet.
#include "measuring/finish_recording.hpp"

#include "core/race_state.hpp"
#include "screen/frame.hpp"

void record_finish() {
    if (!race.measuring) show_message("Nelze zaznamenat dojezd, zavod nebyl odstartovan !");
}
void finish_view_key(int) {}
void list_measuring_key(int) {}
