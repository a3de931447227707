// G-method start times: the leader on the totals starts first and everyone
// else later by their deficit.
#pragma once

void apply_gmethod();
