#!/usr/bin/env bash
# Measures how quiet the real program is while nothing happens: wake-ups a
# second, CPU and bytes written to the terminal a second, in each state of
# a race (before it, measuring in the finish view, measuring in the start
# list view of the demo race, a rider every 30 s, and of a dense list, a
# rider every second, between laps), against a minimal curses
# clock built here (bench/ref_clock.c: a 1-s clock for the states where only
# the wall clock runs, a 100-ms clock for those where the lap clock shows
# tenths), each in a tmux pane of 80x25 of its own. RUNS runs of
# RUN_SECONDS seconds in each state; prints median and spread. BASELINE
# names a second lapo binary (an earlier build) measured in the same runs.
# Usage: bench/quiet.sh [lapo binary]   (default: a Release build in build/bench)
set -eu
source "$(dirname "$0")/lib.sh"

bench_binary "${1:-}"
ref=$source_dir/build/bench/ref_clock
mkdir -p "$(dirname "$ref")"
cc -O2 -o "$ref" "$source_dir/bench/ref_clock.c" -lncursesw

runs=${RUNS:-3}
seconds=${RUN_SECONDS:-60}
bench_tmux quiet

# Summed over the threads of the process: wake-ups are the voluntary context
# switches (each sleep in poll() that ends is one), CPU the scheduler's own account.
switches() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { print n }'; }

# measure PANE PID RECORD -> "wakeups/s cpu% bytes/s worst-second-wakeups worst-second-bytes"
# The worst second is the most of one second's samples, each taken a
# second after the one before and scaled to its own length.
measure() {
    local s0 c0 b0 t0 s1 c1 b1 t1 i sp bp tp sn bn tn worst_s=0 worst_b=0
    s0=$(switches "$2") c0=$(cpu_ns "$2") b0=$(stat -c %s "$3") t0=$(date +%s%N)
    sp=$s0 bp=$b0 tp=$t0
    for ((i = 0; i < seconds; i++)); do
        sleep 1
        sn=$(switches "$2") bn=$(stat -c %s "$3") tn=$(date +%s%N)
        read -r worst_s worst_b < <(awk -v s=$((sn - sp)) -v b=$((bn - bp)) -v t=$((tn - tp)) \
            -v ws="$worst_s" -v wb="$worst_b" 'BEGIN { s = s * 1e9 / t; b = b * 1e9 / t
                printf "%.2f %.1f\n", (s > ws ? s : ws), (b > wb ? b : wb) }')
        sp=$sn bp=$bn tp=$tn
    done
    s1=$(switches "$2") c1=$(cpu_ns "$2") b1=$(stat -c %s "$3") t1=$(date +%s%N)
    awk -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v b=$((b1 - b0)) -v t=$((t1 - t0)) \
        -v ws="$worst_s" -v wb="$worst_b" \
        'BEGIN { printf "%.2f %.4f %.1f %s %s\n", s * 1e9 / t, 100 * c / t, b * 1e9 / t, ws, wb }'
}

# run_one STATE N [BINARY] -> figures of lapo in that state
run_one() {
    local pane=$1-$2${3:+-base} folder=$work/$1-$2${3:+-base} record=$out/quiet_$1_$2${3:+_base}.bin pid
    local binary=${3:-$lapo}
    mkdir -p "$folder"
    if [[ $1 == measuring_list ]]; then
        cp "$source_dir/examples/demo/lapo.sls" "$folder/lapo.sls"
    else
        printf '%s\n' "<Vystup na terminal>" "0 +10 'Test'" "1..99 +1 'Test'" >"$folder/lapo.sls"
    fi
    rm -f "$record"
    tm new-session -d -s "$pane" -x 80 -y 25 -c "$folder" "exec '$binary'"
    wait_line "$pane" 24 "Novy zavod"
    case $1 in
    measuring_*)
        tm send-keys -t "$pane" F9
        wait_line "$pane" 24 "ZAVOD ODSTARTOVAN"
        ;;
    between_laps)
        tm send-keys -t "$pane" F9
        wait_line "$pane" 24 "ZAVOD ODSTARTOVAN"
        tm send-keys -t "$pane" F9
        sleep 0.3
        tm send-keys -t "$pane" A
        sleep 0.3
        ;;
    esac
    if [[ $1 == measuring_list* ]]; then
        tm send-keys -t "$pane" F2
        wait_line "$pane" 2 "Odpocitavani"
    fi
    sleep 1  # the start's beep is over
    tm pipe-pane -o -t "$pane" "cat > '$record'"
    sleep 0.5
    pid=$(tm display -p -t "$pane" '#{pane_pid}')
    measure "$pane" "$pid" "$record"
    tm pipe-pane -t "$pane"
    tm kill-session -t "$pane"
}

# run_ref FLAG N -> figures of the reference clock
run_ref() {
    local pane=ref$1-$2 record=$out/quiet_ref$1_$2.bin pid
    rm -f "$record"
    tm new-session -d -s "$pane" -x 80 -y 25 "exec '$ref' $1"
    sleep 0.5
    tm pipe-pane -o -t "$pane" "cat > '$record'"
    sleep 0.5
    pid=$(tm display -p -t "$pane" '#{pane_pid}')
    measure "$pane" "$pid" "$record"
    tm pipe-pane -t "$pane"
    tm kill-session -t "$pane"
}

# Median and spread of one column of the samples: "median (min..max)".
stat_of() {  # column file
    cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END {
        printf "%s (%s..%s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
median_of() { cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

states=${STATES:-before_race measuring_finish measuring_list measuring_list_dense between_laps}
for n in $(seq "$runs"); do
    for state in $states; do
        run_one "$state" "$n" >>"$work/$state.txt"
        if [[ -n ${BASELINE:-} ]]; then run_one "$state" "$n" "$BASELINE" >>"$work/base_$state.txt"; fi
    done
    run_ref "" "$n" >>"$work/ref1s.txt"
    run_ref -t "$n" >>"$work/ref100ms.txt"
done

{
    echo "lapo quiet benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "binary: $lapo; $runs runs of $seconds s in each state; median (min..max)"
    shown=(ref1s ref100ms $states)
    [[ -z ${BASELINE:-} ]] || for state in $states; do shown+=("base_$state"); done
    [[ -z ${BASELINE:-} ]] || echo "baseline: $BASELINE (base_*)"
    for f in "${shown[@]}"; do
        printf '%-27s wake-ups/s %s  CPU %% %s  bytes/s %s  worst second: wake-ups %s, bytes %s\n' "$f" \
            "$(stat_of 1 "$work/$f.txt")" "$(stat_of 2 "$work/$f.txt")" "$(stat_of 3 "$work/$f.txt")" \
            "$(stat_of 4 "$work/$f.txt")" "$(stat_of 5 "$work/$f.txt")"
    done
    # Ratios of the medians against the reference of the same run.
    for state in $states; do
        case $state in measuring_*) r=ref100ms ;; *) r=ref1s ;; esac
        awk -v s="$state" -v r="$r" -v lw="$(median_of 1 "$work/$state.txt")" \
            -v rw="$(median_of 1 "$work/$r.txt")" -v lc="$(median_of 2 "$work/$state.txt")" \
            -v rc="$(median_of 2 "$work/$r.txt")" \
            'BEGIN { w = rw > 0 ? lw / rw : 0; c = rc > 0 ? lc / rc : 0
                     printf "%-21s against %s: wake-ups x%.2f, CPU x%.2f\n", s, r, w, c }'
    done
} | tee "$out/quiet_last_run.txt"
