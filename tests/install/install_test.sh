#!/usr/bin/env bash
# The installation as a new user gets it: `cmake --install` into a scratch
# prefix puts the help text in share/lapo and the demo race in
# share/doc/lapo/examples; the installed lapo, started in an empty race
# folder, shows that help text with F1, a folder's own lapo.txt comes
# first, and without either F1 names the folder it looked in.
# Usage: install_test.sh <cmake> <build dir> <source dir>
set -u
cmake=${1:?path to cmake}
build_dir=$(realpath "${2:?path to the build dir}")
source_dir=$(realpath "${3:?path to the source dir}")

source "$source_dir/tests/e2e/lib.sh"

prefix=$work/p
"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install into $prefix"; exit 1; }
for file in bin/lapo bin/lapo-export bin/lapo-import share/man/man1/lapo.1 \
    share/doc/lapo/examples/demo/lapo.sls share/doc/lapo/examples/demo/lapo.txt \
    share/doc/lapo/race-day.md share/doc/lapo/keys.md share/doc/lapo/linux-console.keymap; do
    [[ -f $prefix/$file ]] || { echo "FAIL: $file not installed"; exit 1; }
done
help=$prefix/share/lapo/lapo.txt
cmp -s "$help" "$source_dir/examples/demo/lapo.txt" ||
    { echo "FAIL: share/lapo/lapo.txt is not the shipped help text"; exit 1; }

lapo=$prefix/bin/lapo
source "$source_dir/tests/e2e/driver.sh"
start_server xterm-256color
# Each run in a folder of its own: the journal of a run ended by Esc
# brings that run back at the next start.
race=$work/race1
mkdir -p "$work/race1" "$work/race2" "$work/race3"

# leave_help: Esc back to the start list, and Esc again ends the program.
leave_help() {
    keys help Escape
    wait_line_starts help 2 "  c. Cas_startu" || fail help "Esc did not leave the help view"
    keys help Escape
    [[ $(lapo_status "$race") == 0 ]] || fail help "Esc did not end the program"
}

# help_heading FIRST COUNT: the help view's heading on a 25-line screen.
help_heading() {
    echo " *** N.A.P.O.V.E.D.A. *** radky $1..$(($1 + 20)) z $2 ***"
}

# An empty race folder: F1 opens the installed text at its marker line. A
# file ending with a line feed has one more, empty, line.
marker=$(grep -n -m 1 '^###' "$help" | cut -d: -f1)
marker_text=$(sed -n "${marker}p" "$help")
lines=$(($(wc -l <"$help") + 1))
lapo_open help "$race"
wait_message help "Pozor ! Nebyl nalezen startlist !" || fail help "lapo did not start"
keys help F1
wait_line_is help 2 "$(help_heading "$marker" "$lines")" || fail help "F1 shows no installed help text"
line_is help 3 "${marker_text#\#\#\#}" || fail help "the help view does not open at the marker"
line_is help 24 "" || fail help "the installed help text was not taken whole"
leave_help

# The folder's own text comes first.
race=$work/race2
printf 'Napoveda tohoto zavodu\n###Start prvniho jezdce v 10:00\n' >"$race/lapo.txt"
lapo_reopen help "$race"
wait_message help "Pozor ! Nebyl nalezen startlist !" || fail help "lapo did not start again"
keys help F1
wait_line_is help 2 "$(help_heading 2 3)" || fail help "the folder's own lapo.txt is not shown"
line_is help 3 "Start prvniho jezdce v 10:00" || fail help "the folder's own text is not at its marker"
leave_help

# Neither: F1 names the installation's folder, or the installation when
# the name does not fit on the message line.
rm "$help"
race=$work/race3
folder=$(realpath "$prefix/share/lapo")
expected="Soubor lapo.txt s napovedou neni zde ani v $folder !"
((${#expected} <= 79)) || expected="Soubor lapo.txt s napovedou chybi zde i v instalaci (share/lapo) !"
lapo_reopen help "$race"
wait_message help "Pozor ! Nebyl nalezen startlist !" || fail help "lapo did not start a third time"
keys help F1
wait_message help "$expected" || fail help "no message where the help text comes from"
keys help Escape
[[ $(lapo_status "$race") == 0 ]] || fail help "Esc did not end the program"
[[ ! -e $race/lapo.txt ]] || fail help "lapo wrote a lapo.txt into the race folder"

echo "PASS: cmake --install puts the help text and the demo race in place; F1 shows the installed text, a folder's own first"
