// The numbered text report of the race results, lapo001.rep .. lapo999.rep:
// a header line, the column heading and one row per entrant in the order the
// start list view showed last, every line ended by CR LF.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/race_state.hpp"
#include "core/time_format.hpp"

inline constexpr const char* report_name_template = "lapo000.rep";
// The report while it is written, before it takes its number.
inline constexpr const char* temporary_report_name = "lapo.rep.new";

// Widths of the report's pieces, line ends included, for the largest race:
// 100 entrants (so a row number and a placing may have three digits) and
// every lap measured.
inline constexpr size_t report_line_end = 2;
inline constexpr size_t report_header_size =
    1 + race_name_width + 27 + 15 + 13 + report_line_end + report_line_end;
inline constexpr size_t report_heading_size =
    48 + 22 * (lap_limit + 1) + report_line_end + report_line_end;
inline constexpr size_t report_row_front = 5 + 7 + (name_width + 2) + (category_width + 2);
inline constexpr size_t report_lap_column = time_text_width + 6 + 8;
inline constexpr size_t report_total_column = time_text_width + 6 + 5;
inline constexpr size_t report_row_size =
    report_row_front + report_lap_column * lap_limit + report_total_column + report_line_end;
inline constexpr size_t report_capacity =
    report_header_size + report_heading_size + report_row_size * participant_slots;

// The whole report text of the race as it stands, with the dates of
// created_at and ended_at in local time. Writes at most capacity bytes, no
// terminator, and returns the length; touches no file.
size_t format_report(char* out, size_t capacity);

// Writes the report under the first free number and returns it (1..999).
// -1 the file cannot be created; -3 a write, the flush to disk or the close
// failed; -10 all 999 names exist. A report that failed leaves no file.
int16_t write_report();
