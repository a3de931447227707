// Report: not built yet, so ending the race reports the report as not written.
#include "files/report.hpp"

int16_t write_report() { return -1; }
