// The files lapo itself writes in a race folder, by their names: the
// working snapshot and its journal, the temporaries of a save and of the end
// of a race, the folder's lock, and the numbered reports, archives and kept
// .bad files. A program beside lapo that wrote a file of such a name, in
// any folder, would replace a race or foil its restoring.
#pragma once

// name is the last part of a path, without its folder.
bool is_lapo_file_name(const char* name);
// A numbered archive lapoNNN.dat, which F10 writes at the end of a race.
bool is_archive_file_name(const char* name);
