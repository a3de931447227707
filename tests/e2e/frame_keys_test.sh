#!/usr/bin/env bash
# The real program in real terminals (tmux panes of 80x25, one per terminal
# type): the frame, the ticking wall clock, every group of keys reaching the
# dispatch with its code as each terminal sends it, the Alt alternatives of
# the Ctrl keys, the console keymap fragment, the painted cursor, and
# Esc ending the program. A race in one more pane takes start numbers typed
# on the keypad in application mode.
# Usage: frame_keys_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?path to the source dir}")

source "$(dirname "$0")/lib.sh"

xterm_like=(xterm-256color tmux-256color screen-256color)
all_terms=("${xterm_like[@]}" linux)
for term in "${all_terms[@]}"; do
    if ! infocmp "$term" >/dev/null 2>&1; then
        echo "FAIL: no terminfo entry for $term (scripts/setup installs ncurses-term)"
        exit 1
    fi
done
# The terminal emulators operators use, where their entries are installed.
# kitty installs its own entry, xterm-kitty, whose cnorm turns blinking on
# (ESC [ ? 12 h before ESC [ ? 25 h), given back only at the end; where only
# ncurses' copy, kitty, is installed, the test makes xterm-kitty from it
# with kitty's cnorm.
kitty=xterm-kitty
if ! infocmp "$kitty" >/dev/null 2>&1 && infocmp kitty >/dev/null 2>&1 &&
    command -v tic >/dev/null 2>&1; then
    mkdir -p "$work/terminfo"
    infocmp -x kitty | sed -e 's/^kitty|[^,]*,/xterm-kitty|kitty as it installs itself,/' \
        -e 's/cnorm=[^,]*,/cnorm=\\E[?12h\\E[?25h,/' >"$work/xterm-kitty.src"
    tic -x -o "$work/terminfo" "$work/xterm-kitty.src" >/dev/null 2>&1
    # The empty entry is the system's own folders; the panes inherit it.
    export TERMINFO_DIRS="$work/terminfo:${TERMINFO_DIRS:-}"
fi
infocmp "$kitty" >/dev/null 2>&1 || kitty=kitty
for term in rxvt-unicode-256color mlterm alacritty "$kitty" st-256color; do
    if infocmp "$term" >/dev/null 2>&1; then
        all_terms+=("$term")
    else
        echo "note: no terminfo entry for $term, not tested"
    fi
done

# Everything the program writes to a pane goes to $work/NAME.out as well.
pane_output() { cat -v "$work/$1.out"; }

# One pane per terminal type, each in its own empty folder; the pane's TERM
# comes from default-terminal as it stands when the pane is made. The short
# sleep lets the output pipe be in place before the program starts.
start_server xterm-256color
for term in "${all_terms[@]}"; do
    mkdir -p "$work/$term"
    # The shell stays after the program: tmux may drop the last output of a
    # pane whose program has just ended.
    tm set -g default-terminal "$term" \; \
        new-session -d -s "$term" -x 80 -y 25 -c "$work/$term" \
        "sleep 0.2; env LAPO_KEY_REPORT=1 '$lapo'; echo \$? > status; sleep 60" \; \
        pipe-pane -t "$term" "cat > '$work/$term.out'"
done

# The keypad race: two entrants starting 1 s apart; its clock runs from F9
# while the other panes are tested. It runs as urxvt where its entry is
# installed.
mkdir -p "$work/keypad"
printf '<Keypad>\n12, 7 +1\n12 "Novak Jan"\n7 "Svoboda Petr"\n' >"$work/keypad/lapo.sls"
keypad_term=xterm-256color
infocmp rxvt-unicode-256color >/dev/null 2>&1 && keypad_term=rxvt-unicode-256color
tm set -g default-terminal "$keypad_term" \; \
    new-session -d -s keypad -x 80 -y 25 -c "$work/keypad" \
    "sleep 0.2; '$lapo'; echo \$? > status; sleep 60" \; \
    pipe-pane -t keypad "cat > '$work/keypad.out'"

declare -A first_clock
for term in "${all_terms[@]}"; do
    wait_line_is "$term" 24 " Pozor ! Nebyl nalezen startlist !" ||
        fail "$term" "no start list message on line 24"
    header=$(pane_line "$term" 1)
    [[ "${header:69:10}" == "Lapo v1.06" ]] || fail "$term" "version not at column 70 of line 1"
    [[ "$(pane_line "$term" 2)" == "  c. Cas_startu  [xx]  Jmeno_ucastnika       Kategorie"* ]] ||
        fail "$term" "column heads missing on line 2"
    [[ "$(pane_line "$term" 25)" == " Kursorove klavesy presun  F3 ukaz  F4..F8 serad  F9 start"* ]] ||
        fail "$term" "key line missing on line 25"
    # The clock is drawn by the first tick, a moment after the first screen.
    tries=150
    while ((tries-- > 0)); do
        header=$(pane_line "$term" 1)
        [[ "${header:28:27}" =~ [0-9][0-9]:[0-9][0-9]:[0-9][0-9] ]] && break
        sleep 0.02
    done
    ((tries >= 0)) || fail "$term" "no wall clock at column 29: '${header:28:27}'"
    first_clock[$term]=${header:28:27}
done

wait_line_starts keypad 24 " Novy zavod ! Celkovy pocet ucastniku: 2" ||
    fail keypad "start list of the keypad race not read"
tm send-keys -t keypad F9
wait_line_starts keypad 2 "  c. Cas_v_cili  [xx]  Jmeno_ucastnika" || fail keypad "no finish view"

# The wall clock shows seconds, so it has moved within a little over a second.
for term in "${all_terms[@]}"; do
    tries=150
    while ((tries-- > 0)); do
        clock=$(pane_line "$term" 1)
        [[ "${clock:28:27}" != "${first_clock[$term]}" ]] && break
        sleep 0.02
    done
    ((tries >= 0)) || fail "$term" "wall clock does not tick"
done

# Key, then the code it must arrive as. Named keys go through tmux's own key
# output; "raw:" sends the bytes as they stand, for the spellings each
# terminal uses. Neighbouring codes differ so each report is a fresh one.
xterm_keys=(
    "x 120" "Tab 9" "F4 318" "Home 327" "5 53" "End 335" "Space 32"
    "C-F10 359" "n 110" "C-NPage 374" "C-DC 403" "C-PPage 388" "C-IC 402"
    "BSpace 8" "Enter 13" "C-v 22" "Up 328" "Down 336" "PPage 329" "NPage 337"
    "Left 331" "Right 333" "IC 338" "DC 339" "C-c 3" "C-Up 511" "F2 316" "F12 511"
    "raw:\e[1~ 327" "raw:\e[4~ 335" "raw:\e[7~ 327" "raw:\e[8~ 335" "raw:\e[H 327"
    "raw:\e[F 335" "raw:\eOH 327" "raw:\eOF 335" "raw:\eOQ 316" "raw:\eOR 317"
    "raw:\eOS 318" "raw:\e[12~ 316" "raw:\e[13~ 317" "raw:\e[14~ 318"
    "raw:\e[21;5~ 359" "N 78" "raw:\e[5;5~ 388" "raw:\e[6;5~ 374" "raw:\e[2;5~ 402"
    "raw:\e[3;5~ 403" "raw:\e[1;5A 511" "raw:\x7f 8" "raw:\e[[A 511" "z 122"
    "M-DC 403" "M-IC 402" "M-PPage 388" "M-NPage 374" "M-F10 359" "n 110"
    "M-x 511" "z 122" "M-A 511" "z 122"
    # The keypad in application mode.
    "raw:\eOp 48" "raw:\eOq 49" "raw:\eOr 50" "raw:\eOs 51" "raw:\eOt 52" "raw:\eOu 53"
    "raw:\eOv 54" "raw:\eOw 55" "raw:\eOx 56" "raw:\eOy 57" "raw:\eOM 13" "raw:\eOj 42"
    "raw:\eOk 43" "raw:\eOl 44" "raw:\eOm 45" "raw:\eOn 46" "raw:\eOo 47" "z 122"
)
# What the Linux console sends; its Ctrl-modified keys are not told apart.
linux_keys=(
    "x 120" "Tab 9" "raw:\e[[B 316" "raw:\e[[C 317" "raw:\e[[D 318" "raw:\e[[E 319"
    "raw:\e[17~ 320" "raw:\e[1~ 327" "raw:\e[4~ 335" "raw:\e[2~ 338" "raw:\e[3~ 339"
    "raw:\e[5~ 329" "raw:\e[6~ 337" "raw:\e[A 328" "raw:\e[B 336" "raw:\e[D 331"
    "raw:\e[C 333" "raw:\x7f 8" "raw:\r 13" "C-v 22" "raw:\eOq 49" "raw:\eOM 13" "z 122"
)
# urxvt: Ctrl as a closing ^, Ctrl and Shift with the arrows as ESC O a..d
# and ESC [ a..d, its own Home and End, the keypad in application mode.
rxvt_keys=(
    "x 120" "raw:\e[11~ 315" "raw:\e[14~ 318" "raw:\e[15~ 319" "raw:\e[21~ 324" "n 110"
    "raw:\e[7~ 327" "raw:\e[8~ 335" "raw:\e[2~ 338" "raw:\e[3~ 339" "raw:\e[5~ 329"
    "raw:\e[6~ 337" "raw:\e[A 328" "raw:\e[D 331" "raw:\e[5^ 388" "raw:\e[6^ 374"
    "raw:\e[2^ 402" "raw:\e[3^ 403" "raw:\e[21^ 359" "n 110" "raw:\eOa 511" "z 122"
    "raw:\eOd 511" "z 122" "raw:\e[b 511" "z 122" "raw:\e[3$ 511" "z 122"
    "raw:\eOw 55" "raw:\eOq 49" "raw:\eOu 53" "raw:\eOp 48" "raw:\eOn 46" "raw:\eOk 43"
    "raw:\eOM 13" "raw:\x7f 8" "Tab 9" "z 122"
)
# mlterm's keypad sends its digit sequences also for End, Ins, Del and PgDn,
# which its terminfo entry calls ka1, kc1, kc3 and ka3: they type digits.
mlterm_keys=(
    "x 120" "raw:\eOP 315" "raw:\eOS 318" "raw:\e[15~ 319" "raw:\e[21~ 324" "n 110"
    "raw:\eOH 327" "raw:\eOF 335" "raw:\eOA 328" "raw:\eOB 336" "raw:\e[2~ 338"
    "raw:\e[3~ 339" "raw:\e[21;5~ 359" "n 110" "raw:\e[5;5~ 388" "raw:\e[6;5~ 374"
    "raw:\e[2;5~ 402" "raw:\e[3;5~ 403" "raw:\eOq 49" "raw:\eOp 48" "raw:\eOn 46"
    "raw:\eOs 51" "raw:\eOr 50" "raw:\eOw 55" "raw:\eOM 13" "z 122"
)
# alacritty's keypad Enter is LF; its keypad types plain digits.
alacritty_keys=(
    "x 120" "raw:\n 13" "7 55" "raw:\eOE 511" "raw:\eOP 315" "raw:\e[21~ 324" "n 110"
    "raw:\eOH 327" "raw:\eOF 335" "raw:\eOC 333" "raw:\e[5~ 329" "raw:\e[21;5~ 359" "n 110"
    "raw:\e[6;5~ 374" "raw:\e[3;5~ 403" "raw:\e[2;5~ 402" "raw:\e[5;5~ 388" "raw:\r 13" "z 122"
)
kitty_keys=(
    "x 120" "raw:\eOP 315" "raw:\eOQ 316" "raw:\e[21~ 324" "n 110" "raw:\eOH 327" "raw:\eOF 335"
    "raw:\eOD 331" "raw:\e[2~ 338" "raw:\e[3~ 339" "raw:\e[21;5~ 359" "n 110" "raw:\e[5;5~ 388"
    "raw:\e[6;5~ 374" "raw:\e[2;5~ 402" "raw:\e[3;5~ 403" "raw:\eOE 511" "raw:\r 13"
    "raw:\x7f 8" "z 122"
)
# st: Home and End as ESC [ 1 ~ and ESC [ 4 ~ with the cursor keys in
# application mode, its keypad digits in application mode.
st_keys=(
    "x 120" "raw:\eOP 315" "raw:\e[15~ 319" "raw:\e[21~ 324" "n 110" "raw:\e[1~ 327"
    "raw:\e[4~ 335" "raw:\eOA 328" "raw:\e[6~ 337" "raw:\e[21;5~ 359" "n 110" "raw:\e[5;5~ 388"
    "raw:\e[6;5~ 374" "raw:\e[2;5~ 402" "raw:\e[3;5~ 403" "raw:\eOq 49" "raw:\eOu 53"
    "raw:\eOM 13" "z 122"
)
# The Alt alternatives of the Ctrl keys, in both forms, on every terminal;
# Alt with any other key is one unknown key, never Esc and the key.
alt_keys=(
    "raw:\e\e[3~ 403" "raw:\e\e[2~ 402" "raw:\e\e[5~ 388" "raw:\e\e[6~ 374"
    "raw:\e\e[21~ 359" "n 110" "raw:\e[3;3~ 403" "raw:\e[2;3~ 402" "raw:\e[5;3~ 388"
    "raw:\e[6;3~ 374" "raw:\e[21;3~ 359" "n 110" "raw:\ea 511" "z 122" "raw:\eA 511" "z 122"
    "raw:\e\r 511" "z 122" "raw:\e\e[A 511" "z 122" "raw:\e\e[1;5A 511" "z 122"
    "raw:\e\eOq 511" "z 122" "raw:\e\e[9~ 511" "z 122"
)

# With docs/linux-console.keymap loaded, the console sends its strings for
# Ctrl and Alt with these keys (keycodes of the PC keyboard).
keymap=$source_dir/docs/linux-console.keymap
if command -v loadkeys >/dev/null 2>&1; then
    loadkeys --mktable "$keymap" >/dev/null 2>&1 ||
        { echo "FAIL: loadkeys does not take $keymap"; exit 1; }
fi
declare -A ctrl_code=([68]=359 [104]=388 [109]=374 [110]=402 [111]=403)
declare -A alt_code=([104]=388 [109]=374 [110]=402 [111]=403)
declare -A keymap_string
while read -r first name _ value; do
    [[ $first == string ]] && keymap_string[$name]=${value//\"/}
done <"$keymap"
keymap_keys=()
while read -r modifier word keycode _ function _; do
    [[ $word == keycode ]] || continue
    case $modifier in
    control) code=${ctrl_code[$keycode]:-} ;;
    alt) code=${alt_code[$keycode]:-} ;;
    *) code= ;;
    esac
    [[ -n $code && -n ${keymap_string[$function]:-} ]] ||
        { echo "FAIL: $keymap: $modifier keycode $keycode = $function is no key lapo needs"; exit 1; }
    keymap_keys+=("raw:${keymap_string[$function]} $code")
    ((code == 359)) && keymap_keys+=("n 110")  # No to breaking off
    if [[ $modifier == control ]]; then unset "ctrl_code[$keycode]"; else unset "alt_code[$keycode]"; fi
done <"$keymap"
((${#ctrl_code[@]} + ${#alt_code[@]} == 0)) ||
    { echo "FAIL: $keymap leaves out keycodes ${!ctrl_code[*]} (Ctrl) ${!alt_code[*]} (Alt)"; exit 1; }

declare -A keys_of=(
    [xterm-256color]=xterm_keys [tmux-256color]=xterm_keys [screen-256color]=xterm_keys
    [linux]=linux_keys [rxvt-unicode-256color]=rxvt_keys [mlterm]=mlterm_keys
    [alacritty]=alacritty_keys [$kitty]=kitty_keys [st-256color]=st_keys
)
# Each pane's keys (keys_0, keys_1, ... in the order of all_terms): its own
# terminal's, then the Alt alternatives, and on the console the keymap's.
index=0
for term in "${all_terms[@]}"; do
    declare -n own=${keys_of[$term]} target=keys_$index
    target=("${own[@]}" "${alt_keys[@]}")
    [[ $term == linux ]] && target+=("${keymap_keys[@]}")
    unset -n own target
    ((++index))
done

# The bytes of a key as tmux arguments: "raw:" entries as literal text.
key_args() {
    local key=$1 bytes
    if [[ $key == raw:* ]]; then
        printf -v bytes '%b' "${key#raw:}"
        args+=(send-keys -t "$2" -l "$bytes")
    else
        args+=(send-keys -t "$2" "$key")
    fi
}

# The panes take their keys in step: key i goes to every pane that has one,
# in one tmux call, and line 24 of all of them is read back in one more.
step=0
while :; do
    args=()
    panes=()
    sent=()
    expected=()
    index=0
    for term in "${all_terms[@]}"; do
        declare -n keys=keys_$index
        ((++index))
        ((step < ${#keys[@]})) || { unset -n keys; continue; }
        entry=${keys[step]}
        unset -n keys
        ((${#args[@]} > 0)) && args+=(";")
        key_args "${entry% *}" "$term"
        panes+=("$term")
        sent+=("${entry% *}")
        expected+=(" Kod klavesy: ${entry##* }")
    done
    ((${#panes[@]} > 0)) || break
    tm "${args[@]}"
    reads=()
    for term in "${panes[@]}"; do
        ((${#reads[@]} > 0)) && reads+=(";")
        reads+=(capture-pane -p -t "$term" -S 23 -E 23)
    done
    tries=2000
    while ((tries-- > 0)); do
        mapfile -t seen < <(tm "${reads[@]}")
        all_right=1
        for i in "${!panes[@]}"; do
            text=${seen[i]:-}
            [[ "${text%"${text##*[! ]}"}" == "${expected[i]}" ]] || { all_right=0; break; }
        done
        ((all_right)) && break
        sleep 0.005
    done
    if ((!all_right)); then
        for i in "${!panes[@]}"; do
            text=${seen[i]:-}
            [[ "${text%"${text##*[! ]}"}" == "${expected[i]}" ]] ||
                fail "${panes[i]}" "key '${sent[i]}' did not arrive as '${expected[i]}'"
        done
    fi
    ((++step))
done

# A lone Esc ends the program before any measurement.
for term in "${all_terms[@]}"; do tm send-keys -t "$term" Escape; done
for term in "${all_terms[@]}"; do
    wait_pane_has "$term" "Program ukoncen !" || fail "$term" "Esc did not end the program"
    wait_for "[[ -s '$work/$term/status' ]]" || fail "$term" "program still running"
    [[ "$(cat "$work/$term/status")" == 0 ]] || fail "$term" "exit status $(cat "$work/$term/status")"
done

# Both entrants have started by 2.1 s of race clock; then two finishes, a
# two-digit number and a one-digit number closed by the keypad's Enter.
# A loaded machine may take longer: any reading past 2.0 s will do.
wait_clock_past keypad 20 || fail keypad "race clock did not reach 0:02.1 (shows '$(pane_line keypad 1 | cut -c58-67)')"
tm send-keys -t keypad Tab Tab
wait_line_starts keypad 4 "  2.   " || fail keypad "two finishes not recorded"
send_raw() { local bytes; printf -v bytes '%b' "$2"; tm send-keys -t "$1" -l "$bytes"; }
# painted_at PANE LINE COLUMN: the terminal's cursor is hidden and the cell
# at LINE, COLUMN is drawn reversed, the only reversed cell of its line.
painted_at() {
    local line before
    [[ $(tm display -p -t "$1" '#{cursor_flag}') == 0 ]] || return 1
    line=$(tm capture-pane -e -p -t "$1" -S $(($2 - 1)) -E $(($2 - 1)))
    before=${line%%$'\e[7m'*}
    [[ $before != "$line" && ${line#*$'\e[7m'} != *$'\e[7m'* ]] || return 1
    before=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$before")
    ((${#before} == $3 - 1))
}
send_raw keypad '\eOq'
wait_for "painted_at keypad 3 20" || fail keypad "the tens digit's cell is not drawn as the cursor"
send_raw keypad '\eOr'
wait_line_has keypad 3 "[12]  Novak Jan" || fail keypad "keypad 1 2 did not close number 12"
wait_for "painted_at keypad 4 19" || fail keypad "the cursor cell did not follow to the next row"
[[ $(tm capture-pane -e -p -t keypad -S 2 -E 2) != *$'\e[7m'* ]] ||
    fail keypad "the cell the cursor left stays reversed"
send_raw keypad '\eOw'
send_raw keypad '\eOM'
wait_line_has keypad 4 "[ 7]  Svoboda Petr" || fail keypad "keypad 7 Enter did not close number 7"
# Alt-F10 stands in for Ctrl-F10: break off, saving the race.
send_raw keypad '\e\e[21~'
wait_line_has keypad 24 "Opravdu chcete prerusit program ?" || fail keypad "Alt-F10 asked nothing"
tm send-keys -t keypad A
wait_for "[[ -s '$work/keypad/status' ]]" || fail keypad "program still running"
[[ -s "$work/keypad/lapo.dat" ]] || fail keypad "the race was not saved"

# The cursor: the terminal's own stays hidden while lapo runs, in every
# terminal, and is given back at the end; no terminal is sent a cursor
# shape. The cell under the cursor is drawn reversed instead (above).
ESC='^['
# output_ended NAME: the farewell, written after the cursor was given back,
# has reached the pane's output file.
output_ended() {
    wait_for "grep -qF '*** Lapo v1.06 ***' '$work/$1.out'" || fail "$1" "no farewell in the output"
}
for name in "${all_terms[@]}" keypad; do
    [[ -e $work/$name.out ]] || continue
    output_ended "$name"
    out=$(pane_output "$name")
    [[ $out != *"$ESC["[0-9]" q"* ]] || fail "$name" "a cursor shape sent"
    [[ $out == *"$ESC[?25h"* ]] || fail "$name" "the cursor not given back at the end"
    rest=${out#*"$ESC[?25h"}
    [[ $rest != *"$ESC[?25h"* ]] || fail "$name" "the terminal's own cursor shown while lapo ran"
done

echo "PASS: frame, clock and keys under ${all_terms[*]}; Alt alternatives; keymap; keypad numbers; cursor"
