#!/usr/bin/env bash
# lapo-export against the key journal of a lap being measured: --at leaves
# out every key journaled after its moment, a snapshot saved after the
# moment is said and exported as saved, and a journal torn at its end is
# exported with a warning on stderr and a note on the page.
# Usage: journal_test.sh <lapo-export> <source dir> [make_fixtures]
set -u
lapo_export=$(realpath "${1:?path to lapo-export}")
fixtures=${3:-$(dirname "$lapo_export")/lapo_export_fixtures}
export TZ=Europe/Prague

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir "$work/races"
"$fixtures" "$work/races" >/dev/null || { echo "FAIL: $fixtures did not write the races"; exit 1; }
# Lap 2 starts at 11:00:42 on the machine's clock; the save comes after the
# finishes of 2 and 1; then the journal holds number 4 at 33.3 s (11:01:15
# or 16), number 5 at 35.1 s (11:01:17 or 18) and a finish without a number
# at 36.2 s.
race=$work/races/mid_lap_journal
saved=1797760874   # 11:01:14

# summary ARGS...: lapo-export --json - in the race folder; prints the
# status, then the export time, the finishes in the lap and each rider's
# finish, and keeps stderr in $work/stderr.
summary() {
    (cd "$race" && "$lapo_export" --json - "$@" 2>"$work/stderr") >"$work/out.json"
    echo "status $?"
    python3 -c '
import json, sys
j = json.load(open(sys.argv[1]))
lap = j["current_lap"]
print(j["exported_at"], lap["finishes_recorded"],
      " ".join("%d:%s" % (e["number"], (e["current"] or {}).get("finish_time")) for e in j["entrants"]),
      "torn" if j["source"]["journal_torn"] else "whole")' "$work/out.json"
}

# moment, lapo.dat's save time, what the export shows, what stderr says
# (a regular expression, empty: nothing).
cases=(
    "1797760877|$saved|2026-12-20T11:01:17+01:00 3 1:318 2:305 3:None 4:333 5:None 6:None whole|vynechano 4 klaves zaznamenanych po 20. 12. 2026 v 11:01:17"
    "1797760875|$saved|2026-12-20T11:01:15+01:00 2 1:318 2:305 3:None 4:None 5:None 6:None whole|vynechano 7 klaves"
    "1797760900|$saved|2026-12-20T11:01:40+01:00 5 1:318 2:305 3:None 4:333 5:351 6:None whole|"
    "1797760877|1797760880|2026-12-20T11:01:20+01:00 5 1:318 2:305 3:None 4:333 5:351 6:None whole|pozor: lapo.dat je ulozen 20. 12. 2026 v 11:01:20, az po case --at \\(20. 12. 2026 v 11:01:17\\); snimek nejde vratit zpet"
)
for case in "${cases[@]}"; do
    IFS='|' read -r at mtime expected said <<<"$case"
    touch -d "@$mtime" "$race/lapo.dat"
    got=$(summary --at "$at")
    [[ $got == "status 0"$'\n'"$expected" ]] ||
        fail "--at $at, saved $mtime: expected $expected, got $got ($(cat "$work/stderr"))"
    if [[ -n $said ]]; then
        grep -qE "$said" "$work/stderr" || fail "--at $at, saved $mtime: stderr lacks \"$said\": $(cat "$work/stderr")"
    else
        [[ ! -s $work/stderr ]] || fail "--at $at, saved $mtime: stderr says $(cat "$work/stderr")"
    fi
done

# The journal's last record cut off by a power cut: the keys before it are
# exported, and stderr and the page say that the journal is damaged.
touch -d "@$saved" "$race/lapo.dat"
size=$(stat -c %s "$race/lapo.jrn")
truncate -s $((size - 5)) "$race/lapo.jrn"
got=$(summary --at 1797760900)
[[ $got == "status 0"$'\n'"2026-12-20T11:01:40+01:00 4 1:318 2:305 3:None 4:333 5:351 6:None torn" ]] ||
    fail "torn journal: got $got ($(cat "$work/stderr"))"
grep -q 'pozor: zaznam klaves lapo.jrn je na konci poskozeny, prehrano 6 klaves' "$work/stderr" ||
    fail "torn journal: stderr does not say so: $(cat "$work/stderr")"
(cd "$race" && "$lapo_export" --at 1797760900 --html - 2>/dev/null) >"$work/page.html"
grep -q 'Pozor: záznam kláves je na konci poškozený' "$work/page.html" ||
    fail "torn journal: the page does not say so"
# A whole journal's page has no such note.
(cd "$work/races/one_lap" && "$lapo_export" --at 1797760900 --html - 2>/dev/null) >"$work/page.html"
! grep -q 'záznam kláves' "$work/page.html" || fail "whole journal: the page says it is damaged"

((failures == 0)) || exit 1
echo "PASS: --at cuts the journal at its moment, a later save is said and exported as saved, a torn journal is said on stderr and on the page"
