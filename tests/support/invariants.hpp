// What every run of the program keeps, whatever the operator pressed and
// whenever: the open number edit, the duplicate flags, the finish log, the
// cursors inside the tables, the order lists and the views. The key-stream
// test and the fuzz targets check it after every pass.
#pragma once

#include <string>

// Empty when all of it holds for the race in memory; otherwise what broke.
std::string broken_invariant();
