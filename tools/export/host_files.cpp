// Files of the real folder.
#include "host_files.hpp"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "files/race_file_names.hpp"

namespace {

// lapoNNN followed by the ending.
bool is_numbered(const std::string& name, const char* ending) {
    const size_t length = std::strlen(ending);
    return name.size() == 7 + length && name.compare(0, 4, "lapo") == 0 &&
           name.compare(7, length, ending) == 0 &&
           std::isdigit(static_cast<unsigned char>(name[4])) &&
           std::isdigit(static_cast<unsigned char>(name[5])) &&
           std::isdigit(static_cast<unsigned char>(name[6]));
}

}  // namespace

bool is_archive_name(const std::string& path) { return is_numbered(last_part(path), ".dat"); }

bool is_race_file_name(const std::string& path) {
    const std::string name = last_part(path);
    return is_lapo_file_name(name.c_str()) || name == "lapo.sls" || name == "lapo.txt";
}

std::vector<std::string> archives_beside(const std::string& path) {
    std::vector<std::string> names;
    DIR* listing = opendir(folder_of(path).c_str());
    if (listing == nullptr) return names;
    while (dirent* entry = readdir(listing)) {
        if (is_archive_name(entry->d_name)) names.push_back(entry->d_name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = beside(path, name.c_str());
    return names;
}

FileRead read_file(const std::string& path, size_t limit) {
    FileRead file;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return file;
    }
    file.present = true;
    file.modified = static_cast<int64_t>(info.st_mtime);
    char buffer[65536];
    while (file.bytes.size() < limit) {
        size_t want = std::min(sizeof buffer, limit - file.bytes.size());
        ssize_t got = read(fd, buffer, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            file.error = errno;
            break;
        }
        if (got == 0) break;
        file.bytes.append(buffer, static_cast<size_t>(got));
    }
    if (file.bytes.size() >= limit) {
        char extra;
        file.cut = read(fd, &extra, 1) == 1;
    }
    close(fd);
    return file;
}

std::string failure_text(int error) {
    switch (error) {
    case ENOENT: return "soubor neexistuje";
    case EACCES:
    case EPERM: return "pristup odepren";
    case EISDIR: return "je to slozka, ne soubor";
    case EINVAL: return "neni to obycejny soubor";
    case ENOSPC: return "disk je plny";
    case EDQUOT: return "prekrocena kvota disku";
    case EROFS: return "disk je jen pro cteni";
    case ENOTDIR: return "cast cesty neni slozka";
    case EIO: return "chyba cteni nebo zapisu disku";
    case ENAMETOOLONG: return "prilis dlouhe jmeno";
    default: return std::strerror(error);
    }
}
