// The real clock for the export.
#include "host/host_clock.hpp"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace host {

// Gives calendar, monotonic and local time as plain integers. now_ms adds the test shift at each
// call while steady_ms leaves it out, so waits keep their real length when a test moves the
// calendar. The variable is looked up once, but the file it names is read anew each time.
int64_t test_clock_shift_ms() {
    static const char* const name = std::getenv("LAPO_TEST_CLOCK");
    if (name == nullptr || name[0] == 0) return 0;
    int file = open(name, O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    char text[32] = {};
    ssize_t length = read(file, text, sizeof text - 1);
    close(file);
    if (length <= 0) return 0;
    text[length] = 0;
    return std::strtoll(text, nullptr, 10);
}

int64_t now_ms() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + test_clock_shift_ms();
}

int64_t steady_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

LocalStamp local_time(int64_t calendar_seconds) {
    time_t t = static_cast<time_t>(calendar_seconds);
    tm parts{};
    // Without a local conversion the stamp is in UTC, and its offset must then be 0.
    if (localtime_r(&t, &parts) == nullptr) {
        gmtime_r(&t, &parts);
        parts.tm_gmtoff = 0;
    }
    return LocalStamp{parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday,        parts.tm_hour,
                      parts.tm_min,         parts.tm_sec,
                      parts.tm_wday,        static_cast<int>(parts.tm_gmtoff / 60)};
}

}  // namespace host
