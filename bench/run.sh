#!/usr/bin/env bash
# Measures the real program in a tmux pane of 80x25: idle CPU over 10 s, the
# time from a key's arrival to the clock reading of the pass that takes it,
# the send-keys-to-screen time as the operator would see it through tmux,
# and the peak resident memory. Prints the figures; bench/out/ keeps the raw
# data of the last run.
# Usage: bench/run.sh [lapo binary]   (default: a Release build in build/bench;
# format-truncation stays a warning there, as -O3 sees truncations -O0 does not)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$source_dir/bench/out
mkdir -p "$out"

if [[ $# -ge 1 ]]; then
    lapo=$(realpath "$1")
else
    cmake -S "$source_dir" -B "$source_dir/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DLAPO_TESTS=OFF >/dev/null
    cmake --build "$source_dir/build/bench" >/dev/null
    lapo=$source_dir/build/bench/lapo
fi

idle_seconds=${IDLE_SECONDS:-10}
key_count=${KEY_COUNT:-200}
socket=lapo-bench-$$
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

latency_log=$out/latency_us.txt
rm -f "$latency_log"
tm start-server \; set -g exit-empty off \; set -g escape-time 10 \; \
    set -g remain-on-exit on \; set -g default-terminal tmux-256color \; \
    new-session -d -s bench -x 80 -y 25 -c "$work" \
    "exec env LAPO_KEY_REPORT=1 LAPO_LATENCY_LOG='$latency_log' '$lapo'"

for _ in $(seq 150); do
    tm capture-pane -p -t bench | grep -qF "Nebyl nalezen startlist" && break
    sleep 0.02
done
pid=$(tm display -p -t bench '#{pane_pid}')
[[ -r /proc/$pid/schedstat ]] || { echo "no /proc/$pid/schedstat"; exit 1; }

# Idle CPU: time on a CPU from the scheduler's own account, in nanoseconds.
cpu_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
sleep 1
cpu_before=$(cpu_ns)
wall_before=$(date +%s%N)
sleep "$idle_seconds"
cpu_after=$(cpu_ns)
wall_after=$(date +%s%N)
idle_percent=$(awk -v c=$((cpu_after - cpu_before)) -v w=$((wall_after - wall_before)) \
    'BEGIN { printf "%.3f", 100 * c / w }')

# Keys at a brisk operator's pace, alternating so every report is new.
screen_ms=()
for i in $(seq "$key_count"); do
    if ((i % 2)); then key=x code=120; else key=y code=121; fi
    start=$(date +%s%N)
    tm send-keys -t bench "$key"
    while [[ "$(tm capture-pane -p -t bench | sed -n 24p)" != " Kod klavesy: $code"* ]]; do
        sleep 0.001
    done
    screen_ms+=($((($(date +%s%N) - start) / 1000)))
    sleep 0.0$((RANDOM % 40 + 10))
done

peak_rss_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
tm send-keys -t bench Escape
sleep 0.2

summary() {  # microsecond samples on stdin -> "n min median p99 max" in ms
    sort -n | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "no samples"; exit }
        p = int(NR * 0.99); if (p < 1) p = 1
        printf "n=%d min=%.3f median=%.3f p99=%.3f max=%.3f ms\n",
            NR, v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[p] / 1000, v[NR] / 1000 }'
}

{
    echo "lapo benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs"
    echo "binary: $lapo"
    echo "idle CPU over ${idle_seconds} s: ${idle_percent} % of one core (goal < 1 %)"
    # The closing Esc is left out: curses holds a lone Esc for its 25 ms escape delay.
    echo "key arrival -> clock reading: $(head -n "$key_count" "$latency_log" | summary) (goal < 1 ms)"
    echo "send-keys -> screen through tmux: $(printf '%s\n' "${screen_ms[@]}" | summary)"
    echo "peak RSS (VmHWM): ${peak_rss_kib} KiB = $(awk -v k="$peak_rss_kib" 'BEGIN { printf "%.2f", k / 1024 }') MiB (goal < 8 MiB)"
} | tee "$out/last_run.txt"
