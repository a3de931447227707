// Writing a file so that a reader (lapo, a web server, a spreadsheet) never
// sees half of it: a temporary name in the same folder, pushed to the
// disk, then put in place. One policy for both tools:
// - "-" is the standard output; a device or a FIFO (/dev/stdout, a pipe to
//   another program) is written as it is, since a file put in its place
//   would destroy it.
// - A symbolic link is followed, through every link of a chain, and the
//   file it leads to is written, in that file's folder; the link stays. A
//   link that leads nowhere yet names the file to make.
// - A file replaced keeps its mode and group (and its owner where it may
//   be given), so a web server that reads it by its group still can.
// - A file with a second name (a hard link) is replaced under the name
//   written: the other name keeps what it held, as no atomic write can
//   change both.
// - A read-only file (no write permission for anyone, or none for us) is
//   not replaced, by root neither: whoever made it so wants it kept.
#pragma once

#include <string>

namespace host {

// The whole of bytes to fd, over short writes and signals. False with errno.
bool write_all(int fd, const std::string& bytes);

// Pushes the names of a folder to the disk. False with errno.
bool sync_folder(const std::string& folder);

// Gives temporary the second name final_name unless that name is taken,
// where the file system has no second names by a rename that replaces
// nothing. 0 when done (temporary may still be there), publish_taken when
// the name exists, -1 with errno on any other failure.
inline constexpr int publish_taken = 1;
int publish_new(const char* temporary, const char* final_name);

enum class Existing { replace, keep };
enum class WriteResult { written, exists, failed };

// Writes bytes to path as above. With Existing::keep a file there is left
// as it is (exists), also one made a moment ago by another program. Failed
// with why, naming path, when nothing could be written; the old file is
// then as it was.
WriteResult write_output(const std::string& path, const std::string& bytes, Existing existing,
                         std::string& why);

}  // namespace host
