// Atomic replacement of an export file.
#include "output_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "race_source.hpp"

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

}  // namespace

bool write_output(const std::string& path, const std::string& text, std::string& why) {
    if (path == "-") {
        if (!write_all(STDOUT_FILENO, text)) {
            why = std::string("standardni vystup: ") + failure_text(errno);
            return false;
        }
        return true;
    }
    // Readable by a web server like any file the user makes.
    mode_t mask = umask(0);
    umask(mask);
    std::string temporary = folder_of(path) + "/." + last_part(path) + ".tmp" +
                            std::to_string(static_cast<long>(getpid()));
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 & ~mask);
    if (fd < 0) {
        why = path + ": nejde vytvorit docasny soubor " + temporary + ": " + failure_text(errno);
        return false;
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
    why = path + ": nejde zapsat: " + failure_text(saved);
    return false;
}
