// Days of the proleptic Gregorian calendar, counted from 1970-01-01: the
// dates of IOF XML start times and of a workbook's date cells.
#pragma once

#include <cstdint>

int64_t days_from_civil(int64_t year, int64_t month, int64_t day);
