// G-method start times: the leader on the totals starts first and everyone
// else later by their deficit, overall or within each category.
#pragma once

// New start times of every listed entrant from the totals, the list view
// sorted by them, and that order made the start order. By category when
// race.gmethod_by_category is set: each category's leader starts first, and
// riders of one start time go in the start list's order. Draws nothing and
// leaves the start list's own times and order alone.
void apply_gmethod();

// Back to the start list's own times, and its order as start and view order.
void restore_list_starts();
