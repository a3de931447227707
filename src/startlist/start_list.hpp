// Reading the start list lapo.sls into the participant table and the order
// lists. A missing file leaves the race without a start list; a faulty one
// ends the program with its message.
#pragma once

#include <cstdint>

#include "core/race_state.hpp"

inline constexpr int16_t PARSE_IDLE = 0;
inline constexpr int16_t PARSE_AFTER_COMMA = 1;
inline constexpr int16_t PARSE_NUMBER = 2;
inline constexpr int16_t PARSE_RANGE = 3;
inline constexpr int16_t PARSE_AFTER_RANGE = 4;
inline constexpr int16_t PARSE_ATTRIBUTES = 5;

extern int16_t parse_state;
extern int32_t pending_number;  // read, not yet added to the open group
// The open group stands for the list slots group_first .. group_end - 1; its
// numbers wait in group_numbers until the group gets its start interval,
// because a group without one may reach past the end of the list.
extern int16_t group_first;
extern int16_t group_end;
extern int16_t group_numbers[participant_slots];
extern int32_t running_start_time;  // tenths, wraps like the 32-bit times it feeds

void load_start_list();

// Adds a number to the open group after checking it; ends the program when
// it is not a start number or is already in the group.
void add_start_number(int32_t number);
