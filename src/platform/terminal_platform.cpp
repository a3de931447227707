// Terminal backend: placeholder until the ncurses console lands.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/platform.hpp"

namespace platform {
// Screen, keyboard, speaker and file calls do nothing or return a fixed answer, while the clock,
// plain_write and process_exit do real work. Opening a file yields -1 and reads and writes report
// 0 bytes.
void console_set_attribute(uint8_t) {}
void console_clear_screen() {}
void console_goto(int, int) {}
void console_write(const char*, size_t) {}
void console_clear_to_eol() {}
int console_screen_rows() { return 25; }
void console_set_text_mode(int) {}
void console_show_cursor(bool) {}
void console_flush() {}
bool key_waiting() { return false; }
int key_read() { return 0; }
void wait_for_input(int) {}
// True from the first call, in keeping with key_waiting, which never reports a key.
bool input_closed() { return true; }
ClockReading clock_read() { return ClockReading{static_cast<int32_t>(std::time(nullptr)), 0, 0, 0}; }
int32_t clock_calendar_seconds() { return static_cast<int32_t>(std::time(nullptr)); }
LocalTime clock_local(int32_t s) {
    std::time_t t = s;
    std::tm parts{};
    localtime_r(&t, &parts);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1; the weekday
    // stays 0 for Sunday.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, parts.tm_wday};
}
void speaker_tone_on(int) {}
void speaker_tone_off() {}
FileHandle file_open_read(const char*) { return -1; }
FileHandle file_create(const char*) { return -1; }
size_t file_read(FileHandle, void*, size_t) { return 0; }
size_t file_write(FileHandle, const void*, size_t) { return 0; }
bool file_close(FileHandle) { return false; }
bool file_exists(const char*) { return false; }
bool file_remove(const char*) { return false; }
void leave_full_screen() {}
void plain_write(const char* text) { std::fputs(text, stdout); }
// std::exit flushes stdio, so text from plain_write still gets out.
void process_exit(int status) { std::exit(status); }
}  // namespace platform
