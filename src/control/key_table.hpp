// Every key of every view and question in one table. A row names where it
// holds (the views, the question or edit mode, the measuring state), its
// keys and the command they run, and the words the key line shows for them.
// The dispatch runs the first row that holds for the present state and has
// the key; the key line of a state shows the words of the rows that would
// run there, so it never offers a key that does something else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A set of view_mode or confirm_mode values, one bit each.
using StateSet = uint16_t;
inline constexpr StateSet state_bit(int value) { return static_cast<StateSet>(1u << value); }

enum class Measuring : uint8_t { either, yes, no };

inline constexpr int keys_per_row = 10;

struct KeyRow {
    StateSet views;
    StateSet questions;  // confirm_mode values; CONFIRM_NONE when none is pending
    Measuring measuring;
    int16_t keys[keys_per_row];  // the unused places 0
    void (*run)(int key);
    const char* words = nullptr;  // on the key line, or none
    uint8_t place = 0;            // where on the line: lower first
};

// What decides which row takes a key.
struct KeyState {
    int16_t view;
    int16_t question;
    bool measuring;
    bool operator==(const KeyState&) const = default;
};

KeyState present_key_state();

std::span<const KeyRow> key_rows();

bool row_holds(const KeyRow& row, const KeyState& state);
bool row_has_key(const KeyRow& row, int key);

// The row that takes the key in that state, or nullptr: the key does nothing.
const KeyRow* find_key_row(const KeyState& state, int key);

// The key line of that state: a blank, then the rows' words two blanks
// apart by their places; empty when no row has words there.
void key_line_of(const KeyState& state, char* text, size_t size);

// Whether the key, in the present state, ends the program: yes to the end
// or the interrupt question, or the quick exit before the first measurement.
// An interrupt ends it only once its save is written.
bool key_ends_program(int key);
bool key_confirms_interrupt(int key);

// Hands the key line's builder to the frame, which draws the line.
void install_key_line();
