// The one reset of the program's state.
#include "control/program_state.hpp"

#include "control/main_loop.hpp"
#include "control/race_folder.hpp"
#include "control/screen_redraw.hpp"
#include "control/startup.hpp"
#include "core/race_state.hpp"
#include "files/journal.hpp"
#include "files/race_settings.hpp"
#include "files/snapshot.hpp"
#include "screen/frame.hpp"
#include "screen/help_view.hpp"

// Assigns default-built objects to the race and its settings, then has each module that keeps its
// own state forget the previous run.
void reset_program_state() {
    race = RaceState{};
    race_settings = RaceSettings{};
    journal_reset();
    snapshot_reset();
    race_folder_reset();
    main_loop_reset();
    startup_reset();
    screen_redraw_reset();
    help_view_reset();
    // set_replaying(true) also sets this hold; left on, it would carry over into the next run.
    hold_drawing(false);
    trigger_status_reset();
}
