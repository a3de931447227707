#!/usr/bin/env bash
# SIGKILL in the middle of saving, again and again: a real lapo in an 80x25
# tmux pane is fed a stream of P (next beep level) and U, so that each save
# writes one of four images that differ in the beep level, and is killed at
# a random moment. After every kill lapo.dat is one of those four images
# byte for byte, never a torn or missing file, and the next start restores it.
# Usage: kill_during_save_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server xterm-256color

dir=$work/race
race_list "$dir"
tm new-session -d -s kill -x 80 -y 25 -c "$dir" "exec '$lapo'"
wait_line_starts kill 24 " Novy zavod ! Celkovy pocet ucastniku: 5" || fail kill "no new-race message"
tm send-keys -t kill F9
wait_line_starts kill 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail kill "F9 did not start the race"

# The four images a save can write: one per beep level, each saved by a U
# that has reported back.
images=$work/images
mkdir -p "$images"
for i in 0 1 2 3; do
    tm send-keys -t kill P
    wait_line_has kill 24 "Pipani uroven" || fail kill "P did not change the beep level"
    tm send-keys -t kill u
    wait_line_is kill 24 " Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." ||
        fail kill "no saved message for image $i"
    [[ $(stat -c %s "$dir/lapo.dat") == 10684 ]] || fail kill "image $i is not 10684 bytes"
    cp "$dir/lapo.dat" "$images/$i.dat"
done
for i in 1 2 3; do
    for j in $(seq 0 $((i - 1))); do
        cmp -s "$images/$i.dat" "$images/$j.dat" && fail kill "images $j and $i do not differ"
    done
done

# The name of the image lapo.dat is, or nothing.
which_image() {
    local i
    for i in 0 1 2 3; do
        cmp -s "$dir/lapo.dat" "$images/$i.dat" && echo "$i" && return 0
    done
    return 1
}

kills=40
mid_save=0
declare -A seen=()
for ((k = 1; k <= kills; k++)); do
    (while :; do tm send-keys -t kill P u P u P u P u; done) >/dev/null 2>&1 &
    feeder=$!
    sleep "$(printf '0.%03d' $((5 + RANDOM % 60)))"
    pid=$(lapo_pid kill)
    [[ -n $pid ]] || fail kill "no lapo running before kill $k"
    kill -KILL "$pid"
    kill "$feeder"
    wait "$feeder" 2>/dev/null
    retry pane_dead kill || fail kill "SIGKILL $k did not end the program"

    [[ -e $dir/lapo.dat.new ]] && ((mid_save++))
    [[ -f $dir/lapo.dat ]] || fail kill "kill $k left no lapo.dat"
    size=$(stat -c %s "$dir/lapo.dat")
    [[ $size == 10684 ]] || fail kill "kill $k left lapo.dat of $size bytes"
    [[ $(head -c 16 "$dir/lapo.dat") == "Lapo v1.06 DATA:" ]] || fail kill "kill $k left a bad header"
    image=$(which_image) || fail kill "kill $k left lapo.dat that is none of the saved images"
    seen[$image]=1

    tm respawn-pane -k -t kill -c "$dir" "exec '$lapo'"
    # Keys after the last save come back from the key journal.
    wait_line_starts kill 24 " Program uspesne obnoven !" || fail kill "no restore after kill $k"
done

# The stream must have kept the program saving: the kills found different images.
((${#seen[@]} >= 2)) || fail kill "every kill found the same image: the saves did not run"

echo "PASS: $kills kills during saves, lapo.dat whole each time" \
    "(${#seen[@]} images seen, $mid_save kills with a save under way)"
