// The help text lapo.txt and the help view.
#pragma once

void load_help_file();
void clamp_help_top();
void draw_help_page();

// F1 in the start list and finish views.
void open_help();

// Keys of the help view.
void help_view_key(int key);
