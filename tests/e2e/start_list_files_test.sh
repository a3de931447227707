#!/usr/bin/env bash
# The real program's handling of its start list file: a faulty list ends it on
# the plain console with the line-numbered message and status 2 before any
# full-screen output; a folder or a FIFO named lapo.sls counts as a missing
# list, and the FIFO must not hold up the start.
# The plain console is read through the pseudo-terminal of script(1): lapo
# does not start without a terminal.
# Usage: start_list_files_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source "$(dirname "$0")/lib.sh"
if ! command -v script >/dev/null 2>&1; then
    echo "SKIP: script(1) is not installed"
    exit 77
fi
# in_terminal DIR: lapo run in DIR on a pseudo-terminal; its output with the
# terminal's CR LF line ends as plain LF, and its exit status.
in_terminal() {
    (cd "$1" && TERM=xterm-256color script -qec "'$lapo'" /dev/null </dev/null 2>&1 | tr -d '\r'
        exit "${PIPESTATUS[0]}")
}

mkdir -p "$work/faulty"
printf '1 +30 "Novak Jan"\n2 +30\n3 -5\n' >"$work/faulty/lapo.sls"
out=$(in_terminal "$work/faulty")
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
    out=$(in_terminal "$work/$name")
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
