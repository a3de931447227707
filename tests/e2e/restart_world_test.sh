#!/usr/bin/env bash
# SIGKILL without a save, and the next start finds the terminal, the start
# list or the help text changed since the keys were pressed: the race comes
# back exactly as it was at the last key. The terminal is shorter at the restart (Ins files the rider a 50-line
# page had under the cursor); a rider is added to lapo.sls between the runs
# (the finishes keep their riders, the new rider is on the list after); the
# help text lapo.txt is there while timing and gone at the restart, and the
# other way round; lapo-import --force writes a new list during the lap and
# the lap is stopped (it stays stopped, with its results). lapo-export, which
# replays the journal without any help text, shows the lap of a race that
# looked at its help before F9. Each case runs in a folder and tmux session
# of its own, all at once, and each says how it failed.
# Usage: restart_world_test.sh <lapo binary> <source dir>
set -u
built=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?path to the source dir}")
exporter=$(dirname "$built")/lapo-export
importer=$(dirname "$built")/lapo-import
for program in "$exporter" "$importer"; do
    [[ -x $program ]] || {
        echo "FAIL: no $(basename "$program") beside $built"
        exit 1
    }
done

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/driver.sh"

# lapo finds a help text installed beside its program (../share/lapo/lapo.txt
# from its bin/): a copy run from the scratch folder finds none there, so a
# folder without lapo.txt has no help text at all.
mkdir "$work/bin"
cp "$built" "$work/bin/lapo"
lapo=$work/bin/lapo
demo_help=$source_dir/examples/demo/lapo.txt

# The pyenv shim first in PATH costs a tenth of a second a start.
py=/usr/bin/python3
[[ -x $py ]] || py=python3

# rows SESSION FIRST LAST [COLUMN]: lines FIRST..LAST of the pane from
# COLUMN on (the whole line by default), trailing blanks dropped.
rows() { tm capture-pane -p -t "$1" | sed -n "$2,$3p" | cut -c"${4:-1}"- | sed 's/ *$//'; }

# mass_start DIR: lib.sh's five riders, all starting with the lap, so that
# every finish comes after its rider's start.
mass_start() {
    race_list "$1"
    sed -i 's/ +1 / +0 /' "$1/lapo.sls"
}

# expect_same SESSION WHAT LIVE NOW: what the restart shows is what was live.
expect_same() {
    [[ "$4" == "$3" ]] || fail "$1" "$2: not as live after the kill and restart; live:
$3
after the restart:
$4"
}

# kill_lapo SESSION DIR: SIGKILL, with no save asked for before it.
kill_lapo() {
    local pid
    pid=$(lapo_pid "$1")
    [[ -n $pid ]] || fail "$1" "no lapo running"
    kill -KILL "$pid"
    [[ $(lapo_status "$2") == 137 ]] || fail "$1" "SIGKILL did not end lapo"
    [[ -e $2/lapo.dat ]] && fail "$1" "no save was asked for, yet lapo.dat exists"
}

# restart SESSION DIR [LINES]: lapo started again in a new pane of LINES
# lines (25 by default), once it has replayed the journal.
restart() {
    tm kill-session -t "$1"
    lapo_open "$1" "$2" "${3:-25}"
    wait_line_starts "$1" 24 " Program uspesne obnoven !" || fail "$1" "no replay of the journal at the restart"
}

# new_race SESSION DIR COUNT [LINES]: lapo opened on a new race of COUNT riders.
new_race() {
    lapo_open "$1" "$2" "${4:-25}"
    wait_line_is "$1" $((${4:-25} - 1)) " Novy zavod ! Celkovy pocet ucastniku: $3" ||
        fail "$1" "no new race of $3 riders"
}

# finish_has SESSION ROW NUMBER: the finish view's row ROW has a finish time
# and the start number NUMBER.
finish_has() { [[ $(finish_row "$1" "$2") == *" $3" ]]; }

# numbered_finishes SESSION NUMBER...: for each number a Tab on the next
# finish row and the number typed on it; finish[NUMBER] is its time in tenths.
# The first comes half a second into the lap, after the riders' start.
declare -a finish
numbered_finishes() {
    local session=$1 row=0 number
    shift
    wait_clock_past "$session" 5 || fail "$session" "the lap clock does not run"
    for number in "$@"; do
        record_finish "$session" $((++row))
        type_numbers "$session" "$number"
        wait_line_has "$session" $((row + 2)) "[$(printf '%2d' "$number")]" ||
            fail "$session" "number $number not taken on finish $row"
        finish[number]=$finish_time
    done
}

# export_summary DIR NUMBER...: what `lapo-export --json -` in DIR says of the
# laps and of these riders, a line each, and last the keys it replayed, in
# brackets, which no case compares.
cat >"$work/summary.py" <<'PY'
import json, sys
j = json.load(sys.stdin)
lap = j["current_lap"]
print(f"laps completed {j['race']['laps_completed']}")
print("lap being measured: " + (f"{lap['lap']}, finishes {lap['finishes_recorded']}, "
      f"without a number {lap['finishes_without_number']}" if lap else "none"))
for n in map(int, sys.argv[1:]):
    e = next((x for x in j["entrants"] if x["number"] == n), None)
    if e is None:
        print(f"{n}: not on the list")
        continue
    finish = e["current"]["finish_time"] if e["current"] else "-"
    laps = " ".join(str(x["time"]) for x in e["laps"]) or "-"
    print(f"{n}: finish {finish}, laps {laps}, {e['status']}")
print(f"(journal keys replayed: {j['source']['journal_keys']})")
PY
export_summary() {
    local dir=$1 json
    shift
    json=$(cd "$dir" && "$exporter" --json - 2>"$dir.export-errors") || {
        echo "lapo-export failed: $(cat "$dir.export-errors")"
        return
    }
    "$py" "$work/summary.py" "$@" <<<"$json" 2>&1
}

# --- The terminal is shorter at the restart: PgDn in the start list view
# of 50 lines puts rider 46 under the cursor, and Ins files him on the first
# finish; the restart in 25 lines files the same rider.
shorter_terminal() {
    local s=shorter dir=$work/shorter live
    mkdir "$dir"
    printf "<Dlouha casovka>\n1..60 +1 'Muzi'\n" >"$dir/lapo.sls"
    new_race $s "$dir" 60 50
    keys $s F9
    wait_line_is $s 49 " !!! ZAVOD ODSTARTOVAN !!!" || fail $s "F9 did not start the race"
    for row in 1 2 3; do record_finish $s $row; done
    keys $s F2
    wait_line_starts $s 2 "  c. Cas_startu" || fail $s "F2 did not open the start list view"
    keys $s PgDn
    wait_line_is $s 49 " Posun o stranku v seznamu ucastniku dale." || fail $s "PgDn did not page the list"
    keys $s IC
    retry finish_has $s 1 46 || fail $s "Ins in 50 lines did not file rider 46 on finish 1"
    live=$(rows $s 3 6)
    kill_lapo $s "$dir"
    restart $s "$dir" 25
    expect_same $s "finish rows in 25 lines" "$live" "$(rows $s 3 6)"
}

# --- A rider added at the start of lapo.sls between the runs: the replay
# files the rider the list of the run had under the cursor, and the new rider
# is on the list after it.
list_edited() {
    local s=edited dir=$work/edited live
    mkdir "$dir"
    printf "<Pridany jezdec>\n10..20 +1 'Muzi'\n10 \"Novak Jan\"\n13 \"Cerny Martin\"\n" >"$dir/lapo.sls"
    new_race $s "$dir" 11
    press $s "!!! ZAVOD ODSTARTOVAN !!!" F9
    record_finish $s 1
    keys $s F2
    wait_line_starts $s 2 "  c. Cas_startu" || fail $s "F2 did not open the start list view"
    keys $s Down Down Down IC
    retry finish_has $s 1 13 || fail $s "Down x3 and Ins did not file rider 13 on finish 1"
    live=$(rows $s 3 5)
    kill_lapo $s "$dir"
    # Rider 9 starts at 0:00, so the others keep their starts.
    sed -i "1i 9 +0 \"Pridany Petr\" 'Muzi'" "$dir/lapo.sls"
    restart $s "$dir"
    expect_same $s "finish rows after rider 9 was added to lapo.sls" "$live" "$(rows $s 3 5)"
    keys $s F2
    wait_line_starts $s 2 "  c. Cas_startu" || fail $s "F2 did not open the start list view after the restart"
    list_row $s 9 >/dev/null || fail $s "rider 9, added to lapo.sls, is not on the start list after the restart"
}

# --- help_text there: lapo.txt is in the folder while timing and gone at
# the restart; help_text absent: the other way round. F1 (and Esc from the
# help view) before F9 are replayed as they were pressed.
help_text() {
    local s=help_$1 dir=$work/help_$1 live world
    mass_start "$dir"
    if [[ $1 == there ]]; then
        cp "$demo_help" "$dir/"
        new_race "$s" "$dir" 5
        keys "$s" F1
        wait_line_starts "$s" 2 " *** N.A.P.O.V.E.D.A. ***" || fail "$s" "F1 did not open the help text"
        keys "$s" Escape
        wait_line_starts "$s" 2 "  c. Cas_startu" || fail "$s" "Esc did not leave the help text"
    else
        new_race "$s" "$dir" 5
        # No Esc: without the help view it would end the program.
        keys "$s" F1
        wait_line_starts "$s" 24 " Soubor lapo.txt s napovedou n" ||
            fail "$s" "F1 in a folder without lapo.txt found a help text (an installed one?)"
    fi
    press "$s" "!!! ZAVOD ODSTARTOVAN !!!" F9
    numbered_finishes "$s" 1 2 3
    live=$(rows "$s" 3 6)
    kill_lapo "$s" "$dir"
    if [[ $1 == there ]]; then
        rm "$dir/lapo.txt"
        world="lapo.txt there while timing, gone at the restart"
    else
        cp "$demo_help" "$dir/"
        world="lapo.txt absent while timing, there at the restart"
    fi
    restart "$s" "$dir"
    expect_same "$s" "finish rows with $world" "$live" "$(rows "$s" 3 6)"
}

# --- lapo-import --force writes a new list during the lap: its starts 30 s
# apart put riders 2 and 3 after their finishes. F9 and A stop the lap over
# the list the run read; after the restart it is stopped, with the same
# results on the screen and in lapo-export.
list_imported() {
    local s=imported dir=$work/imported live_results live_keys n expected got
    mass_start "$dir"
    printf 'cislo;jmeno;kategorie\n1;Novak Jan;Muzi\n2;Svoboda Petr;Muzi\n3;Dvorak Tomas;Muzi\n4;Cerny Martin;Muzi\n5;Prochazka Jiri;Muzi\n' >"$work/prihlasky.csv"
    new_race $s "$dir" 5
    press $s "!!! ZAVOD ODSTARTOVAN !!!" F9
    numbered_finishes $s 1 2 3
    (cd "$dir" && "$importer" --force --interval 30 "$work/prihlasky.csv") >"$work/import.log" 2>&1 ||
        fail $s "lapo-import --force wrote no new list: $(cat "$work/import.log")"
    press $s "Opravdu chcete ukoncit mereni ? 2 ucastniku jeste nedojelo do cile !" F9
    press $s "ZAVOD UKONCEN !" A
    # The results from the number on: the column before them shows finish
    # times after a stop and start times after a start.
    live_results=$(rows $s 3 7 17)
    live_keys=$(rows $s 25 25)
    kill_lapo $s "$dir"
    restart $s "$dir"
    expect_same $s "key line (the lap stopped)" "$live_keys" "$(rows $s 25 25)"
    expect_same $s "lap results" "$live_results" "$(rows $s 3 7 17)"
    expected="laps completed 1
lap being measured: none"
    for n in 1 2 3; do expected+=$'\n'"$n: finish -, laps ${finish[n]}, ok"; done
    got=$(export_summary "$dir" 1 2 3)
    [[ $(grep -v '^(' <<<"$got") == "$expected" ]] ||
        fail $s "lapo-export after the restart does not show the lap stopped; expected:
$expected
lapo-export:
$got"
}

# --- lapo-export beside lapo, never saved: F1 and Esc over the folder's help
# text before F9 are replayed on the export's machine, which has none, and
# the lap being measured is there with its numbered finishes.
export_replay() {
    local s=export dir=$work/export n expected got
    mass_start "$dir"
    cp "$demo_help" "$dir/"
    new_race $s "$dir" 5
    keys $s F1
    wait_line_starts $s 2 " *** N.A.P.O.V.E.D.A. ***" || fail $s "F1 did not open the help text"
    keys $s Escape
    wait_line_starts $s 2 "  c. Cas_startu" || fail $s "Esc did not leave the help text"
    press $s "!!! ZAVOD ODSTARTOVAN !!!" F9
    numbered_finishes $s 1 2 3
    expected="laps completed 0
lap being measured: 1, finishes 3, without a number 0"
    for n in 1 2 3; do expected+=$'\n'"$n: finish ${finish[n]}, laps -, ok"; done
    got=$(export_summary "$dir" 1 2 3)
    [[ $(grep -v '^(' <<<"$got") == "$expected" ]] ||
        fail $s "lapo-export --json - does not show the lap on the screen; expected:
$expected
lapo-export:
$got"
}

start_server xterm-256color
cases=(shorter_terminal list_edited "help_text there" "help_text absent" list_imported export_replay)
pids=()
for i in "${!cases[@]}"; do
    (${cases[i]} && echo "ok: ${cases[i]}") >"$work/case$i.out" 2>&1 &
    pids[i]=$!
done
failed=0
for i in "${!cases[@]}"; do
    wait "${pids[i]}" || ((failed++))
    cat "$work/case$i.out"
done
((failed == 0)) || {
    echo "FAIL: $failed of ${#cases[@]} restarts did not give back the race as it was"
    exit 1
}
echo "PASS: after a kill the race comes back as at its last key, in a shorter terminal, with an edited or imported start list, with or without lapo.txt, and in lapo-export"
