// Clock, files, plain output and process exit on POSIX. The calendar time is
// read once and then carried forward on the monotonic clock, so a step of the
// system clock during a race moves no recorded time.
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.hpp"
#include "platform/terminal_shared.hpp"

namespace {

// One pair of readings, taken together at the first call of calendar_ms(), ties the monotonic
// clock to the calendar; it is not taken again afterwards.
struct Clock {
    bool started = false;
    int64_t calendar_ms_at_start = 0;
    int64_t monotonic_ms_at_start = 0;
};

Clock clock_base;

// The seconds are widened to 64 bits before the multiplication, since nanoseconds overflow 32 bits
// after about two seconds.
int64_t read_ns(clockid_t which) {
    timespec now{};
    clock_gettime(which, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Returns the starting calendar time plus the monotonic time passed since. With a start at
// calendar 1000000 and monotonic 5000, a monotonic reading of 7500 gives 1002500. The first call
// passes nothing and returns the calendar time itself.
int64_t calendar_ms() {
    int64_t monotonic = terminal::monotonic_ms();
    if (!clock_base.started) {
        clock_base.calendar_ms_at_start = read_ns(CLOCK_REALTIME) / 1000000;
        clock_base.monotonic_ms_at_start = monotonic;
        clock_base.started = true;
    }
    return clock_base.calendar_ms_at_start + (monotonic - clock_base.monotonic_ms_at_start);
}

constexpr int max_open_files = 16;
// Slot i is handed out as handle i + 3, so valid handles run from 3 to 18 and -1 stays free for
// failure.
constexpr int first_handle = 3;
std::FILE* open_files[max_open_files] = {};

// Takes over the stream: it is either stored in a free slot or, with the table full, closed here.
// Null passes through as -1, so a failed fopen() needs no check before the call.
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

// Gives null for a handle out of range (-1 becomes index -4) and for a slot already closed.
std::FILE* file_of(platform::FileHandle handle) {
    int index = handle - first_handle;
    if (index < 0 || index >= max_open_files) return nullptr;
    return open_files[index];
}

// Latency log for the benchmark: key arrival (poll wake-up) to the clock
// reading of the pass that takes the key.
struct LatencyLog {
    bool checked = false;
    std::FILE* file = nullptr;
    // Negative while no key waits for its clock reading.
    int64_t arrival_ns = -1;
};

LatencyLog latency;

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
    // Until a reading clears it, the first arrival stands; later keys don't shorten the measured
    // time.
    if (latency.file != nullptr && latency.arrival_ns < 0) latency.arrival_ns = at_ns;
}

void note_clock_reading() {
    // Past this line the log file is open, because an arrival is stored only when it is.
    if (latency.arrival_ns < 0) return;
    int64_t now = monotonic_ns();
    // Logged in whole microseconds: 2500000 ns is written as 2500.
    std::fprintf(latency.file, "%lld\n", static_cast<long long>((now - latency.arrival_ns) / 1000));
    std::fflush(latency.file);
    latency.arrival_ns = -1;
}

}  // namespace terminal

namespace platform {

ClockReading clock_read() {
    // Taken before the log is written, so that the write and flush don't delay the reading.
    int64_t ms = calendar_ms();
    terminal::note_clock_reading();
    int64_t seconds = ms / 1000;
    ClockReading reading;
    reading.seconds = static_cast<int32_t>(seconds);
    // The rest below a second, 0 to 999: 12345 ms gives 12 seconds and 345 millis.
    reading.millis = static_cast<int16_t>(ms - seconds * 1000);
    time_t t = static_cast<time_t>(seconds);
    tm parts{};
    if (localtime_r(&t, &parts) != nullptr) {
        // tm_gmtoff counts seconds east of UTC, zone minutes west of it: 3600 becomes -60.
        reading.zone = static_cast<int16_t>(-parts.tm_gmtoff / 60);
        // A negative tm_isdst means unknown and counts as no summer time.
        reading.dst = static_cast<int16_t>(parts.tm_isdst > 0 ? 1 : 0);
    } else {
        reading.zone = 0;
        reading.dst = 0;
    }
    return reading;
}

int32_t clock_calendar_seconds() { return static_cast<int32_t>(calendar_ms() / 1000); }

LocalTime clock_local(int32_t calendar_seconds) {
    time_t t = calendar_seconds;
    tm parts{};
    localtime_r(&t, &parts);
    // tm counts years from 1900 and months from 0; weekdays stay as they are, with Sunday 0.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     parts.tm_wday};
}

FileHandle file_open_read(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return -1;
    // A folder opens on Linux but reads as nothing: it is no file to read.
    struct stat status {};
    // Asks about the opened stream, not the name, so the answer holds for the very file that will
    // be read.
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return -1;
    }
    return remember(file);
}

// An existing file of that name is emptied at once.
FileHandle file_create(const char* name) { return remember(std::fopen(name, "wb")); }

// A short count may mean the end of the file or a read error; a bad handle gives 0.
size_t file_read(FileHandle handle, void* buffer, size_t length) {
    std::FILE* file = file_of(handle);
    if (file == nullptr) return 0;
    return std::fread(buffer, 1, length, file);
}

size_t file_write(FileHandle handle, const void* buffer, size_t length) {
    std::FILE* file = file_of(handle);
    if (file == nullptr) return 0;
    return std::fwrite(buffer, 1, length, file);
}

bool file_close(FileHandle handle) {
    std::FILE* file = file_of(handle);
    if (file == nullptr) return false;
    // The slot is freed first, so the handle is spent even when closing fails, and a second close
    // returns false.
    open_files[handle - first_handle] = nullptr;
    // ferror() also catches a write that failed earlier, even if this flush succeeds.
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    // Kept apart from the test above so that the stream is closed after a failed flush too.
    bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool file_exists(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

bool file_remove(const char* name) { return std::remove(name) == 0; }

void plain_write(const char* text) {
    // Plain text in the middle of the full screen would scribble over it.
    if (terminal::full_screen_up()) leave_full_screen();
    std::fputs(text, stdout);
}

// Text from plain_write() may still sit in the stdout buffer; it is flushed once the full screen
// has been left.
void process_exit(int status) {
    leave_full_screen();
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace platform
