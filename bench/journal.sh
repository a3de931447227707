#!/usr/bin/env bash
# Measures the key journal of the real program in a tmux pane of 80x25:
# the cost per key of the journal's append and fsync, taken from strace's
# syscall times over JOURNAL_KEYS keys, a cross-check of the same append and
# fsync on the same file system without strace, and the time from exec to
# the first screen when the start replays a journal of REPLAY_KEYS keys
# (with an empty folder's start as the baseline), and lapo-export of that
# journal (the binary beside lapo). Prints the figures;
# bench/out/ keeps the raw data of the last run.
# Usage: bench/journal.sh [lapo binary]   (default: a Release build in build/bench)
set -eu
source "$(dirname "$0")/lib.sh"

bench_binary "${1:-}"
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }

journal_keys=${JOURNAL_KEYS:-1000}
replay_keys=${REPLAY_KEYS:-10000}
start_runs=${START_RUNS:-5}
# The race folder lives where the operator's would: a scratch folder on the
# file system of the work tree unless BENCH_DIR names another.
bench_dir=${BENCH_DIR:-$source_dir/build}
bench_tmux jbench "$bench_dir"

race_list() {
    mkdir -p "$1"
    printf '%s\n' "<Kratka casovka>" "1..5 +1 'Muzi'" "1 \"Novak Jan\"" "2 \"Svoboda Petr\"" \
        "3 \"Dvorak Tomas\"" "4 \"Cerny Martin\"" "5 \"Prochazka Jiri\"" >"$1/lapo.sls"
}
journal_size() { stat -c %s "$1/lapo.jrn" 2>/dev/null || echo 0; }
journal_holds() { (($(journal_size "$1") >= $2)); }
pane_pid() { tm display -p -t "$1" '#{pane_pid}'; }
pane_dead() { [[ "$(tm display -p -t "$1" '#{pane_dead}')" == 1 ]]; }
# send_keys PANE FOLDER COUNT: Down and Up alternately, harmless on the new
# race's screen, in batches of 50; each batch waits until the journal holds it.
send_keys() {
    local sent=0 base batch keys
    base=$(journal_size "$2")
    while ((sent < $3)); do
        batch=$(($3 - sent < 50 ? $3 - sent : 50))
        keys=()
        for ((i = 0; i < batch; i++)); do
            if (((sent + i) % 2)); then keys+=(Up); else keys+=(Down); fi
        done
        tm send-keys -t "$1" "${keys[@]}"
        sent=$((sent + batch))
        wait_until "journal_holds '$2' $((base + 16 * sent))"
    done
}

summary() {  # microsecond samples on stdin -> "n min median p99 max" in ms
    sort -n | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "no samples"; exit }
        p = int(NR * 0.99); if (p < 1) p = 1
        printf "n=%d min=%.3f median=%.3f p99=%.3f max=%.3f ms\n",
            NR, v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[p] / 1000, v[NR] / 1000 }'
}

# 1. Append and fsync per key, from strace -T. The journal's descriptor is
# the one of the last openat of lapo.jrn for appending; each key is a 16-byte
# write to it followed by an fsync of it.
dir=$work/keys
race_list "$dir"
trace=$out/journal_strace.txt
rm -f "$trace"
tm new-session -d -s keys -x 80 -y 25 -c "$dir" \
    "exec strace -f -T -e trace=openat,write,fsync,fdatasync -o '$trace' '$lapo'"
wait_until '[[ "$(pane_line keys 24)" == " Novy zavod"* ]]'
send_keys keys "$dir" "$journal_keys"
kill -KILL "$(pgrep -P "$(pane_pid keys)" -x lapo)"
wait_until 'pane_dead keys'
perl -ne '
    if (/openat\(.*"lapo\.jrn".*O_APPEND.*= (\d+)/) { $fd = $1; next }
    next unless defined $fd;
    if (/ write\(\Q$fd\E, .*= 16 <([\d.]+)>/) { $w = $1; next }
    if (defined $w and / f(?:data)?sync\(\Q$fd\E\) += 0 <([\d.]+)>/) {
        printf "%d %d %d\n", ($w + $1) * 1e6, $w * 1e6, $1 * 1e6; undef $w;
    }' "$trace" >"$out/journal_key_us.txt"
key_total=$(cut -d' ' -f1 "$out/journal_key_us.txt" | summary)
key_write=$(cut -d' ' -f2 "$out/journal_key_us.txt" | summary)
key_sync=$(cut -d' ' -f3 "$out/journal_key_us.txt" | summary)

# Cross-check without strace: the same 16-byte append and fsync on a file in
# the same folder, timed in-process.
python3 - "$dir/append_check" "$journal_keys" >"$out/append_check_us.txt" <<'PY'
import os, sys, time
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
os.write(fd, b"\0" * 32); os.fsync(fd)
for _ in range(int(sys.argv[2])):
    t0 = time.perf_counter_ns()
    os.write(fd, b"\1" * 16); os.fsync(fd)
    print((time.perf_counter_ns() - t0) // 1000)
    time.sleep(0.002)
PY
check_total=$(summary <"$out/append_check_us.txt")

# 2. Start with a journal of replay_keys keys: sent to a lapo without strace,
# then killed, so the keys stay in lapo.jrn with no lapo.dat.
dir=$work/replay
race_list "$dir"
tm new-session -d -s replay -x 80 -y 25 -c "$dir" "exec '$lapo'"
wait_until '[[ "$(pane_line replay 24)" == " Novy zavod"* ]]'
send_keys replay "$dir" "$replay_keys"
kill -KILL "$(pane_pid replay)"
wait_until 'pane_dead replay'
[[ ! -e $dir/lapo.dat ]] || { echo "lapo.dat appeared without a save"; exit 1; }
cp "$dir/lapo.jrn" "$work/lapo.jrn.kept"

# Exec to first screen: strace -ttt of execve and write only (seccomp, so
# the replay's reads run untraced). curses writes the screen to fd 1 in
# pieces of a line or so, the message line last; the first screen is done
# with the write that holds the message line's text. Each run starts from
# the same journal (a copy of it), in the same folder.
first_screen() {  # folder session text -> "microseconds to first write to fd 1, to the text"
    local log=$out/start_$2.txt
    rm -f "$log"
    tm new-session -d -s "$2" -x 80 -y 25 -c "$1" \
        "exec strace -f --seccomp-bpf -ttt -s 256 -e trace=execve,write -o '$log' '$lapo'"
    wait_until "grep -qF '$3' '$log' 2>/dev/null"
    perl -ne '
        BEGIN { $text = shift }
        if (!defined $t0 and /^\d+ +([\d.]+) execve\(/) { $t0 = $1 }
        next unless defined $t0 and /^\d+ +([\d.]+) write\(1, /;
        $first //= $1;
        if (index($_, $text) >= 0) { printf "%d %d\n", ($first - $t0) * 1e6, ($1 - $t0) * 1e6; exit }
    ' "$3" "$log"
}
replay_us=() replay_first=()
empty_us=() empty_first=()
for run in $(seq "$start_runs"); do
    cp "$work/lapo.jrn.kept" "$dir/lapo.jrn"
    read -r first whole < <(first_screen "$dir" "start$run" "Program uspesne obnoven")
    replay_first+=("$first") replay_us+=("$whole")
    wait_until '[[ "$(pane_line start'"$run"' 24)" == " Program uspesne obnoven"* ]]'
    message=$(pane_line "start$run" 24 | sed 's/ *$//')
    tm send-keys -t "start$run" Escape
    wait_until "pane_dead start$run"
    rm -f "$dir/lapo.dat" "$dir/lapo.jrn"
    empty=$work/empty$run
    race_list "$empty"
    read -r first whole < <(first_screen "$empty" "empty$run" "Novy zavod")
    empty_first+=("$first") empty_us+=("$whole")
    tm send-keys -t "empty$run" Escape
done

# 3. lapo-export of the same journal: the whole export (lapo's start-up on
# the in-memory machine, the replay of every key, the three outputs), as the
# live mode runs it after each change. Wall time of the process.
lapo_export=$(dirname "$lapo")/lapo-export
export_us=()
cp "$work/lapo.jrn.kept" "$dir/lapo.jrn"
for run in $(seq "$start_runs"); do
    started=$(date +%s%N)
    (cd "$dir" && "$lapo_export" --csv "$work/out.csv" --html "$work/out.html" \
        --json "$work/out.json" 2>/dev/null)
    export_us+=($((($(date +%s%N) - started) / 1000)))
done
export_keys=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["source"]["journal_keys"])' \
    "$work/out.json")

{
    echo "lapo journal benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs" \
        "($(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')), load average $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "binary: $lapo"
    echo "race folder: $(df -T "$work" | awk 'NR == 2 { print $1 ", " $2 }') ($(stat -f -c %T "$work"))"
    echo "journal write+fsync per key (strace -T): $key_total (goal p99 < 5 ms)"
    echo "  write: $key_write"
    echo "  fsync: $key_sync"
    echo "same append+fsync without strace (python): $check_total"
    echo "exec -> first screen, journal of $replay_keys keys: $(printf '%s\n' "${replay_us[@]}" | summary) (goal < 50 ms)"
    echo "  exec -> first write to the terminal: $(printf '%s\n' "${replay_first[@]}" | summary)"
    echo "  message line: \"$message\""
    echo "exec -> first screen, new race, no journal: $(printf '%s\n' "${empty_us[@]}" | summary)"
    echo "  exec -> first write to the terminal: $(printf '%s\n' "${empty_first[@]}" | summary)"
    echo "lapo-export of the journal ($export_keys keys replayed), three outputs: $(printf '%s\n' "${export_us[@]}" | summary) (goal < 1000 ms)"
} | tee "$out/journal_last_run.txt"
