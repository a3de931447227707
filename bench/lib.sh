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
