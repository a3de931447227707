#!/usr/bin/env bash
# The finish trigger's line mode on the real program: a timer's lines are
# written to a pseudo-terminal (tests/e2e/trigger_pty.py) and the clock
# reading lapo journaled for each is compared with the moment the line was
# written. Prints min, median, p99 and max of (reading - write) per speed.
# Usage: bench/trigger.sh [lapo binary]   (default: a Release build in build/bench)
set -eu
source "$(dirname "$0")/lib.sh"

bench_binary "${1:-}"

lines=${TRIGGER_LINES:-99}  # the finish log holds 100
speeds=${TRIGGER_SPEEDS:-9600 38400}
bench_tmux trigger-bench

echo "lapo trigger benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "binary: $lapo"
for speed in $speeds; do
    dir=$work/race-$speed
    mkdir -p "$dir"
    printf '<Trigger>\n1 +0 "Jezdec" %s\n' "'Muzi'" >"$dir/lapo.sls"
    coproc PTY { exec python3 -u "$source_dir/tests/e2e/trigger_pty.py"; }
    read -r -t 10 -u "${PTY[0]}" device
    tm new-session -d -s "s$speed" -x 80 -y 25 -c "$dir" \
        "exec env LAPO_TRIGGER='$device:line:$speed' '$lapo'"
    wait_pane "s$speed" "Cidlo: OK"
    tm send-keys -t "s$speed" F9
    wait_pane "s$speed" "ZAVOD ODSTARTOVAN"
    writes=$out/trigger_writes_$speed.txt
    : >"$writes"
    # 20..50 ms apart, as a bunch crossing the line, sent in one go.
    for _ in $(seq "$lines"); do
        echo "send 1 $((20 + RANDOM % 31))" >&"${PTY[1]}"
        read -r -t 10 -u "${PTY[0]}" _ at
        echo "$at" >>"$writes"
    done
    # F9 and every impulse journaled.
    want=$((10848 + 16 * (lines + 1)))
    wait_until "((\$(stat -c %s '$dir/lapo.jrn') >= want))"
    cp "$dir/lapo.jrn" "$out/trigger_$speed.jrn"
    # Before the next pseudo-terminal, which may take the same name.
    tm kill-session -t "s$speed"
    echo quit >&"${PTY[1]}"
    wait "$PTY_PID" 2>/dev/null || true
    python3 - "$out/trigger_$speed.jrn" "$writes" "$speed" <<'FIGURES'
import statistics, struct, sys
data = open(sys.argv[1], "rb").read()
writes = [float(w) for w in open(sys.argv[2]).read().split()]
readings = []
for at in range(10848, len(data) - 15, 16):
    seconds, millis, _, _, key = struct.unpack_from("<iHhhH", data, at)
    if key == 1033:
        readings.append(seconds * 1000 + millis)
errors = sorted(r - w * 1000 for r, w in zip(readings, writes))
n = len(errors)
p99 = errors[min(n - 1, int(round(0.99 * (n - 1))))]
print("line %s baud: n=%d min=%.3f median=%.3f p99=%.3f max=%.3f ms (reading - write)"
      % (sys.argv[3], n, errors[0], statistics.median(errors), p99, errors[-1]))
if len(readings) != len(writes):
    print("  %d lines written, %d impulses journaled" % (len(writes), len(readings)))
FIGURES
done
