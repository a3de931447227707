#!/usr/bin/env bash
# lapo-export --watch --then COMMAND: the command runs after each write, one
# at a time and in the background: a failing one is said with its status and
# the first lines of its stderr and is tried again at the next write, a slow
# one never holds the watch up and the writes that come meanwhile are
# published once, a successful rsync (or cp) carries the page, the last one
# saying the watch ended, and one still running at the end is left and said.
# Usage: publish_test.sh <lapo-export> <source dir> [make_fixtures]
set -u
lapo_export=$(realpath "${1:?path to lapo-export}")
fixtures=${3:-$(dirname "$lapo_export")/lapo_export_fixtures}
export TZ=Europe/Prague

work=$(mktemp -d)
export_pid=
trap '[[ -n $export_pid ]] && kill "$export_pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# publish_to FOLDER: the command that copies out/ into FOLDER.
if command -v rsync >/dev/null; then
    publish_to() { echo "rsync -a out/ '$1/'"; }
elif command -v cp >/dev/null; then
    publish_to() { echo "cp -R out/. '$1/'"; }
else
    echo "SKIP: neither rsync nor cp"
    exit 77
fi

mkdir "$work/races"
"$fixtures" "$work/races" >/dev/null || { echo "FAIL: $fixtures did not write the races"; exit 1; }
race=$work/races/one_lap
mkdir "$race/out"
rm -f "$race/lapo.lck"

# wait_for CONDITION: polls it every 50 ms for up to 3 s.
wait_for() {
    local i
    for ((i = 0; i < 60; i++)); do
        eval "$1" && return 0
        sleep 0.05
    done
    return 1
}

# watch_with COMMAND: lapo-export --watch --then COMMAND in the race folder,
# writing into out/, its stderr in $work/log.
watch_with() {
    # The last watch's log holds "sleduji" too: gone before this one starts.
    rm -f "$work/log"
    (cd "$race" && exec "$lapo_export" --watch --html out/lapo.html --json out/lapo.json \
        --then "$1" 2>"$work/log") &
    export_pid=$!
    wait_for "grep -q sleduji '$work/log'" || fail "the watch did not start: $(cat "$work/log")"
}

# stop_watch: SIGTERM, status 0; the milliseconds it took to end in $took.
stop_watch() {
    local t0 status
    t0=$(date +%s%N)
    kill -TERM "$export_pid"
    wait "$export_pid"
    status=$?
    export_pid=
    ((status == 0)) || fail "SIGTERM ended the watch with status $status: $(cat "$work/log")"
    took=$((($(date +%s%N) - t0) / 1000000))
}

# A change the watch writes the outputs again for.
change() { touch "$race/lapo.sls"; }

# --- A command that fails: said with its status and stderr, tried again at
# the next write.
watch_with 'echo "spojeni odmitnuto" >&2; echo "druhy radek" >&2; exit 23'
wait_for "grep -q 'kodem 23' '$work/log'" || fail "failure not said: $(cat "$work/log")"
change
wait_for "(( \$(grep -c 'kodem 23' '$work/log') >= 2 ))" ||
    fail "the next write did not run the command again: $(cat "$work/log")"
stop_watch
grep -q 'lapo-export: prikaz po zapisu skoncil s kodem 23; zkusim ho znovu po dalsim zapisu' "$work/log" ||
    fail "failure message: $(cat "$work/log")"
grep -q 'lapo-export:   spojeni odmitnuto' "$work/log" && grep -q 'lapo-export:   druhy radek' "$work/log" ||
    fail "the command's stderr not shown: $(cat "$work/log")"

# --- A slow command: each run notes its start and end. Writes made while it
# runs come at once; of the three changes during the first run, one run
# follows it; the runs never overlap, and the end waits for the last one.
runs=$work/runs
: >"$runs"
watch_with "echo start \$(date +%s%N) >>'$runs'; sleep 2; echo end \$(date +%s%N) >>'$runs'"
wait_for "grep -q start '$runs'" || fail "the slow command did not start"
for _ in 1 2 3; do
    before=$(date +%s%N)
    change
    wait_for "(( \$(date -r '$race/out/lapo.json' +%s%N) > $before ))" ||
        fail "no write while the slow command runs"
done
written=$(date -r "$race/out/lapo.json" +%s%N)
sleep 1.5
wait_for "(( \$(grep -c end '$runs') >= 2 ))" || fail "the writes during the first run were not published"
stop_watch
python3 - "$runs" "$written" <<'PY' || fail "runs of the slow command: $(cat "$runs")"
import sys
marks = [line.split() for line in open(sys.argv[1])]
runs = [(int(a[1]), int(b[1])) for a, b in zip(marks[0::2], marks[1::2])]
# The first, one for the writes made during it, one for the watch's end.
assert len(runs) == 3 and len(marks) == 6, f"{len(runs)} runs"
assert all(runs[i][1] <= runs[i + 1][0] for i in range(len(runs) - 1)), "runs overlap"
assert int(sys.argv[2]) < runs[0][1], "the writes waited for the first run"
PY
! grep -q ponechan "$work/log" || fail "the last run of a 2 s command was left: $(cat "$work/log")"

# --- A command that succeeds: the page reaches the web folder, and the one
# published last says the watch ended and no longer reloads.
web=$work/web
mkdir "$web"
watch_with "$(publish_to "$web")"
wait_for "[[ -s '$web/lapo.html' ]]" || fail "the page was not copied: $(cat "$work/log")"
grep -qF 'http-equiv="refresh"' "$web/lapo.html" || fail "the live page copied has no reload"
stop_watch
grep -q 'Sledování ukončeno' "$web/lapo.html" && ! grep -qF 'http-equiv="refresh"' "$web/lapo.html" ||
    fail "the page published last is still live"
cmp -s "$race/out/lapo.json" "$web/lapo.json" || fail "the JSON published last is not the one written last"
! grep -q 'prikaz po zapisu' "$work/log" || fail "a successful command was said: $(cat "$work/log")"

# --- A command still running when the watch ends is left, and said so.
watch_with 'sleep 30'
stop_watch
grep -qE 'prikaz po zapisu jeste bezi \(proces [0-9]+\), ponechan' "$work/log" ||
    fail "the command left running not said: $(cat "$work/log")"
((took >= 2500 && took < 5000)) || fail "the end of the watch took $took ms with a command that hangs"
left=$(grep -oE 'proces [0-9]+' "$work/log" | grep -oE '[0-9]+')
[[ -n $left ]] && kill -- "-$left" 2>/dev/null

# --- --then only with --watch, and with a command.
for args in "--then true" "--watch --then ''" "--watch --then"; do
    (cd "$race" && eval "'$lapo_export' $args" >/dev/null 2>"$work/log")
    status=$?
    ((status == 1)) && grep -q -- '--then' "$work/log" || fail "lapo-export $args: status $status, $(cat "$work/log")"
done

((failures == 0)) || exit 1
echo "PASS: --then runs after each write in the background, one at a time, its failures said and retried, a slow one holds nothing up, the last page published says the watch ended"
