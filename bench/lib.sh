# Shared set-up of the bench scripts, sourced after `set -eu`: source_dir,
# out (bench/out, made here), and bench_binary, which names the lapo to
# measure.

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$source_dir/bench/out
mkdir -p "$out"

# bench_binary [LAPO]: sets lapo to LAPO, or else to a Release build of this
# tree in build/bench, built here.
bench_binary() {
    if [[ $# -ge 1 && -n $1 ]]; then
        lapo=$(realpath "$1")
    else
        cmake -S "$source_dir" -B "$source_dir/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DLAPO_TESTS=OFF >/dev/null
        cmake --build "$source_dir/build/bench" >/dev/null
        lapo=$source_dir/build/bench/lapo
    fi
}

# bench_tmux NAME [FOLDER]: a scratch folder, work, made under FOLDER (the
# system's temporary folder by default), and a tmux server of the script's
# own with its socket there, driven by tm; both go when the script ends.
bench_tmux() {
    work=$(mktemp -d ${2:+"$2/$1.XXXXXX"})
    trap bench_cleanup EXIT
    tm start-server \; set -g exit-empty off \; set -g escape-time 10 \; \
        set -g remain-on-exit on \; set -g default-terminal tmux-256color
}
tm() { tmux -S "$work/tmux" -f /dev/null "$@"; }
bench_cleanup() {
    tm kill-server >/dev/null 2>&1 || true
    rm -rf "$work"
}

# Bounded waits on the panes: 30 s at most, then the script stops.
wait_until() {  # a shell condition
    for _ in $(seq 3000); do
        eval "$1" && return 0
        sleep 0.01
    done
    echo "timed out waiting for: $1" >&2
    return 1
}
pane_line() { tm capture-pane -p -t "$1" | sed -n "${2}p"; }
# wait_line PANE LINE TEXT: until that line of the pane holds the text.
wait_line() { wait_until "pane_line '$1' '$2' | grep -qF -- '$3'"; }
# wait_pane PANE TEXT: until the pane holds the text anywhere.
wait_pane() { wait_until "tm capture-pane -p -t '$1' | grep -qF -- '$2'"; }
