// The numbered text report of the race results, lapo001.rep .. lapo999.rep.
#pragma once

#include <cstdint>

// The report number 1..999, or -1 cannot create, -3 close failed, -10 no free name.
int16_t write_report();
