#!/usr/bin/env bash
# The README's install line configures on a machine without GoogleTest and
# builds the programs alone: no test binary is in its build.
# Usage: install_line_test.sh <cmake> <source dir>
set -u
cmake=${1:?path to cmake}
source_dir=$(realpath "${2:?source dir}")
line=$(grep -o 'cmake -S \. -B build/release[^`]*' "$source_dir/README.md" | head -1)
[[ -n $line ]] || { echo "FAIL: no install line in the README"; exit 1; }
configure=${line%% && *}
[[ $configure == *LAPO_TESTS=OFF* ]] || { echo "FAIL: the install line builds the tests: $configure"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The line's own options, into a scratch build folder, GoogleTest hidden.
read -r -a words <<<"${configure#cmake -S . -B build/release}"
"$cmake" -S "$source_dir" -B "$work/build" "${words[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE \
    >"$work/log" 2>&1 || { cat "$work/log"; echo "FAIL: the install line does not configure without GoogleTest"; exit 1; }
# Every target of the build, by the generator's own list.
targets=$(grep -oE '^build [^:]+' "$work/build/build.ninja" | sed 's/^build //')
for program in lapo lapo-export lapo-import; do
    grep -qx "$program" <<<"$targets" || { echo "FAIL: no $program in the build"; exit 1; }
done
if grep -qE '(^|/)lapo_[a-z_]*tests$' <<<"$targets"; then
    echo "FAIL: the install line builds the tests"
    exit 1
fi
echo "PASS: the install line configures without GoogleTest and builds the programs alone"
