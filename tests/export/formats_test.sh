#!/usr/bin/env bash
# The workbook and the IOF XML of every race of the golden files (no lap,
# one lap, five laps with ties, missed laps, CP852 names, a lap being
# measured, an archive), each held against the JSON of the same export
# (the IOF lists in both forms: the race as one race, and --iof-laps):
# the workbook read back by openpyxl, the XML by ElementTree and validated
# by xmllint against the IOF schema.
# Usage: formats_test.sh LAPO_EXPORT SOURCE_DIR MAKE_FIXTURES IOF_SCHEMA
# The schema is looked for where IOF_SCHEMA says; the validation is skipped,
# with a note, where it is absent, and so is the workbook's reading without
# openpyxl.
set -u

lapo_export=$(realpath "$1")
here=$2/tests/export
fixtures=$3
schema=${4:-}
check="/usr/bin/python3 $here/parsers/formats_check.py"
# 2026-12-20 10:10:00 UTC, as the golden files are exported.
at=1797761400

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

validate=1
if [[ -z $schema || ! -f $schema ]]; then
    echo "SKIPPED: the IOF XML is not validated: no schema at ${schema:-(none given)} (LAPO_IOF_SCHEMA)"
    validate=0
elif ! command -v xmllint >/dev/null; then
    echo "SKIPPED: the IOF XML is not validated: no xmllint (scripts/setup --tests installs libxml2-utils)"
    validate=0
fi
read_xlsx=1
if ! /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
    echo "SKIPPED: the workbooks are not read back: no openpyxl (scripts/setup --tests installs python3-openpyxl)"
    read_xlsx=0
fi

mkdir "$work/races"
"$fixtures" "$work/races" || { echo "FAIL: $fixtures did not write the races"; exit 1; }

checked=0
for race in "$work"/races/*/; do
    name=$(basename "$race")
    snapshot=lapo.dat
    [[ -f $race/lapo.dat ]] || snapshot=$(cd "$race" && ls lapo[0-9][0-9][0-9].dat | tail -1)
    out=$work/out/$name
    mkdir -p "$out"
    if ! (cd "$race" && TZ=Europe/Prague timeout 10 "$lapo_export" --at "$at" --json "$out/lapo.json" \
        --xlsx "$out/lapo.xlsx" --iof-results "$out/results.xml" \
        --iof-startlist "$out/startlist.xml" "$snapshot") 2>"$out/stderr"; then
        fail "$name: lapo-export failed: $(cat "$out/stderr")"
        continue
    fi
    ((read_xlsx)) && { $check xlsx "$out/lapo.json" "$out/lapo.xlsx" || fail "$name: the workbook"; }
    $check iof-results "$out/lapo.json" "$out/results.xml" || fail "$name: the result list"
    $check iof-startlist "$out/lapo.json" "$out/startlist.xml" || fail "$name: the start list"
    # The laps as the races of a multi-race event.
    (cd "$race" && TZ=Europe/Prague timeout 10 "$lapo_export" --at "$at" --iof-laps \
        --iof-results "$out/laps.xml" --iof-startlist "$out/laps_startlist.xml" "$snapshot") 2>/dev/null ||
        fail "$name: lapo-export --iof-laps failed"
    $check iof-results "$out/lapo.json" "$out/laps.xml" --iof-laps || fail "$name: the laps' result list"
    $check iof-startlist "$out/lapo.json" "$out/laps_startlist.xml" --iof-laps ||
        fail "$name: the laps' start list"
    if ((validate)); then
        for xml in results startlist laps laps_startlist; do
            xmllint --noout --schema "$schema" "$out/$xml.xml" 2>"$out/xmllint" ||
                fail "$name: $xml.xml is not valid IOF XML 3.0: $(head -5 "$out/xmllint")"
        done
    fi
    checked=$((checked + 1))
done
((checked >= 7)) || fail "only $checked races exported"

# The workbook's and the XML's libraries are opened for those outputs only:
# CSV, HTML and JSON are written without them in memory.
race=$(dirname "$(ls "$work"/races/*/lapo.dat | head -1)")
libraries_opened() {
    (cd "$race" && LD_DEBUG=files "$lapo_export" --at "$at" "$@" 2>&1 >/dev/null) |
        grep -o 'file=lib\(xlsxwriter\|xml2\)[^ ]*' | sed 's/file=//; s/\.so.*//' | sort -u | tr '\n' ' '
}
for outputs in "csv html json|" "xlsx|libxlsxwriter " "iof-results|libxml2 " \
    "iof-startlist xlsx csv|libxlsxwriter libxml2 "; do
    args=()
    for output in ${outputs%|*}; do args+=("--$output" "$work/libraries.$output"); done
    opened=$(libraries_opened "${args[@]}")
    [[ $opened == "${outputs#*|}" ]] ||
        fail "lapo-export ${args[*]} opened \"$opened\", not \"${outputs#*|}\""
done

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "PASS: the workbook and the IOF XML of $checked races agree with the JSON"
