// Atomic replacement of a file.
#include "host/file_write.hpp"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/failure_text.hpp"
#include "host/paths.hpp"

namespace host {

namespace {

// Writes a whole output in one of three ways: to standard output, straight into a character device
// or FIFO, or through a temporary file that then takes the target's name. write_output follows
// links first, so the checks and the temporary name concern the file at their end, while messages
// name the path the caller gave. The order matters: contents are written, synced and closed before
// the name is published, and the folder is synced last, so the final name never stands for
// half-written contents.
bool write_in_place(const std::string& path, const std::string& target, const std::string& bytes,
                    std::string& why) {
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        why = path + ": nejde otevrit: " + failure_text(errno);
        return false;
    }
    bool ok = write_all(fd, bytes);
    int saved = errno;
    // close comes first in the condition so that it runs even after a failed write.
    ok = close(fd) == 0 && ok;
    if (!ok) why = path + ": nejde zapsat: " + failure_text(saved);
    return ok;
}

// Why the file found at target may not be replaced; empty when it may.
std::string refusal(const std::string& path, const std::string& target, const struct stat& info) {
    // link_end has already followed the links, so one still here means it stopped after link_hops
    // of them.
    if (S_ISLNK(info.st_mode)) return path + ": nejde zapsat: " + failure_text(ELOOP);
    if (S_ISDIR(info.st_mode)) return path + ": " + failure_text(EISDIR);
    if (!S_ISREG(info.st_mode)) return path + ": " + failure_text(EINVAL);
    // access grants root writing whatever the mode says, so the write bits are tested on their
    // own: 0444 is refused for root too.
    if ((info.st_mode & 0222) == 0 || (access(target.c_str(), W_OK) != 0 && errno == EACCES))
        return path + ": nejde zapsat: soubor je jen pro cteni";
    return {};
}

}  // namespace

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    // If write takes 4 of 10 bytes, the next call starts at offset 4 with 6 left. Empty bytes
    // succeed without a call.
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

bool sync_folder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    int saved = errno;
    bool closed = close(fd) == 0;
    if (!synced) errno = saved;
    return synced && closed;
}

int publish_new(const char* temporary, const char* final_name) {
    // link itself fails on a name that exists, so no other program can slip a file in between a
    // check and the creation.
    if (link(temporary, final_name) == 0) return 0;
    if (errno == EEXIST) return publish_taken;
    // FAT and some network file systems have no hard links (EOPNOTSUPP is
    // ENOTSUP on Linux), and no folder takes a second name.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return -1;
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, final_name, RENAME_NOREPLACE) == 0) return 0;
    return errno == EEXIST ? publish_taken : -1;
}

WriteResult write_output(const std::string& path, const std::string& bytes, Existing existing,
                         std::string& why) {
    if (path == "-") {
        if (write_all(STDOUT_FILENO, bytes)) return WriteResult::written;
        why = std::string("standardni vystup: ") + failure_text(errno);
        return WriteResult::failed;
    }
    const std::string target = link_end(path);
    struct stat info {};
    const bool present = lstat(target.c_str(), &info) == 0;
    // Tested before Existing::keep, so a device or FIFO is written even then.
    if (present && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
        return write_in_place(path, target, bytes, why) ? WriteResult::written
                                                        : WriteResult::failed;
    if (present && existing == Existing::keep) return WriteResult::exists;
    if (present) {
        why = refusal(path, target, info);
        if (!why.empty()) return WriteResult::failed;
    }
    const std::string folder = folder_of(target);
    // For target out/a.html in process 812 this is out/.a.html.tmp812. It shares the target's
    // folder because link and rename work only within one file system.
    const std::string temporary =
        folder + "/." + last_part(target) + ".tmp" + std::to_string(static_cast<long>(getpid()));
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = path + ": nejde vytvorit docasny soubor " + temporary + ": " +
              failure_text(errno, Missing::folder);
        return WriteResult::failed;
    }
    if (present) {
        // Giving a file to another owner usually needs privilege; failing that, the group alone is
        // tried. The mode follows, since a change of owner may clear the set-id bits.
        if (fchown(fd, info.st_uid, info.st_gid) != 0) {
            [[maybe_unused]] int kept = fchown(fd, static_cast<uid_t>(-1), info.st_gid);
        }
        fchmod(fd, info.st_mode & 07777);
    }
    bool ok = write_all(fd, bytes) && fsync(fd) == 0;
    int saved = errno;
    ok = close(fd) == 0 && ok;
    int published = -1;
    if (ok) {
        published = existing == Existing::replace ? rename(temporary.c_str(), target.c_str())
                                                  : publish_new(temporary.c_str(), target.c_str());
        saved = errno;
    }
    // A second name leaves the temporary one behind; a rename takes it.
    if (published != 0 || existing == Existing::keep) unlink(temporary.c_str());
    if (published == publish_taken) return WriteResult::exists;
    if (published != 0) {
        why = path + ": nejde zapsat: " + failure_text(saved);
        return WriteResult::failed;
    }
    // The new name already stands, so the result of this sync does not change the answer.
    sync_folder(folder);
    return WriteResult::written;
}

}  // namespace host
