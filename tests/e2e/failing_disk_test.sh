#!/usr/bin/env bash
# Saves that the disk refuses, in 80x25 tmux panes of the real program. A
# folder that became read-only and a file size limit below one snapshot: U
# says the save failed, so does the farewell after SIGTERM, and the lapo.dat
# of the last good save comes through byte for byte. A lapo.dat that cannot
# be restored: the reason on the message line, a new race from the start
# list, and the old bytes kept under the next free lapoNNN.bad.
# Usage: failing_disk_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server xterm-256color

# Root writes into a read-only folder, so as root the program runs as nobody.
run_as=""
if ((EUID == 0)); then
    if ! command -v setpriv >/dev/null 2>&1; then
        echo "SKIP: running as root without setpriv, a read-only folder cannot be made"
        exit 77
    fi
    run_as="setpriv --reuid=65534 --regid=65534 --clear-groups"
    chmod 755 "$work"
fi

# --- A good save first, then a disk that takes no more.
for name in readonly full; do
    race_list "$work/$name"
    [[ -n $run_as ]] && chown -R 65534:65534 "$work/$name"
    tm new-session -d -s "$name" -x 80 -y 25 -c "$work/$name" \
        "$run_as '$lapo'; echo \$? > '$work/$name.status'; sleep 30"
done
for name in readonly full; do
    wait_line_starts "$name" 24 " Novy zavod ! Celkovy pocet ucastniku: 5" ||
        fail "$name" "no new-race message"
    tm send-keys -t "$name" F9
done
for name in readonly full; do
    wait_clock_past "$name" 15 || fail "$name" "lap clock did not pass 0:01.5"
    tm send-keys -t "$name" Tab 0 1 u
done
for name in readonly full; do
    wait_line_is "$name" 24 " Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." ||
        fail "$name" "first save failed"
    cp "$work/$name/lapo.dat" "$work/$name.good"
done

chmod a-w "$work/readonly"
# A write past RLIMIT_FSIZE fails with EFBIG once SIGXFSZ is ignored; 10
# blocks of 512 bytes hold half a snapshot.
kill -KILL "$(lapo_pid full)"
wait_for "[[ -s $work/full.status ]]" || fail full "SIGKILL did not end the program"
rm "$work/full.status"
tm respawn-pane -k -t full -c "$work/full" \
    "trap '' XFSZ; ulimit -f 10; $run_as '$lapo'; echo \$? > '$work/full.status'; sleep 30"
wait_line_is full 24 " Program uspesne obnoven !" || fail full "no restore under the size limit"

for name in readonly full; do
    tm send-keys -t "$name" Tab u
done
for name in readonly full; do
    dir=$work/$name
    wait_line_is "$name" 24 " Mezivysledky nelze ulozit !" || fail "$name" "U did not report the failed save"
    cmp -s "$dir/lapo.dat" "$work/$name.good" || fail "$name" "failed save changed lapo.dat"
    kill -TERM "$(lapo_pid "$name")"
done
for name in readonly full; do
    dir=$work/$name
    wait_for "[[ -s $work/$name.status ]]" || fail "$name" "SIGTERM did not end the program"
    [[ $(cat "$work/$name.status") == 1 ]] || fail "$name" "exit status $(cat "$work/$name.status")"
    for line in "Program prerusen zvenku (odpojeny terminal nebo signal) !" \
        "Mezivysledky se nepodarilo ulozit !"; do
        wait_pane_has "$name" "$line" || fail "$name" "no farewell line '$line'"
    done
    pane_has "$name" "pro obnoveni ho pustte znovu" && fail "$name" "farewell promises a restart"
    cmp -s "$dir/lapo.dat" "$work/$name.good" || fail "$name" "save at SIGTERM changed lapo.dat"
done
[[ ! -e $work/full/lapo.dat.new ]] || fail full "partial temporary file left behind"
chmod u+w "$work/readonly"

# --- Snapshots that cannot be restored, spoilt from the good one: name|message.
damaged=(
    "header|Nesouhlasi hlavicka ulozenych dat."
    "random|Nesouhlasi hlavicka ulozenych dat."
    "value|Ulozena data jsou poskozena."
    "short|Je ulozeno malo dat."
)
good=$work/full.good
# overwrite FILE OFFSET BYTES: BYTES (backslash escapes) in place at OFFSET.
overwrite() { printf '%b' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
spoil() {
    case $1 in
    header) cp "$good" "$2" && overwrite "$2" 0 'l' ;;
    random) head -c 10684 /dev/urandom >"$2" ;;
    value) cp "$good" "$2" && overwrite "$2" 752 '\x09\x00' ;; # view_mode 9
    short) head -c 10683 "$good" >"$2" ;;
    esac
}
for case in "${damaged[@]}"; do
    name=${case%%|*}
    dir=$work/$name
    race_list "$dir"
    spoil "$name" "$dir/lapo.dat"
    cp "$dir/lapo.dat" "$work/$name.damaged"
done
# One older .bad file is there already and stays as it is.
printf 'older\n' >"$work/random/lapo001.bad"
for case in "${damaged[@]}"; do
    name=${case%%|*}
    tm new-session -d -s "$name" -x 80 -y 25 -c "$work/$name" "exec '$lapo'"
done

for case in "${damaged[@]}"; do
    IFS='|' read -r name message <<<"$case"
    dir=$work/$name
    kept=$dir/lapo001.bad
    [[ $name == random ]] && kept=$dir/lapo002.bad
    wait_line_is "$name" 24 " Obnoveni programu nelze provest ! $message" || fail "$name" "restore message"
    wait_line_starts "$name" 3 "  1.     0:01.0  [ 1]  Novak Jan" || fail "$name" "no new race from the start list"
    cmp -s "$kept" "$work/$name.damaged" || fail "$name" "${kept##*/} does not hold the old bytes"
    [[ ! -e $dir/lapo.dat ]] || fail "$name" "unrestorable lapo.dat left in place"
    # The new race's first save must not touch the kept copy.
    tm send-keys -t "$name" u
    wait_line_is "$name" 24 " Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." ||
        fail "$name" "new race not saved"
    cmp -s "$kept" "$work/$name.damaged" || fail "$name" "save of the new race changed ${kept##*/}"
done
[[ "$(cat "$work/random/lapo001.bad")" == older ]] || fail random "older lapo001.bad overwritten"

echo "PASS: failing disk: read-only folder, size limit, damaged lapo.dat"
