#!/usr/bin/env bash
# The manual pages render without a warning in a C locale, where the
# terminal has no letters beyond ASCII, and in a UTF-8 one.
# Usage: man_pages_test.sh <source dir>
set -u
source_dir=$(realpath "${1:?source dir}")
command -v groff >/dev/null || { echo "SKIP: groff is not installed"; exit 77; }
status=0
for page in "$source_dir"/docs/*.1; do
    for setting in "C ascii" "C.UTF-8 utf8"; do
        read -r locale device <<<"$setting"
        warnings=$(LC_ALL=$locale groff -man -ww -T"$device" "$page" 2>&1 >/dev/null)
        if [[ -n $warnings ]]; then
            echo "FAIL: $(basename "$page") in $locale: $warnings"
            status=1
        fi
    done
done
((status == 0)) && echo "PASS: every manual page renders in a C and a UTF-8 locale"
exit $status
