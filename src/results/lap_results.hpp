// Results of a stopped lap: ride times, finish times, totals, and overall and
// category placings with ties for the lap and the total.
#pragma once

void compute_results();
