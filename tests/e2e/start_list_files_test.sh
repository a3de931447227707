#!/usr/bin/env bash
# The real program's handling of its start list file: a faulty list ends it on
# the plain console with the line-numbered message and status 2 before any
# full-screen output; a folder or a FIFO named lapo.sls counts as a missing
# list, and the FIFO must not hold up the start.
# Usage: start_list_files_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/faulty"
printf '1 +30 "Novak Jan"\n2 +30\n3 -5\n' >"$work/faulty/lapo.sls"
out=$(cd "$work/faulty" && TERM=xterm-256color "$lapo" </dev/null 2>&1)
status=$?
[[ $status -eq 2 ]] || { echo "FAIL: faulty list exit status $status, not 2"; exit 1; }
[[ "$out" == *"Chyba zadani: ve startlistu radek 3 je neznamy znak -"* ]] ||
    { echo "FAIL: faulty list message:"; echo "$out" | cat -A; exit 1; }
[[ "$out" != *$'\e['* ]] || { echo "FAIL: escape sequences before the message"; echo "$out" | cat -A; exit 1; }

# An unknown character is named so that it cannot drive the terminal, and a
# CP852 letter reaches the plain console as UTF-8.
for case in 'esc:\033[2J:<27>' 'cp852:\240:á'; do
    IFS=: read -r name bytes shown <<<"$case"
    mkdir -p "$work/$name"
    printf "1 +30\n$bytes\n" >"$work/$name/lapo.sls"
    out=$(cd "$work/$name" && TERM=xterm-256color "$lapo" </dev/null 2>&1)
    [[ "$out" == *"Chyba zadani: ve startlistu radek 2 je neznamy znak $shown"* ]] ||
        { echo "FAIL: $name message:"; echo "$out" | cat -A; exit 1; }
    [[ "$out" != *$'\e'* ]] || { echo "FAIL: $name: raw ESC in the message"; exit 1; }
done

mkdir -p "$work/folder/lapo.sls"
tm new-session -d -s f -x 80 -y 25 -c "$work/folder" "exec '$lapo'"
wait_line_starts f 24 " Pozor ! Nebyl nalezen startlist !" ||
    fail f "a folder named lapo.sls is not taken as missing"

mkdir -p "$work/fifo"
mkfifo "$work/fifo/lapo.sls"
tm new-session -d -s p -x 80 -y 25 -c "$work/fifo" "exec '$lapo'"
wait_line_starts p 24 " Pozor ! Nebyl nalezen startlist !" ||
    fail p "a FIFO named lapo.sls is not taken as missing"
echo "PASS: start list files"
