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

// Texts of the jury's decisions, shared by the outputs.

// A penalty of the jury as its file writes it: "+0:30", "+1:02:00" (whole
// seconds; tenths, should there be any, after a point). Empty for none.
std::string penalty_text(int32_t tenths);
// "Bez rozhodnuti jury: 13, 27": the riders who wait for a decision, by
// bib; empty when none does.
std::string undecided_line(const ExportRace& race);
// The status of the whole race as a word, and "bez rozhodnuti" beside it
// when a lap of his waits for the jury though his race ended otherwise.
std::string race_status_text(const Entrant& e);
// The sum of the penalties in the total: the laps' and the race's.
int32_t total_penalty(const Entrant& e);
// Whether any entrant has a club, and any a decision of the jury: the page
// and the text show these columns only then.
bool any_club(const ExportRace& race);
bool any_decision(const ExportRace& race);
