// G-method start times: the leader on the totals starts first and everyone
// else later by their deficit.
#pragma once

// New start times of every listed entrant from the totals, the list view
// sorted by them, and that order made the start order. Draws nothing and
// leaves the start list's own times and order alone.
void apply_gmethod();

// Back to the start list's own times, and its order as start and view order.
void restore_list_starts();
