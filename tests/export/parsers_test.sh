#!/usr/bin/env bash
# The exports of a live race read back by the parsers their users have: a
# two-category race timed at the keyboard of the real lapo in tmux (lap 1
# stopped with a tie and two riders without a time, lap 2 running with two
# finishes and one without a number), exported by lapo-export while lapo
# still runs, then the CSV through Python's csv module, the JSON through
# json and the schema in docs/export-schema.json, and the HTML page laid out
# by headless Chromium: screenshots, the DOM measured by a probe script at
# 375, 768, 1280 and 1920 px, axe-core's accessibility rules, and a print to
# PDF on A4 read back by pdftotext. Then the same for the final page of a
# whole field of 100 riders over five laps, and the print of a club race of
# 12 riders (with and without its charts) and of a start list, and that
# race's charts measured on a phone.
# Usage: parsers_test.sh <lapo binary> <source dir>
# Exit 77 (skipped) when Chromium is not installed.
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?path to the source dir}")
export_tool=$(dirname "$lapo")/lapo-export
here=$(cd "$(dirname "$0")" && pwd)
check="/usr/bin/python3 $here/parsers/race_check.py"

browser=$(command -v chromium || command -v chromium-browser) || {
    echo "SKIPPED: chromium is not installed (scripts/setup --tests installs it)"
    exit 77
}
[[ -x $export_tool ]] || { echo "FAIL: no lapo-export beside $lapo"; exit 1; }

source "$source_dir/tests/e2e/lib.sh"
source "$source_dir/tests/e2e/driver.sh"
# The export is taken at a moment of the machine's clock after lap 2 started,
# so lapo keeps the machine's clock here.
unset LAPO_TEST_CLOCK

screens=$PWD/export-screens
rm -rf "$screens"
mkdir -p "$screens"
dir=$work/race
mkdir -p "$dir"
$check startlist "$dir/lapo.sls" || exit 1

# --- Lap 1: 1, 2, 11, 12 (inserted behind 11 with its time), 3 and 13; 4 and
# 14 get no time.
start_server xterm-256color
lapo_open race "$dir"
wait_message race "Novy zavod ! Celkovy pocet ucastniku: 8" || fail race "start list not taken"
press race "!!! ZAVOD ODSTARTOVAN !!!" F9
wait_line_starts race 2 "  c. Cas_v_cili  [xx]" || fail race "F9 did not open the finish view"
wait_clock_past race 72 || fail race "race clock did not reach 0:07.2"
for row in 1 2 3 4 5; do
    record_finish race "$row"
done
type_numbers race 1 2 11
keys race Up
press race "Opravdu chcete vlozit novy dojezd za 3. zaznamenany cas ?" C-IC
press race "Vlozen novy dojezd !" A
type_numbers race 12 3 13
wait_line_has race 8 "[13]" || fail race "number 13 not taken"
finish_rows race 6 >"$work/lap1" || fail race "a finish of lap 1 lost its time"
# Two riders are still out: the question says so.
keys race F9
wait_message race "Opravdu chcete ukoncit mereni ? 2 ucastniku jeste nedojelo do cile !" ||
    fail race "F9 did not ask about the two riders without a finish"
press race "ZAVOD UKONCEN !" A

# --- Lap 2: 2 and 1 finish, a third finish without a number; exported as of
# 4.3..5.9 s into the lap, when 3 and 4 ride and 11..14 are still to start.
# On lapo's clock, which runs ahead of the machine's by the jumps so far.
before=$(($(date +%s%3N) + clock_shift_ms))
press race "!!! KOLO #2 ODSTARTOVANO !!!" F9
after=$(($(date +%s%3N) + clock_shift_ms))
wait_line_starts race 2 "  c. Cas_v_cili  [xx]" || fail race "lap 2 did not open the finish view"
wait_clock_past race 22 || fail race "race clock did not reach 0:02.2"
for row in 1 2 3; do
    record_finish race "$row"
done
type_numbers race 2 1
wait_line_has race 4 "[ 1]" || fail race "number 1 not taken"
finish_rows race 3 >"$work/lap2" || fail race "a finish of lap 2 lost its time"
# The lap started between before and after; the JSON's own elapsed time is
# checked against the window.
at=$(((after + 4300 + 999) / 1000))

(cd "$dir" && TZ=Europe/Prague "$export_tool" --at "$at") >"$work/export.out" 2>&1
status=$?
[[ $status == 0 ]] || { cat "$work/export.out"; echo "FAIL: lapo-export ended with $status"; exit 1; }
for name in lapo.csv lapo.json lapo.html; do
    cp "$dir/$name" "$screens/"
done

# --- CSV and JSON.
$check outputs "$dir" "$work/lap1" "$work/lap2" "$source_dir/docs/export-schema.json" || exit 1

# --- The page in the browser. Each run has a profile of its own, so runs
# beside another Chromium do not share one. A headless window is never
# narrower than 500 px; a kiosk window on a screen of the size wanted gives
# the page a viewport of exactly that size.
page=$dir/lapo.html
! grep -qi "<script" "$page" || { echo "FAIL: the page carries a script"; exit 1; }
run_browser() {
    local profile
    profile=$(mktemp -d "$work/profile.XXXX")
    timeout 60 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
        --user-data-dir="$profile" "$@" 2>>"$screens/chromium.log"
}
in_window() {
    local width=${1%x*} height=${1#*x}
    shift
    run_browser --screen-info="{${width}x${height}}" --kiosk --window-size="$width,$height" "$@"
}
probed=$dir/probed.html
$check inject "$page" "$here/parsers/layout_probe.js" "$probed" || exit 1
for size in 375x800 768x1000 1280x900 1920x1080; do
    in_window "$size" --screenshot="$screens/lapo-${size%x*}.png" "file://$page" >/dev/null
    [[ -s $screens/lapo-${size%x*}.png ]] || { echo "FAIL: no screenshot at $size"; exit 1; }
    in_window "$size" --virtual-time-budget=3000 --dump-dom "file://$probed" >"$screens/dom-${size%x*}.html"
    $check dom "$screens/dom-${size%x*}.html" "${size%x*}" || exit 1
done

# axe-core, run in the laid-out page, at a phone's width and a desktop's.
axe=$("$source_dir/scripts/fetch-axe") || { echo "FAIL: axe-core could not be installed"; exit 1; }
axe_probe=$work/axe_probe.js
cat "$axe" "$here/parsers/axe_probe.js" >"$axe_probe"
# check_axe PAGE NAME: no violation at 375 and at 1280 px.
check_axe() {
    $check inject "$1" "$axe_probe" "$work/axe-$2.html" || return 1
    for size in 375x800 1280x900; do
        in_window "$size" --virtual-time-budget=30000 --dump-dom "file://$work/axe-$2.html" \
            >"$screens/axe-$2-${size%x*}.html"
        $check axe "$screens/axe-$2-${size%x*}.html" "$2 at ${size%x*} px" || return 1
    done
}
check_axe "$page" live || exit 1

run_browser --no-pdf-header-footer --print-to-pdf="$screens/lapo.pdf" "file://$page" >/dev/null
pages=$($check pdf "$screens/lapo.pdf" "$dir/lapo.json") || { echo "$pages"; exit 1; }

# --- The final page of a whole field: 100 riders in four categories over
# five laps, ended with F10, made on the in-memory machine.
fixtures=$(dirname "$lapo")/lapo_export_fixtures
[[ -x $fixtures ]] || { echo "FAIL: no lapo_export_fixtures beside $lapo"; exit 1; }
mkdir -p "$work/fixtures"
"$fixtures" "$work/fixtures" || { echo "FAIL: the fixtures were not made"; exit 1; }
field=$work/fixtures/hundred_riders
final=$screens/final.html
(cd "$field" && TZ=Europe/Prague "$export_tool" --html "$final" --json "$screens/final.json" \
    lapo001.dat) || { echo "FAIL: lapo-export of the whole field"; exit 1; }
$check inject "$final" "$here/parsers/layout_probe.js" "$work/final-probed.html" || exit 1
for size in 375x800 768x1000 1280x900 1920x1080; do
    in_window "$size" --screenshot="$screens/final-${size%x*}.png" "file://$final" >/dev/null
    in_window "$size" --virtual-time-budget=3000 --dump-dom "file://$work/final-probed.html" \
        >"$screens/final-dom-${size%x*}.html"
    $check final "$screens/final-dom-${size%x*}.html" "${size%x*}" "$screens/final.json" || exit 1
done
check_axe "$final" final || exit 1
# On paper the categories run on from the overall table, without the charts.
run_browser --no-pdf-header-footer --print-to-pdf="$screens/final.pdf" "file://$final" >/dev/null
final_pages=$($check pdf "$screens/final.pdf" "$screens/final.json" 7) || { echo "$final_pages"; exit 1; }

# --- Print of a club race of 12 riders and of a start list: a page each.
# print_fixture CASE SNAPSHOT MAX_PAGES [-checked]: the page of a fixture
# printed, with the charts when asked (the reader's tick in the page).
print_fixture() {
    local mark=${4:-}
    local html=$screens/$1$mark.html
    (cd "$work/fixtures/$1" && TZ=Europe/Prague "$export_tool" --html "$html" \
        --json "$screens/$1.json" "$2" 2>/dev/null) || { echo "FAIL: lapo-export of $1"; return 1; }
    [[ -z $mark ]] || sed -i 's/id="tisk-grafu"/& checked/' "$html"
    run_browser --no-pdf-header-footer --print-to-pdf="$screens/$1$mark.pdf" "file://$html" >/dev/null
    $check pdf "$screens/$1$mark.pdf" "$screens/$1.json" "$3"
}
club_pages=$(print_fixture twelve_riders lapo001.dat 1) || { echo "$club_pages"; exit 1; }
# Its charts on a phone: a lap of over an hour and two riders tied throughout.
$check inject "$screens/twelve_riders.html" "$here/parsers/layout_probe.js" "$work/club-probed.html" ||
    exit 1
in_window 375x800 --virtual-time-budget=3000 --dump-dom "file://$work/club-probed.html" \
    >"$screens/club-dom-375.html"
chart_text=$($check chart "$screens/club-dom-375.html" 375) || { echo "$chart_text"; exit 1; }
list_pages=$(print_fixture no_laps lapo.dat 1) || { echo "$list_pages"; exit 1; }
! pdftotext "$screens/no_laps.pdf" - | grep -q "Časy kol" ||
    { echo "FAIL: the start list prints the charts' empty part"; exit 1; }
charts_pages=$(print_fixture twelve_riders lapo001.dat 2 -checked) || { echo "$charts_pages"; exit 1; }
pdftotext "$screens/twelve_riders-checked.pdf" - | grep -q "Časy kol" ||
    { echo "FAIL: the charts asked for are not printed"; exit 1; }

echo "Screenshots, DOM dumps and the PDFs: $screens"
echo "PASS: exports of a live race: CSV and JSON parsed and checked against the screen, the JSON schema, the page laid out at 375, 768, 1280 and 1920 px, no axe violation, printed on $pages A4 pages; the final page of 100 riders over 5 laps laid out, checked by axe and printed on $final_pages pages; a race of 12 riders printed on $club_pages (on $charts_pages with the charts), a start list on $list_pages; the charts' text at 375 px is $chart_text px"
