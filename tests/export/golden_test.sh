#!/usr/bin/env bash
# lapo-export against golden files: races driven through the real main loop
# on the in-memory machine (make_fixtures), exported at a fixed time and
# compared with tests/export/golden/<case>/lapo.{csv,html,json}. Then the
# snapshots it must refuse, the outputs it cannot write, and the journals it
# must leave alone.
# Usage: golden_test.sh LAPO_EXPORT SOURCE_DIR [MAKE_FIXTURES]
# LAPO_UPDATE_GOLDEN=1 rewrites the golden files from this run.
set -u

lapo_export=$(realpath "$1")
golden=$2/tests/export/golden
fixtures=${3:-$(dirname "$lapo_export")/lapo_export_fixtures}
# 2026-12-20 10:10:00 UTC: ten minutes after the races' clock began.
at=1797761400

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir "$work/races"
"$fixtures" "$work/races" || { echo "FAIL: $fixtures did not write the races"; exit 1; }
# The outputs name when a snapshot was saved: its modification time, which
# is fixed here, as if every race had been saved a minute before the export.
find "$work/races" -name '*.dat' -exec touch -d "@$((at - 60))" {} +

# export FOLDER ARGS...: lapo-export run inside the race folder, so that the
# snapshot is named as an operator would name it.
export_in() {
    local folder=$1
    shift
    (cd "$folder" && TZ=Europe/Prague timeout 10 "$lapo_export" --at "$at" "$@")
}

# Every entry of a folder with its checksum, hidden ones included; a link
# with where it points.
folder_state() {
    (cd "$1" && shopt -s dotglob nullglob && for f in *; do
        if [[ -L $f ]]; then echo "$f -> $(readlink "$f")"; else echo "$f $(cksum <"$f")"; fi
    done)
}

# case, snapshot named, outputs compared. The text's layouts: the start list,
# one lap, laps beside the row (two), laps folded below it (three to five),
# one category or several, a lap being measured, the final results.
cases=(
    "no_laps lapo.dat csv html json text"
    "one_lap lapo.dat csv html json text"
    "five_laps_ties lapo.dat csv html json text"
    "missed_laps lapo.dat csv html json text"
    "cp852_name lapo.dat csv html json text"
    "mid_lap_journal lapo.dat csv html json text"
    "archive lapo001.dat csv html json text"
    "single_category lapo.dat html text"
)
# The file of each output in the golden folders (lapo.txt is lapo's help).
output_name() { [[ $1 == text ]] && echo vysledky.txt || echo "lapo.$1"; }

for entry in "${cases[@]}"; do
    read -r name snapshot kinds <<<"$entry"
    race=$work/races/$name
    out=$work/out/$name
    mkdir -p "$out"
    before=$(folder_state "$race")
    if ! export_in "$race" --csv "$out/lapo.csv" --html "$out/lapo.html" --json "$out/lapo.json" \
        --text "$out/vysledky.txt" "$snapshot" 2>"$out/stderr"; then
        fail "$name: lapo-export failed: $(cat "$out/stderr")"
        continue
    fi
    # Riders without a finish and without a jury's decision are named;
    # nothing else is said.
    grep -v '^lapo-export: bez rozhodnuti: [0-9, ]* - zapiste je do lapo.jury$' "$out/stderr" \
        >"$out/other" && fail "$name: unexpected messages: $(cat "$out/other")"
    [[ "$(folder_state "$race")" == "$before" ]] || fail "$name: the race folder was changed"
    if [[ -x /usr/bin/python3 ]] && ! /usr/bin/python3 -m json.tool "$out/lapo.json" >/dev/null; then
        fail "$name: lapo.json is not valid JSON"
    fi
    # Paper and terminals: never wider than 100 columns.
    wide=$(LC_ALL=C.UTF-8 wc -L <"$out/vysledky.txt")
    ((wide <= 100)) || fail "$name: the text is $wide columns wide"
    for kind in $kinds; do
        file=$(output_name "$kind")
        if [[ ${LAPO_UPDATE_GOLDEN:-} == 1 ]]; then
            mkdir -p "$golden/$name"
            cp "$out/$file" "$golden/$name/$file"
        elif ! diff -u "$golden/$name/$file" "$out/$file"; then
            fail "$name: $file differs from the golden file"
        fi
    done
done

# The archive's report, as lapo itself printed it, and the CSV agree on
# every rider's lap and total times with their PK and PC.
tenths_awk='function tenths(t,  p, n, i, v) { n = split(t, p, ":"); v = 0
    for (i = 1; i <= n; ++i) v = v * 60 + p[i]; return int(v * 10 + 0.5) }'
report_rows=$(iconv -f CP852 -t UTF-8 "$work/races/archive/lapo001.rep" | tr -d '\r' |
    awk "$tenths_awk"' match($0, /^ *[0-9]+\. \[ *[0-9]+\]/) {
        head = substr($0, RSTART, RLENGTH); gsub(/.*\[ */, "", head); sub(/\]/, "", head)
        row = head
        for (i = NF - 8; i <= NF; i += 3) row = row " " tenths($i) " " $(i + 1) " " $(i + 2)
        print row }' | sort -n)
csv_rows=$(tail -n +2 "$work/out/archive/lapo.csv" | tr -d '\r' |
    awk -F, "$tenths_awk"' function placing(place, tied) { return place (tied == 1 ? "=" : "") }
        { row = $1
          for (b = 6; b <= 18; b += 6)
              row = row " " tenths($b) " " placing($(b + 2), $(b + 3)) " " placing($(b + 4), $(b + 5))
          print row }' |
    sort -n)
[[ $(wc -l <<<"$report_rows") == 6 && "$report_rows" == "$csv_rows" ]] ||
    fail "archive: times and placings differ from lapo001.rep:
$report_rows
---
$csv_rows"

# A refused snapshot or an unwritable output: the exit status, a message on
# stderr, and the outputs that were there before left as they were.
outputs=$work/outputs
mkdir "$outputs"
for kind in csv html json; do echo "earlier $kind" >"$outputs/lapo.$kind"; done
outputs_before=$(folder_state "$outputs")

# expect_refusal FOLDER STATUS MESSAGE ARGS...
expect_refusal() {
    local folder=$1 status=$2 message=$3
    shift 3
    local got=0 why
    why="$(basename "$folder") $*"
    export_in "$folder" --csv "$outputs/lapo.csv" --html "$outputs/lapo.html" \
        --json "$outputs/lapo.json" "$@" 2>"$work/stderr" >/dev/null || got=$?
    [[ $got == "$status" ]] || fail "$why: exit status $got, not $status"
    grep -qF -- "$message" "$work/stderr" || fail "$why: no \"$message\" in: $(cat "$work/stderr")"
    [[ "$(folder_state "$outputs")" == "$outputs_before" ]] || fail "$why: earlier outputs changed"
}

good=$work/races/one_lap/lapo.dat
# name, how the copy of a good lapo.dat is damaged, the message
damages=(
    "short|truncate -s 10683|je ulozeno malo dat (10683 bajtu, snimek ma 10684)"
    "long|truncate -s 10685|je ulozeno vice dat"
    "empty|truncate -s 0|je ulozeno malo dat (0 bajtu"
    "header|put 0 l|nesouhlasi hlavicka"
    "version|put 9 7|nesouhlasi hlavicka"
    "participants|put 10656 \\xc8\\x00|ulozena data jsou poskozena"
    "laps|put 748 \\x06\\x00|ulozena data jsou poskozena"
    "finishes|put 738 \\x65\\x00|ulozena data jsou poskozena"
)
put() { printf '%b' "$2" | dd of="$3" bs=1 seek="$1" conv=notrunc status=none; }
for entry in "${damages[@]}"; do
    IFS='|' read -r name damage message <<<"$entry"
    folder=$work/damaged_$name
    mkdir "$folder"
    cp "$good" "$work/races/one_lap/lapo.sls" "$folder/"
    $damage "$folder/lapo.dat"
    before=$(folder_state "$folder")
    expect_refusal "$folder" 2 "lapo.dat: $message"
    # lapo would put a damaged lapo.dat aside; the export leaves it.
    [[ "$(folder_state "$folder")" == "$before" ]] || fail "damaged $name: the race folder changed"
done

mkdir "$work/empty_folder"
expect_refusal "$work/empty_folder" 2 "lapo.dat: snimek nejde otevrit"
expect_refusal "$work/empty_folder" 2 "lapo003.dat: snimek nejde otevrit" lapo003.dat

mkdir "$work/fifo"
mkfifo "$work/fifo/lapo.dat"
started=$SECONDS
expect_refusal "$work/fifo" 2 "lapo.dat: snimek nejde otevrit"
((SECONDS - started < 5)) || fail "a FIFO as the snapshot kept the export waiting"

# Outputs into a folder that is not there: status 3, nothing left behind.
race=$work/races/one_lap
before=$(folder_state "$race")
got=0
export_in "$race" --csv "$work/nowhere/lapo.csv" --html "$work/nowhere/lapo.html" \
    --json "$work/nowhere/lapo.json" 2>"$work/stderr" || got=$?
[[ $got == 3 ]] || fail "missing output folder: exit status $got, not 3"
for kind in csv html json; do
    grep -qF "$work/nowhere/lapo.$kind: nejde vytvorit" "$work/stderr" ||
        fail "missing output folder: no message for lapo.$kind in: $(cat "$work/stderr")"
done
[[ ! -e $work/nowhere && "$(folder_state "$race")" == "$before" ]] ||
    fail "missing output folder: files were left behind"

# An archive named beside a journal is read as it is: the finishes after
# the save, which lapo.jrn holds, are not in it.
mid=$work/races/mid_lap_journal
cp "$mid/lapo.dat" "$mid/lapo009.dat"
export_in "$mid" --csv - lapo009.dat >"$work/archive.csv" 2>"$work/stderr" ||
    fail "archive beside a journal: lapo-export failed: $(cat "$work/stderr")"
export_in "$mid" --json - lapo009.dat >"$work/archive.json" 2>/dev/null
grep -q '"journal_replayed": false' "$work/archive.json" ||
    fail "archive beside a journal: the journal was replayed"
# Lap 2 as saved: riders 2 and 1 in, 4 and 5 still out.
expected='1,0:00:29.8,2,2
2,0:00:26.5,1,1
3,,,
4,,,
5,,,
6,,,'
[[ "$(tail -n +2 "$work/archive.csv" | tr -d '\r' | cut -d, -f1,12,14,16)" == "$expected" ]] ||
    fail "archive beside a journal: lap 2 is not as saved:
$(cat "$work/archive.csv")"
rm "$mid/lapo009.dat"

# A journal of another lapo.dat is not replayed: the export is that of the
# snapshot alone, and the journal stays where it is.
foreign=$work/foreign
mkdir "$foreign"
cp "$work/races/one_lap/lapo.dat" "$work/races/one_lap/lapo.sls" "$mid/lapo.jrn" "$foreign/"
before=$(folder_state "$foreign")
export_in "$foreign" --csv - --json "$work/foreign.json" >"$work/foreign.csv" 2>"$work/stderr" ||
    fail "foreign journal: lapo-export failed: $(cat "$work/stderr")"
diff -u "$golden/one_lap/lapo.csv" "$work/foreign.csv" ||
    fail "foreign journal: the export is not that of lapo.dat alone"
grep -q '"journal_replayed": false' "$work/foreign.json" ||
    fail "foreign journal: the journal was replayed"
[[ "$(folder_state "$foreign")" == "$before" ]] || fail "foreign journal: the folder was changed"
grep -qF "lapo.jrn nepatri k tomuto snimku" "$work/stderr" ||
    fail "foreign journal: not named on the standard error: $(cat "$work/stderr")"

# Wrong use: status 1, a message, and nothing written anywhere.
# arguments|message
misuses=(
    "--bogus|neznama volba --bogus"
    "--csv|--csv potrebuje jmeno souboru"
    "--csv=|--csv potrebuje jmeno souboru"
    "--csv - --json -|jen jeden vystup"
    "--watch --csv -|--watch zapisuje soubory"
    "--csv x.csv --html x.csv|dva vystupy do jednoho souboru x.csv"
    "--at soon|--at potrebuje pocet sekund"
    "--at|--at potrebuje pocet sekund"
    "--at=|--at potrebuje pocet sekund"
    "--csv --json x.json|--csv potrebuje jmeno souboru, ne \"--json\""
    "--html -x.html|--html potrebuje jmeno souboru"
    "--help=1|volba --help nebere hodnotu"
    "--bogus=1|neznama volba --bogus"
    "-x|neznama volba -x"
    "--watch=1|volba --watch nebere hodnotu"
    "lapo.dat lapo001.dat|jen jeden snimek"
    "--xlsx|--xlsx potrebuje jmeno souboru"
    "--iof-results --xlsx x.xlsx|--iof-results potrebuje jmeno souboru, ne \"--xlsx\""
    "--iof x.xml|volba --iof je nejednoznacna: --iof-results, --iof-startlist"
    "--xlsx x.xml --iof-startlist x.xml|dva vystupy do jednoho souboru x.xml"
    "--xlsx - --iof-results -|jen jeden vystup"
    "--iof-startlist lapo.sls|vystup lapo.sls ma jmeno souboru zavodu"
    "--csv lapo.ent|vystup lapo.ent ma jmeno souboru zavodu"
    "--json lapo.jury|vystup lapo.jury ma jmeno souboru zavodu"
    "--zero 24:00 --iof-startlist x.xml|--zero potrebuje cas HH:MM nebo HH:MM:SS, ne \"24:00\""
    "--zero|--zero potrebuje cas HH:MM"
    "--iof-laps=1|volba --iof-laps nebere hodnotu"
)
for entry in "${misuses[@]}"; do
    IFS='|' read -r arguments message <<<"$entry"
    before=$(folder_state "$race")
    got=0
    # shellcheck disable=SC2086 # the arguments are split on purpose
    export_in "$race" $arguments >/dev/null 2>"$work/stderr" || got=$?
    [[ $got == 1 ]] || fail "lapo-export $arguments: exit status $got, not 1"
    grep -qF -- "$message" "$work/stderr" ||
        fail "lapo-export $arguments: no \"$message\" in: $(cat "$work/stderr")"
    [[ "$(folder_state "$race")" == "$before" ]] || fail "lapo-export $arguments: files written"
done

# Faults once met in use, each a case that must hold now.
# A replaced output keeps its mode and group, so a web server reading by its
# group is not locked out.
replaced_output_keeps_mode() {
    local out=$work/kept/lapo.html group
    mkdir -p "$work/kept"
    echo old >"$out"
    chmod 0640 "$out"
    # Root may give any group; anyone else one of their own.
    group=$( ((EUID == 0)) && echo 4242 || id -G | tr ' ' '\n' | tail -n 1)
    chgrp "$group" "$out" 2>/dev/null || group=$(stat -c %g "$out")
    export_in "$race" --html "$out" 2>"$work/stderr" || return 1
    [[ "$(stat -c '%a %g' "$out")" == "640 $group" ]] ||
        { echo "mode and group after the export: $(stat -c '%a %g' "$out")"; return 1; }
    cmp -s "$out" "$golden/one_lap/lapo.html" || { echo "the page was not written"; return 1; }
}
# A reader that has gone (a pipe closed at its far end): a failed write with
# its message and status 3, not death by SIGPIPE.
reader_quits_early() {
    local got
    got=$(cd "$race" && TZ=Europe/Prague /usr/bin/python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
p = subprocess.run(sys.argv[1:], stdout=w, stderr=subprocess.PIPE)
print(p.returncode, p.stderr.decode().strip())' "$lapo_export" --at "$at" --csv -)
    [[ $got == "3 lapo-export: standardni vystup: "* ]] || { echo "got: $got"; return 1; }
}
# --watch waiting for a race not there yet ends at once on SIGTERM.
sigterm_while_waiting() {
    local empty=$work/waiting t0 took pid
    mkdir -p "$empty"
    (cd "$empty" && exec "$lapo_export" --watch 2>"$work/waiting.err") &
    pid=$!
    for _ in $(seq 100); do grep -q sleduji "$work/waiting.err" && break; sleep 0.05; done
    t0=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid" || { echo "status $?"; return 1; }
    took=$((($(date +%s%N) - t0) / 1000000))
    ((took < 1000)) || { echo "ended $took ms after SIGTERM"; return 1; }
}
# BEL and ESC in a name reach no spreadsheet or terminal raw.
control_bytes_in_a_name() {
    local folder=$work/control
    rm -rf "$folder"
    cp -r "$mid" "$folder"
    sed -i 's/Adam Alfa/Adam \x07Al\x1bfa/' "$folder/lapo.sls"
    export_in "$folder" --csv - >"$work/control.csv" 2>"$work/stderr" || return 1
    grep -q "Adam .Al.fa" "$work/control.csv" || { echo "no row of the name"; return 1; }
    ! LC_ALL=C grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]' "$work/control.csv" ||
        { echo "a control byte in the CSV"; return 1; }
}
for fault in replaced_output_keeps_mode reader_quits_early sigterm_while_waiting \
    control_bytes_in_a_name; do
    why=$($fault) || fail "$fault: $why"
done

# lapo merges an edited start list at every start, and the export's replay
# does too: a name changed in lapo.sls shows. A list that cannot be read
# costs no finish: the journal is replayed over the race it holds.
edited=$work/edited
# edit|the CSV expected, from the golden one|a message expected on stderr
edits=(
    "s/Adam Alfa/Renamed Rider/|s/Adam Alfa/Renamed Rider/|"
    "s/^1 \"/1 x \"/||jmena a starty jsou ze zaznamu klaves"
)
for entry in "${edits[@]}"; do
    IFS='|' read -r edit expected message <<<"$entry"
    rm -rf "$edited"
    cp -rp "$mid" "$edited"
    sed -i "$edit" "$edited/lapo.sls"
    cmp -s "$mid/lapo.sls" "$edited/lapo.sls" && fail "start list edit $edit changed nothing"
    export_in "$edited" --csv - >"$work/edited.csv" 2>"$work/stderr" ||
        fail "start list edited ($edit): lapo-export failed: $(cat "$work/stderr")"
    if [[ -n $expected ]]; then
        sed "$expected" "$golden/mid_lap_journal/lapo.csv" >"$work/expected.csv"
    else
        cp "$golden/mid_lap_journal/lapo.csv" "$work/expected.csv"
    fi
    diff -u "$work/expected.csv" "$work/edited.csv" || fail "start list edited ($edit): export differs"
    if [[ -n $message ]]; then
        grep -qF "$message" "$work/stderr" || fail "start list edited ($edit): no warning"
    else
        [[ ! -s $work/stderr ]] || fail "start list edited ($edit): $(cat "$work/stderr")"
    fi
done

# Outputs that are not plain files: a link is followed and stays a link, a
# FIFO is written as it is, a folder is refused; a link to a race file is
# wrong use.
links=$work/links
mkdir -p "$links/www" "$links/real"
echo old >"$links/real/index.html"
ln -s ../real/index.html "$links/www/index.html"
ln -s ../real/new.json "$links/www/new.json"
mkfifo "$links/pipe.csv"
(head -c 6 "$links/pipe.csv" >"$links/from_pipe") &
reader=$!
export_in "$race" --html "$links/www/index.html" --json "$links/www/new.json" \
    --csv "$links/pipe.csv" 2>"$work/stderr" || fail "outputs through links: $(cat "$work/stderr")"
wait "$reader"
[[ -L $links/www/index.html && -L $links/www/new.json ]] || fail "an output link was replaced"
diff -u "$golden/one_lap/lapo.html" "$links/real/index.html" || fail "the linked page is not new"
diff -u "$golden/one_lap/lapo.json" "$links/real/new.json" || fail "the dangling link's file"
[[ -p $links/pipe.csv && "$(cat "$links/from_pipe")" == "cislo," ]] ||
    fail "the FIFO output was replaced or not written"
mkdir "$links/folder.csv"
got=0
export_in "$race" --csv "$links/folder.csv" 2>"$work/stderr" || got=$?
[[ $got == 3 ]] && grep -qF "folder.csv: je to slozka, ne soubor" "$work/stderr" ||
    fail "a folder as output: status $got, $(cat "$work/stderr")"

# A link, a second name and a read-only file as the output, as lapo-import
# meets them too: a link is followed to its file, which is replaced in its
# own folder, and stays a link; a second name keeps what it held; a
# read-only file is refused (status 3) and stays as it was.
# setup beside www/ and real/page (which holds "old"), www/out the output|
# status|the name that holds the new output|a name that still holds "old"|message
output_kinds=(
    "ln -s ../real/page www/out|0|real/page||"
    "ln -s ../real/page www/step && ln -s step www/out|0|real/page||"
    "ln -s ../real/new www/out|0|real/new|real/page|"
    "ln real/page www/out|0|www/out|real/page|"
    "cp real/page www/out && chmod 444 www/out|3||www/out|www/out: nejde zapsat: soubor je jen pro cteni"
    "chmod 444 real/page && ln -s ../real/page www/out|3||real/page|www/out: nejde zapsat: soubor je jen pro cteni"
)
for entry in "${output_kinds[@]}"; do
    IFS='|' read -r setup status new old message <<<"$entry"
    base=$work/output_kinds
    rm -rf "$base"
    mkdir -p "$base/www" "$base/real"
    echo old >"$base/real/page"
    (cd "$base" && eval "$setup") || fail "output $setup: the setup failed"
    link_before=$(readlink "$base/www/out")
    got=0
    export_in "$race" --json "$base/www/out" 2>"$work/stderr" || got=$?
    why="output after $setup"
    [[ $got == "$status" ]] || fail "$why: exit status $got, not $status: $(cat "$work/stderr")"
    [[ -z $new ]] || cmp -s "$base/$new" "$golden/one_lap/lapo.json" || fail "$why: $new is not new"
    [[ -z $old ]] || [[ "$(cat "$base/$old")" == old ]] || fail "$why: $old was changed"
    [[ -z $message ]] || grep -qF "$base/$message" "$work/stderr" ||
        fail "$why: no \"$message\" in: $(cat "$work/stderr")"
    [[ "$(readlink "$base/www/out")" == "$link_before" ]] || fail "$why: the link was replaced"
    leftovers=$(cd "$base" && find . -name '.*' ! -name .)
    [[ -z $leftovers ]] || fail "$why: left behind: $leftovers"
done

# Every file lapo writes or keeps is refused as an output: by its name in any
# folder, through a link, and under a second name (a hard link). The export
# runs in race/, beside www/; each case starts from fresh folders.
named="ma jmeno souboru zavodu"
behind="by prepsal soubor zavodu"
# setup in the folder holding race/ and www/|output|status|message
race_outputs=(
    "|lapo.sls|1|$named"
    "|./lapo.dat|1|$named"
    "|lapo001.rep|1|$named"
    "|lapo.txt|1|$named"
    "|../www/lapo.dat|1|$named"
    "|../www/lapo.dat.new|1|$named"
    "|../www/lapo.jrn|1|$named"
    "|../www/lapo.jrn.new|1|$named"
    "|../www/lapo.sls|1|$named"
    "|../www/lapo.txt|1|$named"
    "|../www/lapo.lck|1|$named"
    "|../www/lapo.rep.new|1|$named"
    "|../www/lapo.arc.new|1|$named"
    "|../www/lapo001.dat|1|$named"
    "|../www/lapo042.rep|1|$named"
    "|../www/lapo999.bad|1|$named"
    "|../www/lapo007.jrn.bad|1|$named"
    "ln -s ../race/lapo.dat www/r.json|../www/r.json|1|$behind"
    "ln -s ../race/lapo001.rep www/r.json|../www/r.json|1|$behind"
    "ln -s \"\$PWD/race/lapo.sls\" www/r.json|../www/r.json|1|$behind"
    "ln -s ../race/lapo003.rep www/r.json|../www/r.json|1|$behind"
    "ln -s ../race/lapo001.rep www/a && ln -s a www/r.json|../www/r.json|1|$behind"
    "ln -s ../www/lapo.jrn.new www/r.json|../www/r.json|1|$behind"
    "ln race/lapo001.rep www/r.json|../www/r.json|1|$behind"
    "ln race/lapo.sls www/r.json|../www/r.json|1|$behind"
    "ln race/lapo002.jrn.bad race/r.json|r.json|1|$behind"
    "echo kept >www/lapo005.dat && ln www/lapo005.dat www/r.json|../www/r.json|1|$behind"
    "|../www/lapo.csv|0|"
    "|../www/lapo1.dat|0|"
    "|../www/lapo0001.rep|0|"
    "|../www/lapo001.jrn|0|"
    "|../www/lapoabc.bad|0|"
    "echo page >www/other.html && ln www/other.html www/r.json|../www/r.json|0|"
    "ln -s ../race www/site|../www/site/r.json|0|"
)
for entry in "${race_outputs[@]}"; do
    IFS='|' read -r setup output status message <<<"$entry"
    base=$work/race_outputs
    rm -rf "$base"
    mkdir -p "$base/www"
    cp -r "$race" "$base/race"
    for kept in lapo001.rep lapo002.jrn.bad lapo.txt; do echo "kept $kept" >"$base/race/$kept"; done
    (cd "$base" && eval "$setup") || fail "race output $output: setup $setup failed"
    before=$(cd "$base" && folder_state race && folder_state www)
    got=0
    export_in "$base/race" --json "$output" >/dev/null 2>"$work/stderr" || got=$?
    why="--json $output${setup:+ after $setup}"
    [[ $got == "$status" ]] || fail "$why: exit status $got, not $status: $(cat "$work/stderr")"
    [[ -z $message ]] || grep -qF -- "$message" "$work/stderr" ||
        fail "$why: no \"$message\" in: $(cat "$work/stderr")"
    if [[ $status == 1 ]]; then
        [[ "$(cd "$base" && folder_state race && folder_state www)" == "$before" ]] ||
            fail "$why: files written"
    fi
done

# --csv=FILE is --csv FILE; a race folder names its lapo.dat.
export_in "$work" --csv="$work/eq.csv" races/one_lap 2>"$work/stderr" ||
    fail "--csv=FILE with a race folder: lapo-export failed: $(cat "$work/stderr")"
diff -u "$golden/one_lap/lapo.csv" "$work/eq.csv" || fail "--csv=FILE with a race folder differs"

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "PASS"
