#!/usr/bin/env bash
# The CSV as a spreadsheet opens it: the golden files' races and the field
# of 100 riders over five laps exported in both dialects, the excel-cs file
# opened by LibreOffice in a Czech locale and the RFC 4180 one in an
# English locale (the Text Import's defaults: its separator, UTF-8, no
# special numbers), each saved as a flat spreadsheet and compared cell by
# cell: the seconds columns are numbers summing to the same in both.
# One LibreOffice run per locale, each with a profile of its own.
# Usage: spreadsheet_test.sh LAPO_EXPORT SOURCE_DIR MAKE_FIXTURES
# Exit 77 (skipped) where LibreOffice is not installed.
set -u

lapo_export=$(realpath "$1")
here=$2/tests/export
fixtures=$3
soffice=$(command -v soffice || command -v libreoffice) || {
    echo "SKIPPED: LibreOffice is not installed (scripts/setup --tests installs libreoffice-calc-nogui)"
    exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir "$work/races" "$work/cs" "$work/en" "$work/cs-out" "$work/en-out"
"$fixtures" "$work/races" >/dev/null || { echo "FAIL: $fixtures did not write the races"; exit 1; }
races=(cp852_name five_laps_ties missed_laps mid_lap_journal hundred_riders)
for name in "${races[@]}"; do
    snapshot=lapo.dat
    [[ -f $work/races/$name/lapo.dat ]] || snapshot=$(cd "$work/races/$name" && ls lapo[0-9][0-9][0-9].dat | tail -1)
    (cd "$work/races/$name" && TZ=Europe/Prague timeout 10 "$lapo_export" --csv "$work/en/$name.csv" \
        "$snapshot" && TZ=Europe/Prague timeout 10 "$lapo_export" --csv-dialect excel-cs \
        --csv "$work/cs/$name.csv" "$snapshot") 2>>"$work/export.log" || fail "$name: lapo-export failed"
done

# open LOCALE SEPARATOR IN OUT: the locale as LibreOffice takes it from the
# environment; the filter's fields are the separator's code, the quote, UTF-8,
# the first line, no column formats, the locale's language, quoted fields
# not forced to text, no special numbers.
open_in() {
    local locale=$1 separator=$2 in=$3 out=$4
    (cd "$in" && LC_ALL=$locale.UTF-8 LANG=$locale.UTF-8 timeout 120 "$soffice" \
        "-env:UserInstallation=file://$work/profile-$locale" --headless \
        "--infilter=CSV:$separator,34,76,1,,,false,false" --convert-to fods --outdir "$out" \
        ./*.csv) >"$work/soffice-$locale.log" 2>&1 || fail "soffice in $locale: $(tail -3 "$work/soffice-$locale.log")"
}
open_in cs_CZ 59 "$work/cs" "$work/cs-out"
open_in en_US 44 "$work/en" "$work/en-out"

for name in "${races[@]}"; do
    /usr/bin/python3 "$here/parsers/sheet_check.py" "$work/en/$name.csv" "$work/cs-out/$name.fods" \
        "$work/en-out/$name.fods" || fail "$name: the two sheets"
done

# Why the dialect is there: the RFC 4180 file in a Czech spreadsheet has
# its seconds as text.
mkdir "$work/plain-in-cs"
cp "$work/en/five_laps_ties.csv" "$work/plain-in-cs/"
open_in cs_CZ 44 "$work/plain-in-cs" "$work/plain-in-cs"
grep -q 'office:value-type="float" office:value="[0-9]*\.[1-9]"' "$work/plain-in-cs/five_laps_ties.fods" &&
    fail "a Czech spreadsheet read the decimal point of the RFC 4180 file: the dialect is not needed"

((failures == 0)) || exit 1
echo "PASS: the CSV in a Czech and an English spreadsheet"
