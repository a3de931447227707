# Terminal driver for timing a race at the keyboard of the real program:
# lapo in an 80x25 (or taller) tmux pane under a shell that keeps its exit
# status, keys, the message line, and the rows of the finish view and the
# start list view read back as data. Sourced after lib.sh, with `lapo` set.

# lapo_open SESSION DIR [LINES]: starts lapo in DIR in a new pane of 80
# columns and LINES lines (25 by default). The shell stays after the
# program, so its last output is not lost with the pane.
lapo_open() {
    rm -f "$2/status"
    tm new-session -d -s "$1" -x 80 -y "${3:-25}" -c "$2" "'$lapo'; echo \$? > status; sleep 60"
}

# lapo_reopen SESSION DIR: runs lapo again in the pane of SESSION.
lapo_reopen() {
    rm -f "$2/status"
    tm respawn-pane -k -t "$1" -c "$2" "'$lapo'; echo \$? > status; sleep 60"
}

# lapo_status DIR: waits for the program to end and prints its exit status.
lapo_status() {
    wait_for "[[ -s '$1/status' ]]" || return 1
    cat "$1/status"
}

# keys SESSION KEY...: tmux key names, sent in order.
keys() {
    local session=$1
    shift
    tm send-keys -t "$session" "$@"
}

# wait_message SESSION TEXT: the message line reads TEXT (trailing blanks ignored).
wait_message() { wait_line_is "$1" 24 " $2"; }

# press SESSION TEXT KEY...: sends the keys and waits for the message TEXT.
press() {
    local session=$1 text=$2
    shift 2
    keys "$session" "$@"
    wait_message "$session" "$text" || fail "$session" "after $*: no message '$text'"
}

# tenths TEXT: a time as the program writes it (m:ss.t or h:mm:ss.t, blanks
# around it) in tenths of a second; fails on anything else.
tenths() {
    local text=${1// /}
    if [[ "$text" =~ ^([0-9]+):([0-5][0-9])\.([0-9])$ ]]; then
        echo $(((10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}) * 10 + BASH_REMATCH[3]))
    elif [[ "$text" =~ ^([0-9]+):([0-5][0-9]):([0-5][0-9])\.([0-9])$ ]]; then
        echo $((((10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}) * 60 + 10#${BASH_REMATCH[3]}) * 10 + BASH_REMATCH[4]))
    else
        return 1
    fi
}

# finish_row SESSION ROW: "TENTHS NUMBER" of the finish view's row ROW
# (counted from 1, first page), NUMBER "-" when the number cell is blank;
# fails when the row shows no finish time.
finish_row() {
    local text time cell
    text=$(pane_line "$1" $(($2 + 2)))
    time=$(tenths "${text:5:10}") || return 1
    cell=${text:17:4}
    cell=${cell//[][ ]/}
    echo "$time ${cell:--}"
}

# finish_rows SESSION COUNT: finish_row of rows 1..COUNT, one a line.
finish_rows() {
    local row
    for ((row = 1; row <= $2; row++)); do
        finish_row "$1" "$row" || return 1
    done
}

# record_finish SESSION ROW: Tab, which must show its finish time on row ROW;
# sets `finish_time` to it in tenths, once the race clock has gone past it,
# so that the next finish falls in a later tenth.
record_finish() {
    local row
    tm send-keys -t "$1" Tab
    row=$(retry finish_row "$1" "$2") || fail "$1" "Tab recorded no finish on row $2"
    finish_time=${row%% *}
    wait_clock_past "$1" $((finish_time + 1)) || fail "$1" "race clock stands at finish $2"
}

# type_numbers SESSION NUMBER...: types each start number as two digits on
# the cursor entry, which then moves to the next row.
type_numbers() {
    local session=$1 number
    shift
    for number in "$@"; do
        tm send-keys -t "$session" $((number / 10)) $((number % 10))
    done
}

# list_row SESSION NUMBER: the start list view's line for that start number
# (first page), with its row number as "ROW|LINE".
list_row() {
    local line text
    for ((line = 3; line <= 23; line++)); do
        text=$(pane_line "$1" "$line")
        if [[ "${text:15:8}" == "  [$(printf '%2d' "$2")]  " ]]; then
            echo "$((line - 2))|$text"
            return 0
        fi
    done
    return 1
}
