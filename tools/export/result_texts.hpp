// Text forms the outputs share: times, dates and placings.
#pragma once

#include <cstdint>
#include <string>

#include "export/export_model.hpp"

// Tenths of a second as "h:mm:ss.t" (hours as many as needed); a negative
// time carries a minus sign. Empty for no_time.
std::string time_text(int32_t tenths);
// Tenths of a second as seconds with one decimal: "149.5". Empty for no_time.
std::string seconds_text(int32_t tenths);

// Calendar seconds as local ISO 8601 with the zone: 2026-12-20T11:00:00+01:00.
std::string iso_time(int64_t calendar_seconds);

// Calendar seconds as the operator reads them: "Nedele 20.12.2026 11:00".
std::string local_date_time(int64_t calendar_seconds);
// "11:00:05".
std::string local_clock(int64_t calendar_seconds);

// "3", "3=" for a tie, empty for none.
std::string placing_text(const Placing& placing);

// The text with each control character (a BEL or ESC a start list may
// hold) as U+FFFD: a terminal, a spreadsheet or a printer gets no command.
std::string without_controls(const std::string& text);

// Texts for people reading the results (the page and the printable text),
// in Czech with its diacritics.

// Tenths as "m:ss.t", or "h:mm:ss.t" from an hour on. Empty for no_time.
std::string short_time(int32_t tenths);
// How far time is behind best: "+m:ss.t"; empty for the leader (or a tie
// with him) and when either time is missing.
std::string behind_text(int32_t time, int32_t best);
// "Zahájeno v pondělí 21. 12. 2026 v 6:29".
std::string started_text(int64_t calendar_seconds);
// "21. 12. 2026" and "21. 12. 2026 v 6:29:05".
std::string czech_date(int64_t calendar_seconds);
std::string czech_date_time(int64_t calendar_seconds);
// The width of a UTF-8 text in a terminal's columns (every character
// Czech names use is one column).
int text_columns(const std::string& text);
// "dojezd", "dojezdy", "dojezdů": the word that goes with count finishes.
const char* finishes_words(int count);
