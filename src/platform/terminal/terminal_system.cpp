// Clock, files, plain output and process exit on POSIX. The calendar time is
// read once and then carried forward on the boot-time clock, so a step of the
// system clock during a race moves no recorded time, and a machine that
// sleeps through part of a lap still counts the time it slept.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/failure_text.hpp"
#include "host/file_read.hpp"
#include "host/file_write.hpp"
#include "host/host_clock.hpp"
#include "host/user_locale.hpp"
#include "platform/cp852_table.hpp"
#include "platform/platform.hpp"
#include "platform/terminal/terminal_shared.hpp"

namespace {

int64_t read_ns(clockid_t which) {
    timespec now{};
    clock_gettime(which, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Clock {
    int64_t calendar_ms_at_start = read_ns(CLOCK_REALTIME) / 1000000;
    int64_t boot_ms_at_start = read_ns(CLOCK_BOOTTIME) / 1000000;
};

// Taken at the first reading, by whichever thread reads first: the finish
// trigger's watch reads the same clock.
int64_t calendar_ms() {
    static const Clock base;
    int64_t boot = read_ns(CLOCK_BOOTTIME) / 1000000;
    return base.calendar_ms_at_start + (boot - base.boot_ms_at_start) + host::test_clock_shift_ms();
}

// errno of the last file call that failed, for messages that name the cause.
int last_file_error = 0;

bool failed_with_errno() {
    last_file_error = errno;
    return false;
}

constexpr int max_open_files = 16;
constexpr int first_handle = 3;
std::FILE* open_files[max_open_files] = {};

platform::FileHandle remember(std::FILE* file) {
    if (file == nullptr) return -1;
    for (int i = 0; i < max_open_files; ++i) {
        if (open_files[i] == nullptr) {
            open_files[i] = file;
            return first_handle + i;
        }
    }
    std::fclose(file);
    return -1;
}

std::FILE* file_of(platform::FileHandle handle) {
    int index = handle - first_handle;
    if (index < 0 || index >= max_open_files) return nullptr;
    return open_files[index];
}

// Opens without blocking (a FIFO would wait for a writer or a reader) and
// takes only a regular file; a folder, FIFO, device or socket is refused.
// errno tells the caller why an open failed.
platform::FileHandle open_regular(const char* name, int flags, const char* mode) {
    int fd = host::open_regular(name, flags);
    if (fd < 0) {
        last_file_error = errno;
        return -1;
    }
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        last_file_error = errno;
        close(fd);
        return -1;
    }
    return remember(file);
}

// Locks taken by folder_lock, held until the process ends.
constexpr int max_locks = 4;
struct HeldLock {
    char name[64];
    int fd;
};
HeldLock held_locks[max_locks];
int held_lock_count = 0;

// The name is an entry for the very file open on fd: not deleted since, nor
// replaced by another file.
bool name_leads_to(const char* name, int fd) {
    struct stat named {};
    struct stat opened {};
    return stat(name, &named) == 0 && fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// Opens (creates) and locks the named file; fd is then the locked file.
// Another copy may remove or replace the file between the open and the
// lock, so the lock counts only when the name still leads to it.
int lock_name(const char* name, int& fd) {
    constexpr int tries = 5;
    for (int attempt = 0; attempt < tries; ++attempt) {
        fd = open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // A lock file left by another user, or a read-only folder: flock works
        // on a descriptor open for reading as well.
        if (fd < 0) fd = open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return platform::lock_unavailable;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int why = errno;
            close(fd);
            return why == EWOULDBLOCK ? platform::lock_held_elsewhere : platform::lock_unavailable;
        }
        if (name_leads_to(name, fd)) return platform::lock_taken;
        close(fd);
    }
    return platform::lock_unavailable;
}

// Latency log for the benchmark: key arrival (poll wake-up) to the clock
// reading of the pass that takes the key.
struct LatencyLog {
    bool checked = false;
    std::FILE* file = nullptr;
    int64_t arrival_ns = -1;
};

LatencyLog latency;

// The program's texts are CP852 bytes, as on the screen; the plain console
// speaks UTF-8.
void write_utf8(const char* text, std::FILE* stream) {
    char out[512];
    size_t used = 0;
    for (; *text != 0; ++text) {
        if (used + 3 > sizeof out) {
            std::fwrite(out, 1, used, stream);
            used = 0;
        }
        char utf8[3];
        int length = platform::cp852_utf8(static_cast<unsigned char>(*text), utf8);
        std::memcpy(out + used, utf8, static_cast<size_t>(length));
        used += static_cast<size_t>(length);
    }
    std::fwrite(out, 1, used, stream);
}

}  // namespace

namespace terminal {

int64_t monotonic_ns() { return read_ns(CLOCK_MONOTONIC); }
int64_t monotonic_ms() { return monotonic_ns() / 1000000; }

void note_key_arrival(int64_t at_ns) {
    if (!latency.checked) {
        latency.checked = true;
        const char* name = std::getenv("LAPO_LATENCY_LOG");
        if (name != nullptr && name[0] != 0) latency.file = std::fopen(name, "w");
    }
    if (latency.file != nullptr && latency.arrival_ns < 0) latency.arrival_ns = at_ns;
}

void note_clock_reading() {
    if (latency.arrival_ns < 0) return;
    int64_t now = monotonic_ns();
    std::fprintf(latency.file, "%lld\n", static_cast<long long>((now - latency.arrival_ns) / 1000));
    std::fflush(latency.file);
    latency.arrival_ns = -1;
}

}  // namespace terminal

namespace platform {

ClockReading clock_read() {
    ClockReading reading = terminal::clock_reading_now();
    terminal::note_clock_reading();
    return reading;
}

}  // namespace platform

namespace terminal {

platform::ClockReading clock_reading_now() {
    platform::ClockReading reading = platform::reading_at_ms(calendar_ms(), 0, 0);
    time_t t = static_cast<time_t>(reading.seconds);
    tm parts{};
    if (localtime_r(&t, &parts) != nullptr) {
        reading.zone = static_cast<int16_t>(-parts.tm_gmtoff / 60);
        reading.dst = static_cast<int16_t>(parts.tm_isdst > 0 ? 1 : 0);
    }
    return reading;
}

}  // namespace terminal

namespace platform {

int32_t clock_calendar_seconds() { return static_cast<int32_t>(calendar_ms() / 1000); }

LocalTime clock_local(int32_t calendar_seconds) {
    time_t t = calendar_seconds;
    tm parts{};
    localtime_r(&t, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     parts.tm_wday};
}

FileHandle file_open_read(const char* name) { return open_regular(name, O_RDONLY, "rb"); }

FileHandle file_create(const char* name) {
    return open_regular(name, O_WRONLY | O_CREAT | O_TRUNC, "wb");
}

FileHandle file_create_exclusive(const char* name) {
    FileHandle file = open_regular(name, O_WRONLY | O_CREAT | O_EXCL, "wb");
    if (file < 0 && errno == EEXIST) return file_taken;
    return file;
}

FileHandle file_open_append(const char* name) {
    return open_regular(name, O_WRONLY | O_CREAT | O_APPEND, "ab");
}

size_t file_read(FileHandle handle, void* buffer, size_t length) {
    std::FILE* file = file_of(handle);
    if (file == nullptr) return 0;
    size_t got = std::fread(buffer, 1, length, file);
    if (got < length && std::ferror(file)) last_file_error = errno;
    return got;
}

size_t file_write(FileHandle handle, const void* buffer, size_t length) {
    std::FILE* file = file_of(handle);
    if (file == nullptr) return 0;
    size_t put = std::fwrite(buffer, 1, length, file);
    if (put < length) last_file_error = errno;
    return put;
}

bool file_close(FileHandle handle) {
    std::FILE* file = file_of(handle);
    if (file == nullptr) return false;
    open_files[handle - first_handle] = nullptr;
    bool written = (std::fflush(file) == 0 || failed_with_errno()) && std::ferror(file) == 0;
    bool closed = std::fclose(file) == 0 || failed_with_errno();
    return written && closed;
}

bool file_exists(const char* name) {
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    close(fd);
    return regular;
}

bool file_remove(const char* name) { return std::remove(name) == 0 || failed_with_errno(); }

bool file_failed(FileHandle handle) {
    std::FILE* file = file_of(handle);
    return file == nullptr || std::ferror(file) != 0;
}

bool file_sync(FileHandle handle) {
    std::FILE* file = file_of(handle);
    if (file == nullptr) return false;
    bool flushed = std::fflush(file) == 0 || failed_with_errno();
    bool synced = fsync(fileno(file)) == 0 || failed_with_errno();
    return flushed && synced;
}

bool file_rename(const char* from, const char* to) {
    return rename(from, to) == 0 || failed_with_errno();
}

int file_publish(const char* temporary, const char* final_name) {
    int published = host::publish_new(temporary, final_name);
    if (published == host::publish_taken) return file_taken;
    if (published != 0) last_file_error = errno;
    return published;
}

bool folder_sync() { return host::sync_folder(".") || failed_with_errno(); }

int folder_lock(const char* lock_file_name) {
    HeldLock* held = nullptr;
    for (int i = 0; i < held_lock_count; ++i)
        if (std::strcmp(held_locks[i].name, lock_file_name) == 0) held = &held_locks[i];
    // A second lock of our own on the same file would conflict with the first.
    if (held != nullptr && name_leads_to(lock_file_name, held->fd)) return lock_taken;
    if (held == nullptr &&
        (held_lock_count == max_locks || std::strlen(lock_file_name) >= sizeof held_locks[0].name))
        return lock_unavailable;
    int fd = -1;
    int result = lock_name(lock_file_name, fd);
    if (result != lock_taken) return result;
    if (held == nullptr) {
        held = &held_locks[held_lock_count++];
        std::strcpy(held->name, lock_file_name);
    } else {
        close(held->fd);  // its lock guards a file nobody finds any more
    }
    held->fd = fd;  // stays open: the lock lasts as long as the process
    return lock_taken;
}

bool name_exists(const char* name) {
    struct stat status {};
    return lstat(name, &status) == 0 || errno != ENOENT;
}

bool name_is_special(const char* name) {
    struct stat status {};
    if (stat(name, &status) == 0) return !S_ISREG(status.st_mode);
    return lstat(name, &status) == 0;  // a link to nothing
}

const char* file_error_text() {
    return last_file_error == 0 ? "" : host::failure_text(last_file_error);
}

// LAPO_INSTALLED_DATA is the data folder as the build installs it: relative
// to the folder of the installed program ("../share/lapo"), or a full name
// where the build was told one.
#ifndef LAPO_INSTALLED_DATA
#define LAPO_INSTALLED_DATA "../share/lapo"
#endif

const char* installed_data_folder() {
    static char folder[PATH_MAX];
    static bool looked = false;
    if (looked) return folder[0] != 0 ? folder : nullptr;
    looked = true;
    const char* data = LAPO_INSTALLED_DATA;
    char path[PATH_MAX];
    if (data[0] == '/') {
        if (std::snprintf(path, sizeof path, "%s", data) >= static_cast<int>(sizeof path))
            return nullptr;
    } else {
        // The program itself, not a link to it that a PATH folder may hold.
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) return nullptr;
        path[length] = 0;
        char* slash = std::strrchr(path, '/');
        if (slash == nullptr) return nullptr;
        size_t used = static_cast<size_t>(slash - path) + 1;
        if (std::snprintf(slash + 1, sizeof path - used, "%s", data) >=
            static_cast<int>(sizeof path - used))
            return nullptr;
    }
    // A build tree has no such folder; and the operator reads a plain name.
    struct stat status {};
    if (realpath(path, folder) == nullptr || stat(folder, &status) != 0 ||
        !S_ISDIR(status.st_mode)) {
        folder[0] = 0;
        return nullptr;
    }
    return folder;
}

int console_missing() {
    int missing = 0;
    if (isatty(STDIN_FILENO) == 0) missing |= console_no_input;
    if (isatty(STDOUT_FILENO) == 0) missing |= console_no_output;
    return missing;
}

void error_write(const char* text) {
    write_utf8(text, stderr);
    std::fflush(stderr);
}

const char* environment(const char* name) { return std::getenv(name); }

void plain_write(const char* text) {
    // Plain text in the middle of the full screen would scribble over it.
    if (terminal::full_screen_up()) leave_full_screen();
    write_utf8(text, stdout);
}

bool plain_output_utf8() { return host::user_locale_utf8(); }

void process_exit(int status) {
    leave_full_screen();
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace platform
