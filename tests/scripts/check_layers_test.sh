#!/usr/bin/env bash
# scripts/check-layers on a copy of the tree: clean as it is, and failing on
# each kind of include it must refuse, one planted at a time.
# Usage: check_layers_test.sh <source dir>
set -u
source_dir=$(realpath "${1:?source dir}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/src" "$source_dir/tools" "$source_dir/tests" "$source_dir/CMakeLists.txt" "$work/"
check() { "$source_dir/scripts/check-layers" "$work" >"$work/out" 2>&1; }
check || { cat "$work/out"; echo "FAIL: the tree as it is does not pass"; exit 1; }

# file|include|what must be refused
cases=(
    "src/screen/zz_probe.cpp|control/startup.hpp|an include up the layers"
    "src/files/zz_probe.cpp|startlist/start_list.hpp|an include of a sibling"
    "src/core/zz_probe.cpp|host/paths.hpp|a race layer that reaches the host past the platform"
    "tools/export/zz_probe.cpp|platform/terminal/terminal_shared.hpp|a tool including the terminal's own header"
    "tests/control/zz_probe.cpp|platform/sound/tone_render.hpp|a test of another part including the sound's own header"
    "tools/export/zz_probe.cpp|import/read_back.hpp|one tool including the other's header"
    "tools/import/zz_probe.cpp|read_back.hpp|a tool's header not named by its folder"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include what <<<"$entry"
    echo "#include \"$include\"" >"$work/$file"
    if check; then
        echo "FAIL: $what ($file) passed"
        exit 1
    fi
    rm "$work/$file"
done
echo "PASS: check-layers refuses every planted include and passes the tree"
