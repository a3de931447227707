#!/usr/bin/env bash
# Corrections of the finish log in an 80x25 tmux pane of the real program.
# Four riders start a second apart; five Tabs give a finish for each and one
# pressed in error. The extra finish is deleted (after a refused delete of a
# numbered one), a finish is inserted for the rider whose crossing was missed,
# and its time is edited forward past the next rider's, so it moves to its
# place in time order. A time edit left with Esc puts the old time back, and
# a time typed is refused when malformed and taken when right. The
# lap is stopped and the race ended: the report holds the corrected rides.
# Usage: corrections_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

dir=$work/race
mkdir -p "$dir"
cat >"$dir/lapo.sls" <<'LIST'
<Opravy dojezdu>
1..4 +1 'Muzi'
1 "Novak Jan"
2 "Svoboda Petr"
3 "Dvorak Tomas"
4 "Cerny Martin"
LIST
names=("" "Novak Jan" "Svoboda Petr" "Dvorak Tomas" "Cerny Martin")

start_server xterm-256color
tm new-session -d -s race -x 80 -y 25 -c "$dir" "'$lapo'; echo \$? > status; sleep 30"

# screen_time TENTHS: the 10 characters of a time under an hour.
screen_time() { printf '   %2d:%02d.%d' $(($1 / 600)) $(($1 / 10 % 60)) $(($1 % 10)); }
# row_time LINE: the finish time of a finish view line in tenths.
row_time() {
    local text
    text=$(pane_line race "$1")
    [[ "${text:5:10}" =~ ^\ *([0-9]+):([0-5][0-9])\.([0-9])$ ]] || return 1
    echo $(((10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}) * 10 + BASH_REMATCH[3]))
}
# finish_row INDEX TENTHS [RIDER]: a finish view row, trailing blanks dropped;
# rider k starts at k seconds.
finish_row() {
    local row
    row=$(printf '%3d. %s' "$1" "$(screen_time "$2")")
    if (($# > 2)); then
        row+=$(printf '  [%2d]  %-20s  %-13s  %s' "$3" "${names[$3]}" Muzi \
            "$(screen_time $(($2 - $3 * 10)))")
    fi
    echo "$row"
}
# expect_rows LINE ROW...: the page from LINE on shows these rows.
expect_rows() {
    local line=$1 row
    shift
    for row in "$@"; do
        wait_line_is race "$line" "$row" || fail race "line $line is not '$row'"
        ((line++))
    done
}
message() { wait_line_is race 24 " $1" || fail race "no message '$1'"; }
yes_no_keys=" Tab dojezd  Esc zpet  'N'= ne  'A'= Ano"

wait_line_starts race 24 " Novy zavod ! Celkovy pocet ucastniku: 4" || fail race "no new-race message"
tm send-keys -t race F9
message "!!! ZAVOD ODSTARTOVAN !!!"

# All but the last rider are off by 0:03; the last one by the fourth Tab.
wait_clock_past race 30 || fail race "lap clock did not pass 0:03.0"
for row in 3 4 5 6; do
    tm send-keys -t race Tab
    wait_line_has race "$row" ":" || fail race "finish on row $row not recorded"
    jump_clock 500
done
wait_line_has race 6 ":" || fail race "four finishes not recorded"
t1=$(row_time 3) && extra=$(row_time 4) && t3=$(row_time 5) && t4=$(row_time 6) ||
    fail race "finish times unreadable"
((t1 < extra && extra < t3 && t3 + 2 <= t4 && t4 >= 40)) ||
    fail race "finishes $t1 $extra $t3 $t4 do not leave room for the corrections"

# A numbered finish cannot be deleted; the extra one below it can.
tm send-keys -t race Home 0 1
expect_rows 3 "$(finish_row 1 "$t1" 1)"
tm send-keys -t race Up C-DC
message "Nemuzu vymazat cas dojezdu. Je zadano cislo. Vymazte nejdriv cislo."
tm send-keys -t race Down C-DC
message "Opravdu chcete vymazat 2. zaznamenany cas ?"
wait_line_is race 25 "$yes_no_keys" || fail race "no yes/no key line for the delete"
tm send-keys -t race A
message "Cas dojezdu vymazan !"
expect_rows 3 "$(finish_row 1 "$t1" 1)" "$(finish_row 2 "$t3")" "$(finish_row 3 "$t4")" "  4."

# Numbers for the two finishes that moved up; rider 2 is not in the log.
tm send-keys -t race 0 3 0 4
expect_rows 4 "$(finish_row 2 "$t3" 3)" "$(finish_row 3 "$t4" 4)"

# Rider 2 crossed unnoticed after rider 1: a finish inserted with rider 1's time.
tm send-keys -t race Home C-IC
message "Opravdu chcete vlozit novy dojezd za 1. zaznamenany cas ?"
wait_line_is race 25 "$yes_no_keys" || fail race "no yes/no key line for the insertion"
tm send-keys -t race A
message "Vlozen novy dojezd !"
expect_rows 3 "$(finish_row 1 "$t1" 1)" "$(finish_row 2 "$t1")" \
    "$(finish_row 3 "$t3" 3)" "$(finish_row 4 "$t4" 4)"
tm send-keys -t race 0 2
expect_rows 4 "$(finish_row 2 "$t1" 2)"

# Rider 2 really came in just after rider 3: edited forward by whole seconds
# and tenths, the finish moves below rider 3's with its number.
step=$((t3 + 1 - t1))
edited=$((t1 + step))
tm send-keys -t race Up C-PPage
message "Opravdu chcete zmenit 2. zaznamenany cas ? Nesvindlovat !"
tm send-keys -t race A
message "Editace 2. zaznamenaneho casu dojezdu:  0.0s"
wait_line_starts race 25 " Tab dojezd  Esc zpet  Sipky nahoru/dolu po 0.1s  PgUp/PgDn po 1s" ||
    fail race "no time-edit key line"
for ((k = 0; k < step / 10; k++)); do tm send-keys -t race PPage; done
for ((k = 0; k < step % 10; k++)); do tm send-keys -t race Up; done
message "Editace 2. zaznamenaneho casu dojezdu: +$((step / 10)).$((step % 10))s"
expect_rows 4 "$(finish_row 2 "$edited" 2)" "$(finish_row 3 "$t3" 3)"
tm send-keys -t race Enter
message "Editace provedena."
expect_rows 3 "$(finish_row 1 "$t1" 1)" "$(finish_row 2 "$t3" 3)" \
    "$(finish_row 3 "$edited" 2)" "$(finish_row 4 "$t4" 4)"

# A time edit abandoned with Esc after a second back leaves the time as it was.
tm send-keys -t race End C-NPage
message "Opravdu chcete zmenit 4. zaznamenany cas ? Nesvindlovat !"
tm send-keys -t race A
message "Editace 4. zaznamenaneho casu dojezdu:  0.0s"
tm send-keys -t race NPage
message "Editace 4. zaznamenaneho casu dojezdu: -1.0s"
wait_line_starts race 6 "$(finish_row 4 $((t4 - 10)))" || fail race "row 4 not a second earlier"
tm send-keys -t race Escape
message "Editace nepotvrzena."
expect_rows 6 "$(finish_row 4 "$t4" 4)"

# A time typed in the edit: a malformed one is refused, then the same time
# typed as m:ss.t is taken and the row stays as it was.
typed=$(screen_time "$t4")
typed=${typed// /}
tm send-keys -t race C-NPage A
message "Editace 4. zaznamenaneho casu dojezdu:  0.0s"
tm send-keys -t race -l "1:7"
message "Editace 4. casu dojezdu: zadano 1:7 -> chybny tvar"
tm send-keys -t race Enter
message "Chybne zadany cas, nic nezmeneno ! Zadejte m:ss.d, h:mm:ss.d, +s.d, -s.d"
tm send-keys -t race BSpace BSpace BSpace
message "Editace 4. zaznamenaneho casu dojezdu:  0.0s"
tm send-keys -t race -l "$typed"
message "Editace 4. casu dojezdu: zadano $typed -> $typed ( 0.0s)"
tm send-keys -t race Enter
message "Editace provedena."
expect_rows 6 "$(finish_row 4 "$t4" 4)"

tm send-keys -t race F9
message "Opravdu chcete ukoncit mereni ?"
tm send-keys -t race A
message "ZAVOD UKONCEN !"
tm send-keys -t race F10
wait_line_starts race 24 " Opravdu chcete ukoncit program ?" || fail race "no end question"
tm send-keys -t race A
wait_for "[[ -s $dir/status ]]" || fail race "F10 and A did not end the program"
[[ $(cat "$dir/status") == 0 ]] || fail race "exit status $(cat "$dir/status") after F10"

# The report: the results sorted by ride time, each rider with the ride of
# the corrected log and the placing it earns.
report=$dir/lapo001.rep
[[ -s $report ]] || fail race "no report lapo001.rep"
[[ $(grep -c $'\r$' "$report") == $(wc -l <"$report") ]] || fail race "report line without CR LF"
[[ $(tr -cd '\r' <"$report" | wc -c) == $(wc -l <"$report") ]] || fail race "stray CR in the report"
mapfile -t lines < <(tr -d '\r' <"$report")
((${#lines[@]} == 8)) || fail race "report has ${#lines[@]} lines, not 8"
[[ "${lines[0]}" == " Opravy dojezdu   "*"   Lapo v1.06" ]] || fail race "report header '${lines[0]}'"
[[ -z "${lines[1]}" && -z "${lines[3]}" ]] || fail race "no empty lines around the report heading"
[[ "${lines[2]}" == "  c. [xx]  Jmeno_ucastnika       Kategorie       Cas_jizdy  PK  PC " ]] ||
    fail race "report heading '${lines[2]}'"
rides=(0 $((t1 - 10)) $((edited - 20)) $((t3 - 30)) $((t4 - 40)))
previous=-1
for row in 1 2 3 4; do
    text=${lines[row + 3]}
    [[ "$text" =~ ^\ *${row}\.\ \[\ ([1-4])\]\  ]] || fail race "report row $row '$text'"
    rider=${BASH_REMATCH[1]}
    ride=${rides[rider]}
    ((ride >= previous)) || fail race "report row $row out of ride time order"
    previous=$ride
    place=1
    for other in 1 2 3 4; do ((rides[other] < ride)) && ((place++)); done
    expected=$(printf ' %2d. [%2d]  %-20s  %-13s  %s  %2d  %2d ' "$row" "$rider" \
        "${names[rider]}" Muzi "$(screen_time "$ride")" "$place" "$place")
    [[ "$text" == "$expected" ]] || fail race "report row $row '$text', not '$expected'"
done

echo "PASS: corrections: delete, insert, time edit, Esc and a typed time, seen on the screen and in the report"
