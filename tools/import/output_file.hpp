// Where lapo-import writes lapo.sls, and what it never writes. The writing
// itself is host::write_output's: a temporary name in the same folder,
// pushed to the disk, then put in place, so lapo never reads half a list;
// an existing file is replaced only when asked.
#pragma once

#include <string>

// "-" is the standard output; a folder gets lapo.sls inside it. False with
// why when nothing was written.
bool write_start_list(const std::string& named, const std::string& bytes, bool replace,
                      std::string& why);

// The path the output goes to (a folder's lapo.sls), for the messages.
std::string output_path(const std::string& named);

// Why the output may not be written, naming it: lapo's own files
// (lapo.dat, its journal, the lock, the numbered records and the
// temporaries) are never written, in any folder, with or without --force,
// nor through a link that leads to one or a second name of one. Empty when
// it may.
std::string refused_output(const std::string& named);

// Where the entries file goes: beside the start list, named as it is with
// .ent for .sls (lapo.ent beside lapo.sls).
// Empty for the standard output or a device, which get none.
std::string entries_path(const std::string& named);

// The entries file at path, by the rules of the start list: never one of
// lapo's own files, an existing one replaced only when asked.
bool write_entries(const std::string& path, const std::string& bytes, bool replace,
                   std::string& why);
