#!/usr/bin/env bash
# Measures the real program in a tmux pane of 80x25: idle CPU over 10 s, the
# time from a key's arrival to the clock reading of the pass that takes it,
# the send-keys-to-screen time as the operator would see it through tmux,
# the peak resident memory, and the bytes written to the terminal per second
# while a lap is measured (start list view with countdown strips running,
# and the finish view). Prints the figures; bench/out/ keeps the raw data of
# the last run.
# Usage: bench/run.sh [lapo binary]   (default: a Release build in build/bench;
# format-truncation stays a warning there, as -O3 sees truncations -O0 does not)
set -eu
source "$(dirname "$0")/lib.sh"

bench_binary "${1:-}"

idle_seconds=${IDLE_SECONDS:-10}
key_count=${KEY_COUNT:-200}
rate_seconds=${RATE_SECONDS:-20}
rate_terms=${RATE_TERMS:-tmux-256color linux vt220}
bench_tmux bench

latency_log=$out/latency_us.txt
rm -f "$latency_log"
tm new-session -d -s bench -x 80 -y 25 -c "$work" \
    "exec env LAPO_KEY_REPORT=1 LAPO_LATENCY_LOG='$latency_log' '$lapo'"

wait_pane bench "Nebyl nalezen startlist"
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

# Output rate while measuring. Riders start every second from 10 s after F9
# on, so the first page of the start list view has about ten countdown
# strips growing during the whole window. tmux copies every byte the
# program writes to its pane into a file; the rate is the file's growth over
# the window. Each TERM gets its own pane, folder and output file.
bytes_of() { stat -c %s "$1"; }
now_ns() { date +%s%N; }
rate_window() {  # pane file -> "B/s"; counts the pane's output for rate_seconds
    local b0 t0 b1 t1
    sleep 0.5
    b0=$(bytes_of "$2") t0=$(now_ns)
    sleep "$rate_seconds"
    b1=$(bytes_of "$2") t1=$(now_ns)
    echo "$b0 $b1 $(((t1 - t0) / 1000000))" >>"$2.windows"
    awk -v b=$((b1 - b0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.0f", b * 1e9 / t }'
}
# Splits a window of the output into text, cursor moves, attributes and the
# rest, in bytes per second: shows where the bytes go when the rate is high.
breakdown() {  # file first_byte last_byte milliseconds
    perl -e '
        my ($file, $first, $last, $ms) = @ARGV; my $secs = $ms / 1000;
        open my $f, "<:raw", $file or die; local $/; my $all = <$f>;
        $_ = substr($all, $first, $last - $first);
        my %n = (text => 0, move => 0, attr => 0, other => 0);
        while (length) {
            if (s/^\e\[[0-9;?]*[HdGABCDf]// or s/^[\x08\r\n]//) { $n{move} += length $&; }
            elsif (s/^\e\[[0-9;]*m// or s/^\e[()][0-9A-Za-z]// or s/^[\x0e\x0f]//) {
                $n{attr} += length $&;
            }
            elsif (s/^\e\[[0-9;?]*[A-Za-z@]// or s/^\e.// or s/^[\x00-\x1f\x7f]//) { $n{other} += length $&; }
            elsif (s/^[^\x00-\x1f\x7f]+//) { $n{text} += length $&; }
            else { s/^.//s; $n{other}++; }
        }
        printf "text %.0f, cursor moves %.0f, attributes %.0f, other %.0f B/s",
            map { $n{$_} / $secs } qw(text move attr other);
    ' "$@"
}
rate_lines=()
for term in $rate_terms; do
    pane=rate-$term
    folder=$work/$pane
    mkdir -p "$folder"
    printf '%s\n' "<Vystup na terminal>" "0 +10 'Test'" "1..99 +1 'Test'" >"$folder/lapo.sls"
    record=$out/output_$term.bin
    rm -f "$record" "$record.windows"
    tm new-session -d -s "$pane" -x 80 -y 25 -c "$folder" "exec env TERM=$term '$lapo'"
    wait_line "$pane" 24 "Novy zavod"
    tm pipe-pane -o -t "$pane" "cat > '$record'"
    sleep 0.3
    tm send-keys -t "$pane" F9
    wait_line "$pane" 24 "ZAVOD ODSTARTOVAN"
    tm send-keys -t "$pane" F2
    wait_line "$pane" 2 "Odpocitavani"
    list_rate=$(rate_window "$pane" "$record")
    tm send-keys -t "$pane" F2
    wait_line "$pane" 2 "Cas_v_cili"
    finish_rate=$(rate_window "$pane" "$record")
    tm pipe-pane -t "$pane"
    tm kill-session -t "$pane"
    read -r l0 l1 lms < <(sed -n 1p "$record.windows")
    read -r f0 f1 fms < <(sed -n 2p "$record.windows")
    rate_lines+=("output rate, TERM=$term, start list view with strips: $list_rate B/s; finish view: $finish_rate B/s (goal <= 960 B/s)")
    rate_lines+=("  strips view: $(breakdown "$record" "$l0" "$l1" "$lms")")
    rate_lines+=("  finish view: $(breakdown "$record" "$f0" "$f1" "$fms")")
done

summary() {  # microsecond samples on stdin -> "n min median p99 max" in ms
    sort -n | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "no samples"; exit }
        p = int(NR * 0.99); if (p < 1) p = 1
        printf "n=%d min=%.3f median=%.3f p99=%.3f max=%.3f ms\n",
            NR, v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[p] / 1000, v[NR] / 1000 }'
}

{
    echo "lapo benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "binary: $lapo"
    echo "idle CPU over ${idle_seconds} s: ${idle_percent} % of one core (goal < 1 %)"
    # The closing Esc is left out: curses holds a lone Esc for its 25 ms escape delay.
    echo "key arrival -> clock reading: $(head -n "$key_count" "$latency_log" | summary) (goal < 1 ms)"
    echo "send-keys -> screen through tmux: $(printf '%s\n' "${screen_ms[@]}" | summary)"
    echo "peak RSS (VmHWM): ${peak_rss_kib} KiB = $(awk -v k="$peak_rss_kib" 'BEGIN { printf "%.2f", k / 1024 }') MiB (goal < 8 MiB)"
    printf '%s\n' "${rate_lines[@]}"
} | tee "$out/last_run.txt"
