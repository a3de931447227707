// The in-memory machine for tests: a grid of cells, a scripted key queue, a
// clock that moves only when told, a log of tones, a file store with switches
// that make file operations fail, and the captured plain output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace memory_platform {

inline constexpr int grid_columns = 80;
inline constexpr int grid_lines = 50;

struct Cell {
    unsigned char character = ' ';
    uint8_t attribute = 0x07;
};

struct ToneEvent {
    bool on;
    int frequency_hz;  // 0 for off
    int64_t at_ms;     // clock time of the event, ms since the epoch
};

// Back to a fresh 25-line machine with an empty store, no keys and the clock
// at 2026-12-20 10:00:00.000 UTC (a Sunday), zone 0.
void reset();

// Console.
const Cell& cell(int column, int line);
char char_at(int column, int line);
uint8_t attribute_at(int column, int line);
std::string line_text(int line);  // all 80 characters
std::string text_at(int column, int line, int length);
int cursor_column();
int cursor_line();
bool cursor_visible();
int screen_rows();
void refuse_tall_mode(bool refuse);
bool full_screen_active();  // entered and not left

// Keyboard.
void push_key(int code);
void push_keys(const std::vector<int>& codes);
void push_text(const std::string& text);
size_t keys_pending();

// Clock.
void set_clock_ms(int64_t epoch_ms);
void advance_ms(int64_t ms);
int64_t clock_ms();
void set_zone(int minutes_west, int dst);

// Speaker.
const std::vector<ToneEvent>& tone_log();
void clear_tone_log();
bool tone_sounding();

// Files.
void put_file(const std::string& name, const std::string& bytes);
bool has_file(const std::string& name);
std::string file_bytes(const std::string& name);
void fail_open_read(const std::string& name);  // opening it fails though it exists
void fail_create(bool fail);
void fail_writes_after(int64_t bytes);  // -1 never
void fail_close(bool fail);

// Plain console output written after the full screen was left.
const std::string& plain_output();

}  // namespace memory_platform
