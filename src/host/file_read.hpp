// Files read whole, up to a limit: a race's files as lapo-export reads
// them, an organiser's list as lapo-import reads it; and the open of a
// regular file that never waits, which the terminal backend's files use too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Opens a regular file with the open flags given (a new one gets 0666 less
// the umask), without waiting on a FIFO that has no writer or reader. -1
// with errno when it fails, EISDIR for a folder and EINVAL for a FIFO, a
// device or a socket.
int open_regular(const char* path, int flags);

struct FileRead {
    bool present = false;  // it opened
    int error = 0;         // errno when it did not, or when reading failed
    bool cut = false;      // longer than the limit: only the limit was read
    int64_t modified = 0;  // calendar seconds
    std::string bytes;
};

// A regular file (open_regular), never blocking.
FileRead read_file(const std::string& path, size_t limit);

// Whatever path gives until its end, a pipe or a device too; "-" is the
// standard input.
FileRead read_input(const std::string& path, size_t limit);

}  // namespace host
