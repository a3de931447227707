// A workbook's number cells as text, the way their number format shows
// them: dates as the format orders them, a time of day as h:mm:ss on the
// 24-hour clock, a duration (a format without hours, or with elapsed [h] or
// [mm]) as an offset +m:ss or +h:mm:ss. The seconds are always written, so
// that 10:00 formatted h:mm is read as ten o'clock, not as ten minutes.
// Other numbers as a CSV of them has them (12, 0.5).
#pragma once

#include <string>

// Day counts are from 1899-12-30 (Excel's 1900 system as it counts from
// March 1900 on), the time of day their fraction.
constexpr double days_1904_to_1900 = 1462;

// The format code of one of Excel's built-in number formats (0..49), ""
// when it is General or unknown. Dates are ISO-ordered where Excel follows
// the system's locale.
std::string builtin_number_format(int id);

// The code shows a date or a time (y, m, d, h, s, [h], AM/PM outside
// quotes and brackets).
bool is_date_time_format(const std::string& code);

// value under the code; a code that shows no date or time, or a value no
// date has, gives number_text(value).
std::string formatted_number(double value, const std::string& code);

// A number as General shows it: whole numbers without a point, others with
// up to 15 significant digits.
std::string number_text(double value);

// The day count of a civil date, for the dates of an OpenDocument workbook.
double day_count(int year, int month, int day);
