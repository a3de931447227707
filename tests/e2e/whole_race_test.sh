#!/usr/bin/env bash
# A whole two-lap race timed at the keyboard of the real program in an 80x25
# tmux pane, on ten entrants in two categories who start within 5 s. Lap 1: a
# number not on the list is flagged and blocks the stop until it is retyped,
# a finish is inserted after another (a tie), a time is moved later by 1.1 s
# and takes its place; U, Ctrl-F10 and a restart continue the lap. Lap 2
# starts by the G-method from the list view with its countdown strips, and a
# second insertion ties two totals. F10 ends the race. The start times, the
# result screens and every row of lapo001.rep are checked against results
# computed here from the finish times read off the screen.
# Usage: whole_race_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/driver.sh"

dir=$work/race
mkdir -p "$dir"
cat >"$dir/lapo.sls" <<'LIST'
; dva okruhy, start po sekunde nebo ve dvojicich
<Dvoukolova casovka>
1..2 +1 'Muzi'
11 +0 'Zeny'
3 +1 'Muzi'
12, 13 +0 'Zeny'
4 +1 'Muzi'
14 +0 'Zeny'
5 +1 'Muzi'
15 +0 'Zeny'
1 "Novak Jan"
2 "Svoboda Petr"
3 "Dvorak Tomas"
4 "Cerny Martin"
5 "Prochazka Jiri"
11 "Novakova Eva"
12 "Svobodova Jana"
13 "Dvorakova Petra"
14 "Cerna Lucie"
15 "Prochazkova Anna"
LIST
# The same entrants as the results below read them: number, start time in
# tenths, category, name; in the order of the list.
entrants=$work/entrants
cat >"$entrants" <<'TABLE'
1|10|Muzi|Novak Jan
2|20|Muzi|Svoboda Petr
11|20|Zeny|Novakova Eva
3|30|Muzi|Dvorak Tomas
12|30|Zeny|Svobodova Jana
13|30|Zeny|Dvorakova Petra
4|40|Muzi|Cerny Martin
14|40|Zeny|Cerna Lucie
5|50|Muzi|Prochazka Jiri
15|50|Zeny|Prochazkova Anna
TABLE
# Finish times as read off the finish view: lap|number|tenths.
finishes=$work/finishes
: >"$finishes"

# results WANT [SHOWN]: the race computed from the entrants and the finishes
# so far, every entrant finishing every lap; the first lap by the list's
# start times, each later one by the G-method from the totals before it.
#   gstart: "number|start" of the next lap by the G-method;
#   list SHOWN: "number|key|line" of the start list view after a lap with the
#     finish times and the lap SHOWN (0: the totals), from column 6, key the
#     time shown;
#   report: "number|key|line" of the report after its row number, key the total.
results() {
    awk -F'|' -v want="$1" -v shown="${2:-0}" '
    function clock(t, d, s, m, h) {
        d = t % 10; t = int(t / 10); s = t % 60; t = int(t / 60)
        m = t % 60; h = int(t / 60) % 100
        return h == 0 ? sprintf("   %2d:%02d.%1d", m, s, d) : sprintf("%2d:%02d:%02d.%1d", h, m, s, d)
    }
    # Competition ranking of the values v[] over all entrants, overall into
    # p[] and within the category into c[]; a shared placing gets 1000 more.
    function rank(v, p, c, i, j, a, b, ta, tb) {
        for (i = 1; i <= n; i++) {
            a = 1; b = 1; ta = 0; tb = 0
            for (j = 1; j <= n; j++) {
                if (v[num[j]] < v[num[i]]) {
                    a++; if (cat[num[j]] == cat[num[i]]) b++
                } else if (v[num[j]] == v[num[i]] && j != i) {
                    ta = 1; if (cat[num[j]] == cat[num[i]]) tb = 1
                }
            }
            p[num[i]] = a + 1000 * ta; c[num[i]] = b + 1000 * tb
        }
    }
    function mark(v, width) { return sprintf("%" width "d%s", v % 1000, v > 1000 ? "-" : ".") }
    function plain(v) { return v % 1000 }
    FNR == NR { n++; num[n] = $1; start[$1] = $2; cat[$1] = $3; name[$1] = $4; next }
    { fin[$1, $2] = $3; if ($1 > laps) laps = $1 }
    END {
        ref = start[num[1]]
        for (i = 1; i <= n; i++) total[num[i]] = 0
        for (k = 1; k <= laps; k++) {
            if (k > 1) {
                best = -1; worst = 0
                for (i = 1; i <= n; i++) {
                    t = total[num[i]]
                    if (best < 0 || t < best) best = t
                    if (t > worst) worst = t
                }
                for (i = 1; i <= n; i++) start[num[i]] = ref + total[num[i]] - best
            }
            for (i = 1; i <= n; i++) {
                x = num[i]
                ride[x] = fin[k, x] - start[x]; lap[k, x] = ride[x]; total[x] += ride[x]
            }
            rank(ride, lp, lc)
            for (i = 1; i <= n; i++) { x = num[i]; place[k, x] = lp[x]; cplace[k, x] = lc[x] }
        }
        rank(total, tp, tc)
        best = -1
        for (i = 1; i <= n; i++) if (best < 0 || total[num[i]] < best) best = total[num[i]]
        for (i = 1; i <= n; i++) {
            x = num[i]
            head = sprintf(" [%2d]  %-20.20s  %-13.13s  ", x, name[x], cat[x])
            if (want == "gstart") {
                print x "|" ref + total[x] - best
            } else if (want == "list") {
                t = shown ? lap[shown, x] : total[x]
                a = shown ? cplace[shown, x] : tc[x]
                b = shown ? place[shown, x] : tp[x]
                printf "%d|%d|%s %s%s%s%s\n", x, t, clock(fin[laps, x]), head, clock(t), mark(a, 4), mark(b, 3)
            } else if (want == "report") {
                line = head
                for (k = 1; k <= laps; k++)
                    line = line sprintf("%s  %2d  %2d    ", clock(lap[k, x]), plain(cplace[k, x]), plain(place[k, x]))
                printf "%d|%d|%s%s  %2d  %2d \n", x, total[x], line, clock(total[x]), plain(tc[x]), plain(tp[x])
            }
        }
    }' "$entrants" "$finishes"
}

# check_list SESSION SHOWN: every entrant's row of the start list view is as
# computed, and the rows stand in the order of the time shown.
check_list() {
    local expected number key line found row text previous=-1
    expected=$(results list "$2")
    for ((row = 1; row <= 10; row++)); do
        text=$(pane_line "$1" $((row + 2)))
        number=${text:18:2}
        line=$(grep "^$((10#${number// /0}))|" <<<"$expected") || fail "$1" "row $row: no entrant '$number'"
        IFS='|' read -r number key found <<<"$line"
        [[ "${text:5}" == "$found" ]] || fail "$1" "row $row of [$number]: expected '$found'"
        ((key >= previous)) || fail "$1" "row $row of [$number] not in the order of the times"
        previous=$key
    done
}

# The heading of the start list view before its time columns, with finish
# times and with start times.
names_heads="[xx]  Jmeno_ucastnika       Kategorie    "
finish_heads="  c. Cas_v_cili  $names_heads"
start_heads="  c. Cas_startu  $names_heads"

start_server xterm-256color
lapo_open race "$dir"
wait_message race "Novy zavod ! Celkovy pocet ucastniku: 10" || fail race "no new-race message"
while IFS='|' read -r number start category name; do
    row=$(list_row race "$number") || fail race "entrant $number not listed"
    text=${row#*|}
    [[ "$(tenths "${text:5:10}")" == "$start" && "${text:23}" == "$(printf '%-20s  %s' "$name" "$category")" ]] ||
        fail race "entrant $number is not $name of $category starting at $start tenths"
done <"$entrants"

# --- Lap 1: nine finishes once everybody is off, the last start at 0:05.0.
press race "!!! ZAVOD ODSTARTOVAN !!!" F9
wait_line_starts race 2 "  c. Cas_v_cili  [xx]" || fail race "F9 did not open the finish view"
wait_clock_past race 52 || fail race "race clock did not reach 0:05.2"
for row in 1 2 3 4 5 6 7 8 9; do
    record_finish race "$row"
done

# A number not on the start list is flagged with E and blocks the stop.
type_numbers race 77
wait_message race "Bylo zadano startovni cislo, ktere neni na seznamu startujicich !" || fail race "77 not refused"
[[ "$(pane_line race 3)" == *" E[77]  (nezname cislo)"* ]] || fail race "77 not flagged with E"
press race "Ted nelze skoncit, 1 cisel je zadano chybne !" F9
keys race Up
type_numbers race 2 11 12
wait_line_has race 5 "[12]  Svobodova Jana" || fail race "number 12 not taken"
[[ "$(pane_line race 3)" == *"  [ 2]  Svoboda Petr"* ]] || fail race "77 not replaced by 2"

# A finish missed at the line: inserted after the third with its time.
keys race Up
press race "Opravdu chcete vlozit novy dojezd za 3. zaznamenany cas ?" C-IC
press race "Vlozen novy dojezd !" A
[[ "$(finish_row race 4)" == "$(finish_row race 3 | cut -d' ' -f1) -" ]] ||
    fail race "inserted finish does not carry the time of the third"
type_numbers race 13 3 4 14
keys race 5 Enter
type_numbers race 15 1
wait_line_has race 12 "[ 1]  Novak Jan" || fail race "last number not taken"
before=$(finish_rows race 10) || fail race "a finish lost its time"

# The second finish (number 11) was taken 1.1 s early; it moves to its place
# in time order with its number, ahead of the first entry with an equal or
# later time.
press race "Na prvni zaznamenany cas dojezdu." Home
keys race Down
press race "Opravdu chcete zmenit 2. zaznamenany cas ? Nesvindlovat !" C-PPage
press race "Editace 2. zaznamenaneho casu dojezdu:  0.0s" A
press race "Editace 2. zaznamenaneho casu dojezdu: +1.0s" PPage
press race "Editace 2. zaznamenaneho casu dojezdu: +1.1s" Up
press race "Editace provedena." Enter
moved=$(sed -n 2p <<<"$before")
moved="$((${moved% *} + 11)) 11"
expected=$(sed 2d <<<"$before" | awk -v moved="$moved" '
    BEGIN { split(moved, m, " ") }
    !done && $1 >= m[1] { print moved; done = 1 }
    { print }
    END { if (!done) print moved }')
after=$(finish_rows race 10) || fail race "a finish lost its time in the edit"
[[ "$after" == "$expected" ]] || fail race "edited finish not in its place: expected
$expected"
awk '{ print "1|" $2 "|" $1 }' <<<"$after" >>"$finishes"

# U, then Ctrl-F10 and A: the next start goes on with the same lap.
press race "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." u
press race "Opravdu chcete prerusit program ?" C-F10
keys race A
[[ $(lapo_status "$dir") == 0 ]] || fail race "Ctrl-F10 and A: exit status $(cat "$dir/status" 2>/dev/null)"
wait_pane_has race "Program prerusen, pro obnoveni ho pustte znovu !" || fail race "no interrupt farewell"
# The farewell ends its line: a shell's prompt would start at the left edge.
[[ $(tm display -p -t race '#{cursor_x}') == 0 ]] ||
    fail race "the interrupt line does not end with a line break"
lapo_reopen race "$dir"
wait_message race "Program uspesne obnoven !" || fail race "no restore message"
[[ "$(finish_rows race 10)" == "$after" ]] || fail race "finishes not restored as saved"
wait_clock_past race $(("$(tail -n 1 <<<"$after" | cut -d' ' -f1)" + 5)) || fail race "lap clock not going on"

press race "Opravdu chcete ukoncit mereni ?" F9
press race "ZAVOD UKONCEN !" A
wait_line_is race 2 "$finish_heads   Cas_jizdy  PK. PC." ||
    fail race "no lap result heading"
check_list race 1

# --- Lap 2 by the G-method: the leader starts at 0:01.0, the others later by
# their deficits.
press race "Casy startu upraveny G-metodou ! Pro navrat ke startlistu stisknete Ctrl-N" C-g
gstarts=$(results gstart | sort -t'|' -k2,2n)
previous=0
for ((row = 1; row <= 10; row++)); do
    text=$(pane_line race $((row + 2)))
    number=${text:18:2}
    number=$((10#${number// /0}))
    start=$(grep "^$number|" <<<"$gstarts" | cut -d'|' -f2)
    [[ -n $start && "$(tenths "${text:5:10}")" == "$start" ]] ||
        fail race "row $row: [$number] should start at $start tenths"
    ((start >= previous)) || fail race "row $row: [$number] out of start order"
    previous=$start
done
first=$(head -n 1 <<<"$gstarts" | cut -d'|' -f2)
last=$(tail -n 1 <<<"$gstarts" | cut -d'|' -f2)
((first == 10 && last - first >= 10)) || fail race "G-method starts from $first to $last tenths"

press race "!!! KOLO #2 ODSTARTOVANO !!!" F9
[[ "$(pane_line race 1)" == " Dvoukolova casovka     #2"* ]] || fail race "header without the lap number"
wait_line_is race 2 "$start_heads  Odpocitavani!" ||
    fail race "the start list view with its countdown did not stay"
# Halfway through the starts, the strip of who is off ends in "#", of who
# is still to go not yet.
half=$(((first + last) / 2))
wait_clock_past race "$half" || fail race "race clock did not reach $half tenths"
screen=$(tm capture-pane -p -t race)
now=$(tenths "$(sed -n 1p <<<"$screen" | cut -c58-67)") || fail race "race clock unreadable"
while IFS='|' read -r number start; do
    text=$(grep -F "  [$(printf '%2d' "$number")]  " <<<"$screen") || fail race "[$number] not in the list"
    if ((start <= now - 2)); then
        [[ "${text:60}" == " !----+++**#"* ]] || fail race "[$number] starting at $start not off at $now"
    elif ((start >= now + 2)); then
        [[ "${text:60}" != *"#"* ]] || fail race "[$number] starting at $start off at $now"
    fi
done <<<"$gstarts"

wait_clock_past race $((last + 2)) || fail race "race clock did not pass the last start"
press race "Zobrazeni pro mereni casu dojezdu ucastniku." F2
for row in 1 2 3 4 5 6 7 8 9; do
    record_finish race "$row"
done
type_numbers race 5 4 3
keys race Up
press race "Opravdu chcete vlozit novy dojezd za 3. zaznamenany cas ?" C-IC
press race "Vlozen novy dojezd !" A
type_numbers race 11 2 1 15 14 13 12
wait_line_has race 12 "[12]  Svobodova Jana" || fail race "last number of lap 2 not taken"
lap2=$(finish_rows race 10) || fail race "a finish of lap 2 lost its time"
awk '{ print "2|" $2 "|" $1 }' <<<"$lap2" >>"$finishes"
press race "Opravdu chcete ukoncit mereni ?" F9
press race "KOLO #2 UKONCENO !" A
check_list race 2
press race "Zobrazeni celkovych casu." F3
press race "Serazeno podle celkovych casu." F5
check_list race 0

# --- The end, and the report.
press race "Opravdu chcete ukoncit program ? Nebude mozno pokracovat dalsim kolem !" F10
keys race A
[[ $(lapo_status "$dir") == 0 ]] || fail race "F10 and A: exit status $(cat "$dir/status" 2>/dev/null)"
wait_pane_has race "Vysledky jsou ulozeny v textovem souboru lapo001.rep" || fail race "no report line"
[[ ! -e $dir/lapo.dat ]] || fail race "lapo.dat kept after the end"
report=$dir/lapo001.rep
[[ -s $report ]] || fail race "no lapo001.rep"
tr -d '\r' <"$report" >"$work/report"
date='[A-Za-z ]{7} [0-9]{2}\.[0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2} - [0-9]{2}\.[0-9]{2}\. [0-9]{2}:[0-9]{2}'
head -n 1 "$work/report" | grep -qxE " Dvoukolova casovka   $date   Lapo v1\.06" ||
    fail race "report header: $(head -n 1 "$work/report")"
[[ "$(sed -n 3p "$work/report")" == "  c. [xx]  Jmeno_ucastnika       Kategorie      Cas_kola_#1 PK  PC    Cas_kola_#2 PK  PC    Cas_celkem  PK  PC    " ]] ||
    fail race "report heading: $(sed -n 3p "$work/report")"
[[ -z "$(sed -n 2p "$work/report")$(sed -n 4p "$work/report")" && $(wc -l <"$work/report") == 14 ]] ||
    fail race "report is not header, heading and ten rows"
expected=$(results report)
previous=-1
for ((row = 1; row <= 10; row++)); do
    text=$(sed -n "$((row + 4))p" "$work/report")
    [[ "${text:0:4}" == "$(printf ' %2d.' "$row")" ]] || fail race "report row $row numbered '${text:0:4}'"
    number=${text:6:2}
    line=$(grep "^$((10#${number// /0}))|" <<<"$expected") || fail race "report row $row: no entrant '$number'"
    IFS='|' read -r number key found <<<"$line"
    [[ "${text:4}" == "$found" ]] || fail race "report row $row of [$number]:
   '${text:4}'
expected
   '$found'"
    ((key >= previous)) || fail race "report row $row of [$number] not in the order of the totals"
    previous=$key
done

echo "PASS: whole race: two laps, a corrected number, an insertion, a time edit, an interruption, the G-method, the report"
