#!/usr/bin/env bash
# The real program's handling of its start list file: a faulty list ends it on
# the plain console with the line-numbered message and status 2 before any
# full-screen output; a folder named lapo.sls counts as a missing list.
# Usage: start_list_files_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
work=$(mktemp -d)
socket=lapo-files-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/faulty"
printf '1 +30 "Novak Jan"\n2 +30\n3 -5\n' >"$work/faulty/lapo.sls"
out=$(cd "$work/faulty" && TERM=xterm-256color "$lapo" </dev/null 2>&1)
status=$?
[[ $status -eq 2 ]] || { echo "FAIL: faulty list exit status $status, not 2"; exit 1; }
[[ "$out" == *"Chyba zadani: ve startlistu radek 3 je neznamy znak -"* ]] ||
    { echo "FAIL: faulty list message:"; echo "$out" | cat -A; exit 1; }
[[ "$out" != *$'\e['* ]] || { echo "FAIL: escape sequences before the message"; echo "$out" | cat -A; exit 1; }

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed, folder case not run"
    exit 0
fi
mkdir -p "$work/folder/lapo.sls"
tm new-session -d -s f -x 80 -y 25 -c "$work/folder" "exec '$lapo'"
tries=150
while ((tries-- > 0)); do
    tm capture-pane -p -t f | sed -n 24p | grep -qF "Pozor ! Nebyl nalezen startlist !" && break
    sleep 0.02
done
((tries >= 0)) || { echo "FAIL: a folder named lapo.sls is not taken as missing"; tm capture-pane -p -t f; exit 1; }
echo "PASS: start list files"
