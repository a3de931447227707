// Reading files whole.
#include "host/file_read.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace host {

namespace {

// Reads fd to its end or to limit bytes, and says whether more was there.
void read_to_end(int fd, size_t limit, FileRead& file) {
    struct stat info {};
    if (fstat(fd, &info) == 0) file.modified = static_cast<int64_t>(info.st_mtime);
    char buffer[65536];
    while (file.bytes.size() < limit) {
        // With limit 70000 the first read asks for 65536 bytes and, if all come, the next for
        // 4464, so bytes never grows past limit.
        size_t want = std::min(sizeof buffer, limit - file.bytes.size());
        ssize_t got = read(fd, buffer, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            file.error = errno;
            return;
        }
        if (got == 0) return;
        file.bytes.append(buffer, static_cast<size_t>(got));
    }
    // The loop ended at the limit, not at the file's end. One more byte tells a file of exactly
    // limit bytes from a longer one; it is not kept in bytes.
    char extra;
    ssize_t got = 0;
    do {
        got = read(fd, &extra, 1);
    } while (got < 0 && errno == EINTR);
    file.cut = got == 1;
}

}  // namespace

int open_regular(const char* path, int flags) {
    // The kind of file is checked after the open, on the descriptor itself, so the name cannot
    // come to mean another file in between.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat info {};
    int file_flags = fcntl(fd, F_GETFL);
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && file_flags >= 0 && fcntl(fd, F_SETFL, file_flags & ~O_NONBLOCK) == 0) return fd;
    // Taken before close, which may change errno.
    int why = errno;
    if (!regular) why = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = why;
    return -1;
}

FileRead read_file(const std::string& path, size_t limit) {
    FileRead file;
    int fd = open_regular(path.c_str(), O_RDONLY);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    file.present = true;
    read_to_end(fd, limit, file);
    close(fd);
    return file;
}

FileRead read_input(const std::string& path, size_t limit) {
    FileRead file;
    const bool standard = path == "-";
    // No O_NONBLOCK here, unlike open_regular: opening a FIFO waits for its writer.
    int fd = standard ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    file.present = true;
    read_to_end(fd, limit, file);
    // Standard input was not opened here, so it stays open.
    if (!standard) close(fd);
    return file;
}

}  // namespace host
