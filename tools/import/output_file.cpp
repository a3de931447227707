// The output file.
#include "output_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files/race_file_names.hpp"
#include "paths.hpp"
#include "race_file_guard.hpp"

namespace {

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

void sync_folder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

std::string failure_text(int error) {
    switch (error) {
    case ENOENT: return "slozka neexistuje";
    case EACCES:
    case EPERM: return "pristup odepren";
    case EISDIR: return "je to slozka, ne soubor";
    case ENOSPC: return "disk je plny";
    case EDQUOT: return "prekrocena kvota disku";
    case EROFS: return "disk je jen pro cteni";
    case ENOTDIR: return "cast cesty neni slozka";
    case EIO: return "chyba cteni nebo zapisu disku";
    case ENAMETOOLONG: return "prilis dlouhe jmeno";
    default: return std::strerror(error);
    }
}

// A name ending in a slash is a race folder, made if it is not there yet.
static bool names_folder(const std::string& named) { return !named.empty() && named.back() == '/'; }

std::string output_path(const std::string& named) {
    struct stat info {};
    if (names_folder(named)) return named + "lapo.sls";
    if (named != "-" && stat(named.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return named + "/lapo.sls";
    return named;
}

std::string refused_output(const std::string& named) {
    if (named == "-") return {};
    RaceFiles race_files;
    race_files.named = [](const std::string& path) {
        return is_lapo_file_name(last_part(path).c_str());
    };
    return race_file_refusal(output_path(named), race_files);
}

bool write_start_list(const std::string& named, const std::string& bytes, bool replace,
                      std::string& why) {
    if (named == "-") {
        if (write_all(STDOUT_FILENO, bytes)) return true;
        why = std::string("standardni vystup: ") + failure_text(errno);
        return false;
    }
    const std::string path = output_path(named);
    if (names_folder(named) && mkdir(named.c_str(), 0777) != 0 && errno != EEXIST) {
        why = named + ": slozku nejde vytvorit: " + failure_text(errno);
        return false;
    }
    struct stat info {};
    // A device or a FIFO (/dev/stdout, a pipe to another program) is
    // written as it is: a file renamed over it would destroy it.
    if (stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        bool ok = fd >= 0 && write_all(fd, bytes);
        int saved = errno;
        if (fd >= 0) ok = close(fd) == 0 && ok;
        if (!ok) why = path + ": nejde zapsat: " + failure_text(saved);
        return ok;
    }
    if (lstat(path.c_str(), &info) == 0) {
        if (!replace) {
            why = path + " uz existuje; prepise ho jen volba --force";
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            why = path + ": je to slozka, ne soubor";
            return false;
        }
    }
    mode_t mask = umask(0);
    umask(mask);
    const std::string folder = folder_of(path);
    const std::string temporary =
        folder + "/." + last_part(path) + ".tmp" + std::to_string(static_cast<long>(getpid()));
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 & ~mask);
    if (fd < 0) {
        why = path + ": nejde vytvorit docasny soubor " + temporary + ": " + failure_text(errno);
        return false;
    }
    bool ok = write_all(fd, bytes) && fsync(fd) == 0;
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temporary.c_str());
        why = path + ": nejde zapsat: " + failure_text(saved);
        return false;
    }
    if (replace) {
        ok = rename(temporary.c_str(), path.c_str()) == 0;
        saved = errno;
    } else {
        // A second name for the file fails when the name is taken, also
        // when another program made it a moment ago: nothing is replaced.
        ok = link(temporary.c_str(), path.c_str()) == 0;
        saved = errno;
        if (!ok && saved != EEXIST && lstat(path.c_str(), &info) != 0) {
            ok = rename(temporary.c_str(), path.c_str()) == 0;
            saved = errno;
        }
        unlink(temporary.c_str());
    }
    if (!ok) {
        unlink(temporary.c_str());
        why = saved == EEXIST ? path + " uz existuje; prepise ho jen volba --force"
                              : path + ": nejde zapsat: " + failure_text(saved);
        return false;
    }
    sync_folder(folder);
    return true;
}
