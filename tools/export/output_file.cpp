// Atomic replacement of an export file.
#include "output_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "host_files.hpp"

namespace {

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// A link to a file not made yet names the file to create.
std::string link_target(const std::string& path) {
    std::string target = path;
    for (int depth = 0; depth < 16; ++depth) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        char buffer[PATH_MAX];
        ssize_t length = readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (length < 0) return target;
        std::string next(buffer, static_cast<size_t>(length));
        target = next[0] == '/' ? next : folder_of(target) + "/" + next;
    }
    return target;
}

// A device or a FIFO (/dev/stdout, a pipe to another program) is written
// as it is: renaming a file over it would destroy it.
bool write_in_place(const std::string& path, const std::string& text, std::string& why) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        why = path + ": nejde otevrit: " + failure_text(errno);
        return false;
    }
    bool ok = write_all(fd, text);
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) why = path + ": nejde zapsat: " + failure_text(saved);
    return ok;
}

}  // namespace

// A web root often links its page elsewhere: the file replaced is the one a
// link points to, never the link itself.
bool write_output(const std::string& named, const std::string& text, std::string& why) {
    if (named == "-") {
        if (!write_all(STDOUT_FILENO, text)) {
            why = std::string("standardni vystup: ") + failure_text(errno);
            return false;
        }
        return true;
    }
    std::string path = named;
    struct stat info {};
    bool replacing = stat(named.c_str(), &info) == 0;
    if (replacing) {
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
            return write_in_place(named, text, why);
        if (!S_ISREG(info.st_mode)) {
            why = named + ": neni to obycejny soubor";
            return false;
        }
        char resolved[PATH_MAX];
        if (realpath(named.c_str(), resolved) != nullptr) path = resolved;
    } else {
        path = link_target(named);
    }
    // Readable by a web server like any file the user makes.
    mode_t mask = umask(0);
    umask(mask);
    std::string temporary = folder_of(path) + "/." + last_part(path) + ".tmp" +
                            std::to_string(static_cast<long>(getpid()));
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 & ~mask);
    if (fd < 0) {
        why = named + ": nejde vytvorit docasny soubor " + temporary + ": " + failure_text(errno);
        return false;
    }
    // The file replaced keeps its mode and group (and its owner where we
    // may give it): a web server that reads by group is not locked out.
    if (replacing) {
        if (fchown(fd, info.st_uid, info.st_gid) != 0) {
            [[maybe_unused]] int kept = fchown(fd, static_cast<uid_t>(-1), info.st_gid);
        }
        fchmod(fd, info.st_mode & 07777);
    }
    bool ok = write_all(fd, text) && fsync(fd) == 0;
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
        int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
        return true;
    }
    if (ok) saved = errno;
    unlink(temporary.c_str());
    why = named + ": nejde zapsat: " + failure_text(saved);
    return false;
}
