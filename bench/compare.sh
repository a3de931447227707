#!/usr/bin/env bash
# Runs bench/run.sh for an earlier binary and for this one, one after the
# other in the same run, and sets their key latencies and output rates side
# by side: the key's arrival to the clock reading of its pass, send-keys to
# the screen through tmux, and the bytes a second while measuring. Then
# bench/key_latency.py times a Tab to its row for both, in turn.
# Usage: bench/compare.sh EARLIER_LAPO [lapo binary]   (default: build/bench)
set -eu
source "$(dirname "$0")/lib.sh"
earlier=$(realpath "${1:?an earlier lapo binary}")
bench_binary "${2:-}"
"$source_dir/bench/run.sh" "$earlier" >"$out/compare_earlier.txt"
"$source_dir/bench/run.sh" "$lapo" >"$out/compare_this.txt"
python3 "$source_dir/bench/key_latency.py" "$earlier" "$lapo" >"$out/compare_tab.txt"
median() { grep -F "$1" "$2" | sed 's/.*median=\([0-9.]*\).*/\1/'; }
{
    echo "earlier: $earlier"
    cat "$out/compare_earlier.txt"
    echo "this: $lapo"
    cat "$out/compare_this.txt"
    for what in "key arrival -> clock reading" "send-keys -> screen through tmux"; do
        awk -v w="$what" -v a="$(median "$what" "$out/compare_earlier.txt")" \
            -v b="$(median "$what" "$out/compare_this.txt")" \
            'BEGIN { printf "%s: median %.3f ms earlier, %.3f ms now (x%.2f)\n", w, a, b, b / a }'
    done
    cat "$out/compare_tab.txt"
} | tee "$out/compare_last_run.txt"
