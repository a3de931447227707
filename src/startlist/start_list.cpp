// Start list loader: only notes whether the file is there yet.
#include "startlist/start_list.hpp"

#include "core/race_state.hpp"
#include "platform/platform.hpp"

void load_start_list() {
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    if (file < 0) {
        race.no_start_list = flag_set;
        return;
    }
    race.no_start_list = 0;
    clear_participants(false);
    platform::file_close(file);
}
