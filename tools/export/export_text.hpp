// Text forms shared by the three exports: times, dates and placings.
#pragma once

#include <cstdint>
#include <string>

#include "export_model.hpp"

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
