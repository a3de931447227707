// The jury's decisions of lapo.jury: who did not start, retired or was
// disqualified, and time penalties, for the race or for one lap. The
// organiser writes the file (UTF-8 or CP852, told apart as the start list
// is), one decision a line:
//     17 DNS              45/2 NEDOJEL
//     12 DSQ vynechana branka
//     7/1 +0:30 predcasny start
// The reader checks every line against the start list in race and keeps
// the decisions and the faults in fixed tables; nothing here allocates.
#pragma once

#include <cstdint>

#include "core/race_state.hpp"

inline constexpr const char* jury_file_name = "lapo.jury";

inline constexpr int16_t JURY_DNS = 1;      // DNS, NEST: did not start
inline constexpr int16_t JURY_DNF = 2;      // DNF, NEDOJEL: retired
inline constexpr int16_t JURY_DSQ = 3;      // DSQ, DISK: disqualified
inline constexpr int16_t JURY_PENALTY = 4;  // +m:ss, +h:mm:ss, +s: time added

inline constexpr int jury_reason_width = 60;  // longer reasons are cut, with a warning
inline constexpr int jury_line_width = 200;   // the bytes of a line that are read
inline constexpr int32_t jury_penalty_limit = 10 * 3600;  // seconds, below ten hours

// One status and one penalty per number and lap (0: the whole race).
inline constexpr int jury_decision_slots = participant_slots * (lap_limit + 1) * 2;

struct JuryDecision {
    int16_t line = 0;
    int16_t number = 0;
    int16_t lap = 0;  // 1..5, or 0 for the whole race
    int16_t kind = 0;  // JURY_*
    int32_t penalty = 0;  // JURY_PENALTY: seconds
    char reason[jury_reason_width + 1] = {};  // CP852, may be empty
};

// What is wrong with a line. Each is an error but JURY_REASON_CUT.
inline constexpr int16_t JURY_FAULT_NUMBER = 1;    // no start number 0..99 at the line's start
inline constexpr int16_t JURY_FAULT_LAP = 2;       // a lap that is not 1..5
inline constexpr int16_t JURY_FAULT_DECISION = 3;  // no DNS, DNF, DSQ or +time behind the number
inline constexpr int16_t JURY_FAULT_TIME = 4;      // a penalty that is no time
inline constexpr int16_t JURY_FAULT_UNLISTED = 5;  // the number is not on the start list
inline constexpr int16_t JURY_FAULT_TWICE = 6;     // a second status or penalty for number and lap
inline constexpr int16_t JURY_FAULT_TOO_LONG = 7;  // a line longer than jury_line_width bytes
inline constexpr int16_t JURY_FAULT_READ = 8;      // the file could not be read
inline constexpr int16_t JURY_REASON_CUT = 9;      // a warning: the reason kept its first 60

struct JuryFault {
    int16_t kind = 0;
    int16_t line = 0;
    int16_t number = -1;      // UNLISTED, TWICE, REASON_CUT
    int16_t lap = 0;          // LAP: the lap as written (capped), TWICE
    int16_t first_line = 0;   // TWICE: the line of the first decision
};

inline constexpr int jury_fault_slots = 64;

struct JuryFile {
    bool present = false;
    int16_t encoding = 0;  // START_LIST_* of startlist/tokenizer.hpp
    int16_t count = 0;
    JuryDecision decisions[jury_decision_slots];
    int16_t errors = 0;    // all faults but the warnings, also those not kept
    int16_t warnings = 0;
    int16_t faults_kept = 0;
    JuryFault faults[jury_fault_slots];
};

// Reads lapo.jury of the current folder into jury, against the start list
// in race. A folder without one leaves present false and no decision.
void load_jury_file(JuryFile& jury);

// Reads one line (CP852, without its line end) as the reader does, for
// line number line: a decision is added, a fault noted.
void read_jury_line(JuryFile& jury, const char* cp852_line, int16_t line);

// The decisions, then the faults, one put_line call a line (CP852).
void write_jury_summary(const JuryFile& jury,
                        void (*put_line)(const char* cp852_line, void* context),
                        void* context);
