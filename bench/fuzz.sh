#!/usr/bin/env bash
# Long runs of lapo-import's fuzz targets, not run by ./test: each target
# for FUZZ_RUNS executions (10,000,000) in all, split over FUZZ_JOBS
# processes of scripts/fuzz side by side (4) that share the target's working
# corpus, each stopped after FUZZ_SECONDS (7200) at the latest. Prints per
# target the executions, the wall time, the executions a second and the
# crashes found with their reproducers; a crash ends only the process that
# found it. Logs: build/fuzz/logs/TARGET-jobN.log.
# Usage: bench/fuzz.sh [TARGET...]   (default: table iof sheet; the race
# program's startlist, snapshot and keys run too)
# Exits 1 when a target crashed, 2 when scripts/fuzz could not build it.
set -eu
source "$(dirname "$0")/lib.sh"

targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(table iof sheet)
runs=${FUZZ_RUNS:-10000000}
jobs=${FUZZ_JOBS:-4}
seconds=${FUZZ_SECONDS:-7200}
per_job=$(((runs + jobs - 1) / jobs))
logs=$source_dir/build/fuzz/logs

echo "lapo-import fuzz bench, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$runs runs a target in $jobs processes of $per_job, at most ${seconds}s"
crashed=0
for target in "${targets[@]}"; do
    crashes=$source_dir/build/fuzz/crashes/$target
    mkdir -p "$crashes"
    # Built once, and its corpus run once, before the processes share it.
    status=0
    LAPO_FUZZ_FLAGS=-runs=1 "$source_dir/scripts/fuzz" "$target" 1 >"$out/fuzz_$target-build.txt" 2>&1 ||
        status=$?
    if [[ $status -eq 2 || $status -eq 3 ]]; then
        echo "$target: scripts/fuzz could not build or run it (status $status):"
        cat "$out/fuzz_$target-build.txt"
        exit 2
    fi
    before=$(find "$crashes" -type f | sort)
    began=$(date +%s)
    pids=()
    for job in $(seq "$jobs"); do
        LAPO_FUZZ_JOB=job$job LAPO_FUZZ_FLAGS="-runs=$per_job" LAPO_FUZZ_NO_BUILD=1 \
            "$source_dir/scripts/fuzz" "$target" "$seconds" >"$out/fuzz_$target-job$job.txt" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || true
    done
    took=$(($(date +%s) - began))
    executed=0
    for job in $(seq "$jobs"); do
        log=$logs/$target-job$job.log
        # A process that crashed prints no final figures: its last status line.
        n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        [[ -n $n ]] || n=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -1)
        executed=$((executed + ${n:-0}))
    done
    found=$(comm -13 <(echo "$before") <(find "$crashes" -type f | sort) | grep -c . || true)
    rate=$((took > 0 ? executed / took : executed))
    echo "$target: $executed runs in ${took}s ($rate a second, $jobs processes), crashes: $found"
    if [[ $found -gt 0 ]]; then
        crashed=1
        comm -13 <(echo "$before") <(find "$crashes" -type f | sort) | sed 's/^/  reproducer: /'
        grep -a -h -E 'lapo fuzz finding|ERROR: (AddressSanitizer|libFuzzer)|runtime error|Assertion' \
            "$logs/$target"-job*.log | sort -u | head -5 | sed 's/^/  /'
    fi
done
exit "$crashed"
