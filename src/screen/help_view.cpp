// Help view: the help text is not read yet, so F1 reports it missing.
#include "screen/help_view.hpp"

#include "core/race_state.hpp"
#include "screen/frame.hpp"

void load_help_file() {
    race.help_top = 0;
    race.help_truncated = 0;
    race.help_line_count = -1;
}
void clamp_help_top() {}
void draw_help_page() {}
void open_help() {
    if (race.help_line_count < 0) show_message("Soubor lapo.txt s napovedou nebyl nalezen !");
}
void help_view_key(int) {}
