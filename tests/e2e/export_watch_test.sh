#!/usr/bin/env bash
# lapo-export --watch in the folder of a real lapo timing a lap in tmux: each
# finish, number and save is in lapo.json within a second of its key, a
# reader never sees an output half written, the watch page reloads itself, a
# damaged lapo.dat keeps the last good outputs until a good one comes,
# lapo.dat and lapo.jrn are left as lapo wrote them (the race restores with
# every finish), and SIGTERM, SIGINT or SIGHUP ends the export with status 0,
# no temporary file left and a last page that no longer reloads and says
# when the watch ended.
# Usage: export_watch_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
exporter=$(dirname "$lapo")/lapo-export
[[ -x $exporter ]] || {
    echo "FAIL: no lapo-export beside $lapo"
    exit 1
}

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/driver.sh"

# The pyenv shim first in PATH costs a tenth of a second a start.
py=/usr/bin/python3
[[ -x $py ]] || py=python3

export TZ=Europe/Prague
export_pid=
trap '[[ -n $export_pid ]] && kill "$export_pid" 2>/dev/null; cleanup' EXIT

# wait.py WAIT FILE T0_NS EXPR: polls FILE every 50 ms until the Python
# expression EXPR holds for its JSON `j` (entrant `e(n)`, finishes `fin()`,
# file number `ino`), at most a second after T0_NS; prints the delay.
# wait.py READ DIR STOP: parses DIR/lapo.json and checks that DIR/lapo.html
# is whole, again and again until the file STOP appears; prints the reads,
# the contents seen and each failure.
cat >"$work/wait.py" <<'PY'
import json, os, sys, time

def load(path):
    with open(path, "rb") as f:
        info = os.fstat(f.fileno())
        return json.loads(f.read().decode("utf-8")), info.st_ino

if sys.argv[1] == "wait":
    path, t0, expr = sys.argv[2], int(sys.argv[3]), sys.argv[4]
    deadline = t0 + 1_000_000_000
    last = None
    while True:
        try:
            j, ino = load(path)
            e = lambda n: next(x for x in j["entrants"] if x["number"] == n)
            fin = lambda: (j["current_lap"] or {}).get("finishes_recorded")
            last = f"finishes {fin()}, journal keys {j['source']['journal_keys']}"
            if eval(expr):
                print(f"{(time.time_ns() - t0) / 1e6:.0f} ms")
                sys.exit(0)
        except (OSError, ValueError, KeyError, StopIteration, TypeError) as error:
            last = repr(error)
        if time.time_ns() > deadline:
            print(f"not within 1 s ({last})")
            sys.exit(1)
        time.sleep(0.05)
else:
    folder, stop = sys.argv[2], sys.argv[3]
    reads, versions, failures = 0, set(), []
    while not os.path.exists(stop):
        try:
            j, ino = load(os.path.join(folder, "lapo.json"))
            versions.add(json.dumps(j, sort_keys=True))
            with open(os.path.join(folder, "lapo.html"), "rb") as f:
                page = f.read()
            if not page.rstrip().endswith(b"</html>"):
                failures.append(f"lapo.html cut at {len(page)} bytes")
        except Exception as error:
            failures.append(repr(error))
        reads += 1
    print(f"{reads} reads, {len(versions)} versions")
    # One version only: the reader never ran across a rewrite.
    if len(versions) < 2:
        failures.append("no rewrite seen")
    for failure in failures[:5]:
        print("  " + failure)
    sys.exit(1 if failures else 0)
PY

now_ns() { date +%s%N; }

# expect_json SESSION WHAT T0_NS EXPR: lapo.json shows EXPR within a second
# of T0_NS, the moment the key went.
expect_json() {
    local took
    took=$("$py" "$work/wait.py" wait "$dir/lapo.json" "$3" "$4") ||
        fail "$1" "$2: $took"
    echo "  $2: $took"
}

# key_json SESSION WHAT EXPR KEY...: sends the keys, then expect_json.
key_json() {
    local session=$1 what=$2 expr=$3 t0
    shift 3
    t0=$(now_ns)
    keys "$session" "$@"
    expect_json "$session" "$what" "$t0" "$expr"
}

# start_export LOG: lapo-export --watch in the race folder, in the background
# with job control, so that SIGINT is not ignored as for a plain `&`.
start_export() {
    set -m
    (cd "$dir" && exec "$exporter" --watch 2>"$1") &
    export_pid=$!
    set +m
    wait_for "grep -q 'sleduji' '$1'" || fail race "lapo-export --watch did not start: $(cat "$1")"
}

# stop_export SIGNAL LOG: the signal ends the export with status 0, nothing
# temporary left beside the outputs, and the page written on the way out
# neither reloads nor says it is live, but when the watch ended.
stop_export() {
    local status leftovers stopped
    stopped=$(date +%H:%M:%S)
    kill -s "$1" "$export_pid"
    wait "$export_pid"
    status=$?
    export_pid=
    ((status == 0)) || fail race "SIG$1 ended lapo-export with status $status: $(cat "$2")"
    grep -q "sledovani ukonceno (SIG$1)" "$2" || fail race "no farewell of lapo-export after SIG$1: $(cat "$2")"
    leftovers=$(find "$dir" -name '.lapo.*.tmp*')
    [[ -z $leftovers ]] || fail race "SIG$1 left temporary files: $leftovers"
    ! grep -qE 'http-equiv="refresh"|Živé výsledky' "$dir/lapo.html" ||
        fail race "the page written after SIG$1 is still live"
    # The second may turn while the last write is made.
    grep -qE "Sledování ukončeno v ($stopped|$(date +%H:%M:%S))" "$dir/lapo.html" ||
        fail race "the page written after SIG$1 does not say when the watch ended: $(grep -o 'Sledování[^<]*' "$dir/lapo.html")"
}

inodes() { stat -c %i "$dir/lapo.csv" "$dir/lapo.html" "$dir/lapo.json" | paste -sd' '; }
outputs_renewed() {
    local old now i
    read -ra old <<<"$1"
    read -ra now <<<"$(inodes)"
    for i in 0 1 2; do
        [[ ${now[i]} != "${old[i]}" ]] || return 1
    done
}

start_server xterm-256color
dir=$work/race
race_list "$dir"
lapo_open race "$dir"
wait_message race "Novy zavod ! Celkovy pocet ucastniku: 5" || fail race "no new-race message"

# --- Run 1, ended by SIGTERM.
log=$work/export1.log
start_export "$log"
expect_json race "race before its first lap" "$(now_ns)" 'j["current_lap"] is None and len(j["entrants"]) == 5'
grep -qF '<meta http-equiv="refresh" content="10">' "$dir/lapo.html" ||
    fail race "lapo.html of the watch has no 10 s reload"

key_json race "F9 starts lap 1" 'j["current_lap"] and j["current_lap"]["lap"] == 1 and fin() == 0' F9
wait_message race "!!! ZAVOD ODSTARTOVAN !!!" || fail race "F9 did not start the lap"

# A reader that must never catch an output half written, through every
# export of the finishes and the save below.
stop_reader=$work/stop-reader
"$py" "$work/wait.py" read "$dir" "$stop_reader" >"$work/reader.out" &
reader_pid=$!

key_json race "Tab, finish 1" 'fin() == 1' Tab
key_json race "number 1 on finish 1" \
    'e(1)["current"] and e(1)["current"]["finish_time"] is not None and j["current_lap"]["finishes_without_number"] == 0' 0 1
wait_line_has race 3 "[ 1]  Novak Jan" || fail race "number 1 not taken"
key_json race "Tab, finish 2 without a number" 'fin() == 2 and j["current_lap"]["finishes_without_number"] == 1' Tab
finish1=$("$py" -c 'import json,sys; print(next(x for x in json.load(open(sys.argv[1]))["entrants"] if x["number"] == 1)["current"]["finish_time"])' "$dir/lapo.json")
keys_before=$("$py" -c 'import json,sys; print(json.load(open(sys.argv[1]))["source"]["journal_keys"])' "$dir/lapo.json")

# U saves lapo.dat and starts the journal anew: all three outputs come again
# from the new snapshot, with both finishes and the number.
before=$(inodes)
t0=$(now_ns)
keys race u
expect_json race "U, outputs from the saved race" "$t0" \
    "j['source']['journal_keys'] < $keys_before and fin() == 2 and e(1)['current']['finish_time'] == $finish1"
wait_message race "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." || fail race "U did not save"
retry outputs_renewed "$before" || fail race "not every output written again after U: $before / $(inodes)"

for n in 3 4 5; do
    key_json race "Tab after the save, finish $n" "fin() == $n" Tab
done
touch "$stop_reader"
wait "$reader_pid" || fail race "a reader saw an output half written: $(cat "$work/reader.out")"
echo "  reader: $(head -n 1 "$work/reader.out")"
grep -qF '<meta http-equiv="refresh" content="10">' "$dir/lapo.html" ||
    fail race "lapo.html written again without the 10 s reload"

# --- A damaged lapo.dat put in place by a rename: the last good outputs stay
# and the export says why; lapo's next save is exported again.
cp "$dir/lapo.csv" "$dir/lapo.html" "$dir/lapo.json" "$work/"
good=$(inodes)
messages=$(wc -l <"$log")
head -c 10684 /dev/urandom >"$dir/garbage"
mv "$dir/garbage" "$dir/lapo.dat"
wait_for "(( \$(wc -l <'$log') > $messages ))" ||
    fail race "no message about the damaged lapo.dat"
grep -q 'lapo.dat' <(tail -n +"$((messages + 1))" "$log") ||
    fail race "message does not name lapo.dat: $(tail -n +"$((messages + 1))" "$log")"
# Still kept when lapo journals a finish over it.
kept_outputs() {
    sleep 0.6
    [[ "$(inodes)" == "$good" ]] || fail race "an output was written from the damaged lapo.dat ($1)"
    for name in lapo.csv lapo.html lapo.json; do
        cmp -s "$dir/$name" "$work/$name" || fail race "$name changed with the damaged lapo.dat ($1)"
    done
}
kept_outputs "put in place"
keys race Tab
retry finish_row race 6 >/dev/null || fail race "Tab over the damaged lapo.dat recorded nothing"
kept_outputs "Tab journaled"
key_json race "U over the damaged lapo.dat" \
    "fin() == 6 and e(1)['current']['finish_time'] == $finish1 and j['source']['journal_keys'] == 0" u
wait_message race "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." || fail race "U did not save"

# --- Ctrl-F10 and A leave lapo with the race saved; what lapo left stays as
# it is while the export reads it again.
press race "Opravdu chcete prerusit program ?" C-F10
keys race A
[[ $(lapo_status "$dir") == 0 ]] || fail race "Ctrl-F10 and A: exit status $(cat "$dir/status")"
wait_pane_has race "Program prerusen, pro obnoveni ho pustte znovu !" || fail race "no interrupt farewell"
sleep 0.6
[[ -e $dir/lapo.dat ]] || fail race "no lapo.dat after Ctrl-F10"
lapo_files=(lapo.dat)
[[ -e $dir/lapo.jrn ]] && lapo_files+=(lapo.jrn)
mkdir "$work/left"
for name in "${lapo_files[@]}"; do cp -p "$dir/$name" "$work/left/"; done
stats=$(cd "$dir" && stat -c '%n %i %s %Y.%y' "${lapo_files[@]}")
# The same start list put back by a rename: one more export of the folder.
before=$(inodes)
cp -p "$dir/lapo.sls" "$dir/list.new"
t0=$(now_ns)
mv "$dir/list.new" "$dir/lapo.sls"
expect_json race "start list renamed over, lapo gone" "$t0" "ino != ${before##* } and fin() == 6"
sleep 0.3
[[ "$(cd "$dir" && stat -c '%n %i %s %Y.%y' "${lapo_files[@]}")" == "$stats" ]] ||
    fail race "lapo's files touched by the export: $stats"
for name in "${lapo_files[@]}"; do
    cmp -s "$dir/$name" "$work/left/$name" || fail race "$name changed by the export"
done
stop_export TERM "$log"

lapo_reopen race "$dir"
wait_message race "Program uspesne obnoven !" || fail race "no restore after the export ran beside"
rows=$(finish_rows race 6) || fail race "restored race lacks a finish"
[[ $(sed -n 1p <<<"$rows") == "$finish1 1" && $(wc -l <<<"$rows") == 6 ]] ||
    fail race "restored finishes not as timed: $rows"
finish_row race 7 >/dev/null && fail race "restored race has a seventh finish"

# --- Run 2 beside the restored lapo, ended by SIGINT.
log=$work/export2.log
start_export "$log"
expect_json race "restart, restored race" "$(now_ns)" "fin() == 6 and e(1)['current']['finish_time'] == $finish1"
key_json race "Tab after the restart, finish 7" "fin() == 7" Tab
stop_export INT "$log"

# --- Run 3, ended by SIGHUP, as when the terminal it runs in is closed.
log=$work/export3.log
start_export "$log"
expect_json race "run 3, restored race" "$(now_ns)" "fin() == 7"
grep -qF '<meta http-equiv="refresh" content="10">' "$dir/lapo.html" ||
    fail race "lapo.html of a new watch has no 10 s reload"
stop_export HUP "$log"

echo "PASS: lapo-export --watch follows Tab, numbers and U within a second, never half written, damaged lapo.dat kept out, lapo's files untouched, SIGTERM, SIGINT and SIGHUP end it cleanly with a last page that is not live"
