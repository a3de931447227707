#!/usr/bin/env bash
# Measures the replay of a long key journal: the time from exec to the first
# screen of a lapo that finds a journal of REPLAY_KEYS keys (F9, then Down
# and Up in turn in the finish view, written by bench/make_journal.py), the
# same start with no journal, the cost a key that follows from the two, and
# lapo-export of that journal: its wall time and peak RSS (/usr/bin/time),
# with CSV, HTML and JSON, and with every output.
# BASELINE names an earlier lapo binary (its lapo-export beside it) measured
# in the same run. START_RUNS starts of each.
# Usage: bench/replay.sh [lapo binary]   (default: a Release build in build/bench)
set -eu
source "$(dirname "$0")/lib.sh"

bench_binary "${1:-}"
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is not installed"; exit 1; }

keys=${REPLAY_KEYS:-100000}
runs=${START_RUNS:-5}
bench_dir=${BENCH_DIR:-$source_dir/build}
bench_tmux rbench "$bench_dir"

pane_dead() { [[ "$(tm display -p -t "$1" '#{pane_dead}')" == 1 ]]; }
race_list() {
    mkdir -p "$1"
    printf '%s\n' "<Kratka casovka>" "1..5 +1 'Muzi'" >"$1/lapo.sls"
}

# The journal of a new race: lapo creates its header at the start, a kill
# leaves it, and the keys are added to it.
template=$work/template
race_list "$template"
tm new-session -d -s make -x 80 -y 25 -c "$template" "exec '$lapo'"
wait_until '[[ "$(pane_line make 24)" == " Novy zavod"* ]]'
kill -KILL "$(tm display -p -t make '#{pane_pid}')"
wait_until 'pane_dead make'
rm -f "$template/lapo.lck"
python3 "$source_dir/bench/make_journal.py" "$template/lapo.jrn" "$keys"

# first_screen BINARY FOLDER SESSION TEXT -> microseconds from exec to the
# write that holds the message line's text.
first_screen() {
    local log=$out/replay_$3.txt
    rm -f "$log"
    tm new-session -d -s "$3" -x 80 -y 25 -c "$2" \
        "exec strace -f --seccomp-bpf -ttt -s 256 -e trace=execve,write -o '$log' '$1'"
    wait_until "grep -qF '$4' '$log' 2>/dev/null"
    perl -ne '
        BEGIN { $text = shift }
        if (!defined $t0 and /^\d+ +([\d.]+) execve\(/) { $t0 = $1 }
        next unless defined $t0 and /^\d+ +([\d.]+) write\(1, /;
        if (index($_, $text) >= 0) { printf "%d\n", ($1 - $t0) * 1e6; exit }
    ' "$4" "$log"
    # The replayed race is measuring, where Esc ends nothing: the window goes.
    tm kill-session -t "$3"
}
# cpu_to_screen BINARY FOLDER SESSION TEXT -> microseconds of CPU the process
# had used when its screen shows the text on the message line: the replay's
# own work, whatever else the machine is busy with. No strace.
cpu_to_screen() {
    local pid
    tm new-session -d -s "$3" -x 80 -y 25 -c "$2" "exec '$1'"
    wait_until "[[ \"\$(pane_line $3 24)\" == ' $4'* ]]"
    pid=$(tm display -p -t "$3" '#{pane_pid}')
    awk '{ printf "%d\n", $1 / 1000 }' "/proc/$pid/schedstat"
    tm kill-session -t "$3"
}
summary() {  # microsecond samples on stdin -> "n min median max" in ms
    sort -n | awk '{ v[NR] = $1 } END {
        printf "n=%d min=%.3f median=%.3f max=%.3f ms", NR, v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# timed_export FOLDER BINARY OPTIONS... -> "microseconds KiB": the wall time
# and peak RSS of the lapo-export beside BINARY, run in FOLDER; fails when
# it does.
timed_export() {
    local folder=$1 binary=$2 seconds kib
    shift 2
    (cd "$folder" && /usr/bin/time -f '%e %M' -o "$work/time.txt" \
        "$(dirname "$binary")/lapo-export" "$@" >/dev/null 2>&1) || return 1
    read -r seconds kib <"$work/time.txt"
    awk -v s="$seconds" -v k="$kib" 'BEGIN { printf "%d %d\n", s * 1e6, k }'
}

measure() {  # NAME BINARY
    local name=$1 binary=$2 with=() without=() cpu_with=() cpu_without=() export_s=() export_kib=() all_s=() all_kib=() run folder figures
    for run in $(seq "$runs"); do
        folder=$work/$name-replay-$run
        cp -r "$template" "$folder"
        with+=("$(first_screen "$binary" "$folder" "$name-r$run" "Program uspesne obnoven")")
        folder=$work/$name-empty-$run
        race_list "$folder"
        without+=("$(first_screen "$binary" "$folder" "$name-e$run" "Novy zavod")")
        folder=$work/$name-cpu-replay-$run
        cp -r "$template" "$folder"
        cpu_with+=("$(cpu_to_screen "$binary" "$folder" "$name-cr$run" "Program uspesne obnoven")")
        folder=$work/$name-cpu-empty-$run
        race_list "$folder"
        cpu_without+=("$(cpu_to_screen "$binary" "$folder" "$name-ce$run" "Novy zavod")")
        folder=$work/$name-export-$run
        cp -r "$template" "$folder"
        figures=$(timed_export "$folder" "$binary" --csv out.csv --html out.html --json out.json)
        export_s+=("${figures% *}") export_kib+=("${figures#* }")
        # Every output: the workbook's and the XML's libraries come in too.
        # An earlier lapo-export without some of them is left out.
        if figures=$(timed_export "$folder" "$binary" --csv out.csv --html out.html --json out.json \
            --text out.txt --xlsx out.xlsx --iof-results results.xml --iof-startlist start.xml); then
            all_s+=("${figures% *}") all_kib+=("${figures#* }")
        fi
    done
    local w o
    w=$(printf '%s\n' "${with[@]}" | median) o=$(printf '%s\n' "${without[@]}" | median)
    echo "$name: exec -> first screen, journal of $keys keys: $(printf '%s\n' "${with[@]}" | summary)"
    echo "$name: exec -> first screen, no journal: $(printf '%s\n' "${without[@]}" | summary)"
    echo "$name: replay a key (difference of the medians): $(awk -v w="$w" -v o="$o" -v k="$keys" 'BEGIN { printf "%.3f", (w - o) / k }') us"
    w=$(printf '%s\n' "${cpu_with[@]}" | median) o=$(printf '%s\n' "${cpu_without[@]}" | median)
    echo "$name: CPU to the first screen, journal of $keys keys: $(printf '%s\n' "${cpu_with[@]}" | summary)"
    echo "$name: CPU to the first screen, no journal: $(printf '%s\n' "${cpu_without[@]}" | summary)"
    echo "$name: CPU to replay a key (difference of the medians): $(awk -v w="$w" -v o="$o" -v k="$keys" 'BEGIN { printf "%.3f", (w - o) / k }') us"
    echo "$name: lapo-export, three outputs: $(printf '%s\n' "${export_s[@]}" | summary);" \
        "peak RSS $(printf '%s\n' "${export_kib[@]}" | sort -n | tr '\n' ' ')KiB"
    ((${#all_s[@]} == 0)) ||
        echo "$name: lapo-export, all seven outputs: $(printf '%s\n' "${all_s[@]}" | summary);" \
            "peak RSS $(printf '%s\n' "${all_kib[@]}" | sort -n | tr '\n' ' ')KiB"
}

{
    echo "lapo replay benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "binary: $lapo${BASELINE:+; baseline: $BASELINE}"
    measure lapo "$lapo"
    [[ -z ${BASELINE:-} ]] || measure baseline "$(realpath "$BASELINE")"
} | tee "$out/replay_last_run.txt"
