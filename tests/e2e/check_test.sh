#!/usr/bin/env bash
# lapo --check, --help and --version of the real binary, as a script or cron
# runs them: no terminal, output to a file. The exit statuses, UTF-8 output
# only where the locale has it, and a folder left exactly as it was, also
# while a race runs in it.
# Usage: check_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?source dir}")
source "$(dirname "$0")/lib.sh"

lists="$source_dir/tests/startlist/lists"
folder_state() { (cd "$1" && ls -la --time-style=full-iso && sha256sum -- * 2>/dev/null); }

# check FOLDER LOCALE: runs lapo --check there without a terminal, in the
# environment cron gives; sets out and status, and fails when the folder changed.
check() {
    local before
    before=$(folder_state "$1")
    out=$(cd "$1" && env -i PATH=/usr/bin:/bin ${2:+LANG=$2} "$lapo" --check </dev/null 2>&1)
    status=$?
    [[ "$(folder_state "$1")" == "$before" ]] ||
        { echo "FAIL: lapo --check changed the folder $1:"; folder_state "$1"; exit 1; }
}
expect() { # STATUS TEXT WHAT
    [[ $status -eq $1 ]] || { echo "FAIL: $3: status $status, not $1"; echo "$out"; exit 1; }
    [[ "$out" == *"$2"* ]] || { echo "FAIL: $3: no \"$2\" in:"; echo "$out" | cat -A; exit 1; }
    [[ "$out" != *$'\e'* ]] || { echo "FAIL: $3: escape sequences in the output"; exit 1; }
}

mkdir -p "$work/sound"
cp "$lists/czech-utf8.sls" "$work/sound/lapo.sls"
check "$work/sound" C.UTF-8
expect 0 "     1     1   0:30  Dvořák Jiří           Muži" "a UTF-8 list in a UTF-8 locale"
expect 0 $'Nazev zavodu: Velká cena Třeboně\nCelkovy pocet ucastniku: 36\nStartlist je v poradku.' \
    "the race name and the count"
check "$work/sound" ""
expect 0 "    36    36  24:00  Durica Lubomir        Veterani" "no locale: plain ASCII"

mkdir -p "$work/warned"
printf '<Jarni casovka>\n1..30 +30 "Novakova-Dvorakova Johana"\n31..45 '"'Zeny'"'\n' \
    >"$work/warned/lapo.sls"
check "$work/warned" C.UTF-8
expect 1 $'radek 2: jmeno delsi nez 20 znaku, zkraceno na "Novakova-Dvorakova J"\n          odpada "ohana"' \
    "a cut name"
expect 1 "radek 3: kategorie u cisel 31..45, ktera nejsou na startlistu (chybi +s)" \
    "a group without an interval"
expect 1 "Celkovy pocet ucastniku: 30" "the count"

# The jury's file beside the list, in UTF-8:
# its decisions after the summary, its faults as errors.
mkdir -p "$work/jury"
cp "$lists/czech-utf8.sls" "$work/jury/lapo.sls"
printf '# jury\n17 NEST\n12/2 DSQ vynechan\xc3\xa1 br\xc3\xa1na\n' >"$work/jury/lapo.jury"
check "$work/jury" C.UTF-8
expect 0 $'Startlist je v poradku.\n\nRozhodnuti jury lapo.jury: 2\nradek   2: cislo 17, zavod   DNS nestartoval' \
    "the jury's decisions after the list"
expect 0 "radek   3: cislo 12, 2. kolo DSQ diskvalifikovan  vynechaná brána" "a lap's decision with its reason"
printf '17 DNS\n17 DNF\n99 DNS\n' >"$work/jury/lapo.jury"
check "$work/jury" C.UTF-8
expect 2 "lapo.jury radek 2: chyba: cislo 17 uz ma rozhodnuti na radku 1" "a decision twice"
expect 2 "lapo.jury radek 3: chyba: cislo 99 neni na startlistu" "a number not on the list"

mkdir -p "$work/faulty"
printf '1 +30 "Nov\xc3\xa1k \xe2\x80\x93 st."\n' >"$work/faulty/lapo.sls"
check "$work/faulty" C.UTF-8
expect 2 "Chyba zadani: ve startlistu radek 1 je znak U+2013, ktery kodovani CP852 nema" \
    "a character CP852 lacks"

mkdir -p "$work/empty"
check "$work/empty" C.UTF-8
expect 2 "Chyba zadani: soubor lapo.sls se startlistem nejde otevrit" "no lapo.sls"

version=$(sed -n 's/^project(lapo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
out=$(cd "$work/empty" && "$lapo" --version </dev/null)
status=$?
[[ $status -eq 0 && "$out" == "lapo $version" ]] || { echo "FAIL: --version: $status $out"; exit 1; }
# The other two programs name their version the same way.
for tool in lapo-export lapo-import; do
    out=$(cd "$work/empty" && "$(dirname "$lapo")/$tool" --version </dev/null)
    status=$?
    [[ $status -eq 0 && "$out" == "$tool $version" ]] || { echo "FAIL: $tool --version: $status $out"; exit 1; }
done
out=$(cd "$work/empty" && "$lapo" --help </dev/null)
status=$?
expect 0 "lapo --check" "--help"
[[ -z "$(ls -A "$work/empty")" ]] || { echo "FAIL: --help or --version wrote into the folder"; exit 1; }

# While a race runs in the folder: the check takes no lock, so it works,
# and the race goes on.
mkdir -p "$work/running"
cp "$lists/czech-cp852.sls" "$work/running/lapo.sls"
start_server xterm-256color
tm new-session -d -s r -x 80 -y 25 -c "$work/running" "exec '$lapo'"
wait_line_starts r 24 " Novy zavod ! Celkovy pocet ucastniku: 36" || fail r "the race did not start"
check "$work/running" C.UTF-8

expect 0 "Startlist lapo.sls, kodovani CP852" "a check beside the running race"
pane_dead r && fail r "the running race ended"
echo "PASS: lapo --check"
