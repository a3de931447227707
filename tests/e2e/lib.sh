# Shared set-up of the real-terminal tests, sourced by each *_test.sh after it
# has set `lapo`: a private tmux server that is killed at the end, a scratch
# folder in $work, and bounded waits on the lines of a pane.

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 77
fi

work=$(mktemp -d)

# Every lapo of the test reads its clock this far ahead of the machine's
# (a test-only switch of the real binary): jump_clock MS moves the race on
# at once instead of waiting for it, across restarts too. A test that
# compares lapo's clock with the machine's unsets LAPO_TEST_CLOCK before it
# starts its server.
export LAPO_TEST_CLOCK=$work/clock_shift
# Cases run side by side share the one shift: each jump adds to what the
# file holds under a lock, so the clock of every lapo only ever moves on.
clock_shift_ms=0
jump_clock() {
    local tmp
    tmp=$(mktemp "$work/clock_shift.XXXXXX")
    clock_shift_ms=$(
        flock 9
        local now=0
        [[ -s $work/clock_shift ]] && now=$(<"$work/clock_shift")
        echo $((now + $1)) >"$tmp"
        mv "$tmp" "$work/clock_shift"
        echo $((now + $1))
    ) 9>"$work/clock_shift.lock"
}
# The server's socket lives in the scratch folder and goes with it.
tm() { tmux -S "$work/tmux" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    # A lapo that loses its terminal saves the race on the way out, which
    # may still be writing into the folder; a test may have left a folder
    # read-only.
    chmod -R u+w "$work" 2>/dev/null
    retry rm -rf "$work" 2>/dev/null || rm -rf "$work"
}
trap cleanup EXIT

# Starts the server with panes of the given TERM that stay after their program ends.
start_server() {
    tm start-server \; set -g exit-empty off \; set -g escape-time 10 \; \
        set -g remain-on-exit on \; set -g default-terminal "$1"
}

# fail PANE MESSAGE: reports and shows the pane, control characters visible.
fail() {
    echo "FAIL [$1]: $2"
    echo "--- pane $1:"
    tm capture-pane -p -t "$1" 2>/dev/null | cat -A | sed 's/\$$//'
    exit 1
}

pane_line() { tm capture-pane -p -t "$1" | sed -n "${2}p"; }

# wait_for CONDITION [TRIES]: a shell condition, tried every 20 ms (10 s by
# default: a loaded machine running the other tests at once can be slow).
wait_for() {
    local tries=${2:-500}
    while ((tries-- > 0)); do
        eval "$1" && return 0
        sleep 0.02
    done
    return 1
}

# retry COMMAND...: the command, tried every 20 ms for up to 10 s.
retry() {
    local tries=500
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.02
    done
    return 1
}

line_starts() { [[ "$(pane_line "$1" "$2")" == "$3"* ]]; }
line_has() { [[ "$(pane_line "$1" "$2")" == *"$3"* ]]; }
line_is() {
    local text
    text=$(pane_line "$1" "$2")
    [[ "${text%"${text##*[! ]}"}" == "$3" ]]
}
pane_has() { tm capture-pane -p -t "$1" | grep -qF -- "$2"; }
# pane_dead PANE: the pane's program has ended (the pane stays).
pane_dead() { [[ "$(tm display -p -t "$1" '#{pane_dead}')" == 1 ]]; }

# wait_line_starts PANE LINE TEXT: line LINE of PANE begins with TEXT.
wait_line_starts() { retry line_starts "$@"; }
# wait_line_has PANE LINE TEXT: line LINE of PANE holds TEXT anywhere.
wait_line_has() { retry line_has "$@"; }
# wait_line_is PANE LINE TEXT: line LINE of PANE is TEXT, trailing blanks ignored.
wait_line_is() { retry line_is "$@"; }
# wait_pane_has PANE TEXT: the pane shows TEXT somewhere.
wait_pane_has() { retry pane_has "$@"; }

# lapo_pid PANE: the lapo process of the pane, whether the pane runs it with
# `exec` or under a shell that waits for it.
lapo_pid() {
    local pid
    pid=$(tm display -p -t "$1" '#{pane_pid}')
    if [[ "$(ps -o comm= -p "$pid")" == lapo ]]; then
        echo "$pid"
    else
        pgrep -P "$pid" -x lapo
    fi
}

# lap_clock PANE: the lap clock of the header (columns 58..67) in tenths of
# a second, empty when it does not read m:ss.t.
lap_clock() {
    local tenths
    lap_tenths "$(pane_line "$1" 1)" || return 1
    echo "$tenths"
}

# lap_tenths HEADER: sets tenths to the lap clock of a header line already
# captured (its columns 58..67), in the shell itself; fails without one.
lap_tenths() {
    [[ ${1:57:10} =~ ^\ *([0-9]+):([0-5][0-9])\.([0-9])$ ]] || return 1
    tenths=$(((10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}) * 10 + BASH_REMATCH[3]))
}

# wait_clock_past PANE TENTHS: the lap clock reads more than TENTHS (10 s at
# most); the clock jumps there first when it shows the lap clock.
wait_clock_past() {
    local tries=500 now
    if [[ -n ${LAPO_TEST_CLOCK:-} ]] && now=$(lap_clock "$1") && ((now <= $2)); then
        jump_clock $((($2 - now + 1) * 100))
    fi
    while ((tries-- > 0)); do
        now=$(lap_clock "$1") && ((now > $2)) && return 0
        sleep 0.02
    done
    return 1
}

# race_list FOLDER: a start list of five riders a second apart, so a lap
# takes a few seconds of the race clock.
race_list() {
    mkdir -p "$1"
    cat >"$1/lapo.sls" <<'LIST'
<Kratka casovka>
1..5 +1 'Muzi'
1 "Novak Jan"
2 "Svoboda Petr"
3 "Dvorak Tomas"
4 "Cerny Martin"
5 "Prochazka Jiri"
LIST
}
