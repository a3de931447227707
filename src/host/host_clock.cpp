// The real clock for the export.
#include "host/host_clock.hpp"

#include <time.h>

namespace host {

int64_t now_ms() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t steady_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

LocalStamp local_time(int64_t calendar_seconds) {
    time_t t = static_cast<time_t>(calendar_seconds);
    tm parts{};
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
