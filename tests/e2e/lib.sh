# Shared set-up of the real-terminal tests, sourced by each *_test.sh after it
# has set `lapo`: a private tmux server that is killed at the end, a scratch
# folder in $work, and bounded waits on the lines of a pane.

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 0
fi

socket=lapo-test-$$
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$work"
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

# wait_line_starts PANE LINE TEXT: line LINE of PANE begins with TEXT.
wait_line_starts() { retry line_starts "$@"; }
# wait_line_has PANE LINE TEXT: line LINE of PANE holds TEXT anywhere.
wait_line_has() { retry line_has "$@"; }
# wait_line_is PANE LINE TEXT: line LINE of PANE is TEXT, trailing blanks ignored.
wait_line_is() { retry line_is "$@"; }
# wait_pane_has PANE TEXT: the pane shows TEXT somewhere.
wait_pane_has() { retry pane_has "$@"; }
