#!/usr/bin/env bash
# An IOF XML start list with clubs, person ids, long names, names whose
# family name is not their first word, letters CP852 lacks and bibs over 99
# goes through lapo-import (the bibs typed as their last two digits), a lap
# timed at the keyboard of the real lapo in an 80x25 tmux pane, and the
# jury's file; lapo-export's IOF result list then gives every person the
# id, family and given name, club and class the start list gave, valid by
# the IOF schema, and every output shows the real bibs and whole names.
# Usage: round_trip_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=${2:?source dir}
tools=$(dirname "$lapo")
schema=${LAPO_IOF_SCHEMA:-$source_dir/../shared/iof/IOF.xsd}

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/driver.sh"

dir=$work/race
mkdir -p "$dir"
cat >"$work/startlist.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<StartList xmlns="http://www.orienteering.org/datastandard/3.0" iofVersion="3.0">
  <Event><Name>Zimní časovka</Name></Event>
  <ClassStart>
    <Class><Id>7</Id><Name>H21</Name></Class>
    <PersonStart>
      <Person><Id type="CZE">CZE8501</Id><Name><Family>Novák</Family><Given>Jan</Given></Name></Person>
      <Organisation><Id>12</Id><Name>SK Jihlava</Name><Country code="CZE">Česko</Country></Organisation>
      <Start><BibNumber>101</BibNumber><StartTime>2027-01-10T10:00:00+01:00</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Id type="ESP">ESP77</Id><Name><Family>de la Cruz García</Family><Given>José María</Given></Name></Person>
      <Organisation><Id>345</Id><Name>Club Orientación Madrid</Name><Country code="ESP">España</Country></Organisation>
      <Start><BibNumber>103</BibNumber><StartTime>2027-01-10T10:00:02+01:00</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Name><Family>Svoboda</Family><Given>Petr</Given></Name></Person>
      <Start><BibNumber>105</BibNumber><StartTime>2027-01-10T10:00:04+01:00</StartTime></Start>
    </PersonStart>
  </ClassStart>
  <ClassStart>
    <Class><Id>8</Id><Name>D21</Name></Class>
    <PersonStart>
      <Person><Id type="CZE">CZE9002</Id><Name><Family>Novotná-Procházková</Family><Given>Jana Marie</Given></Name></Person>
      <Organisation><Id>13</Id><Name>TJ Slavia Hradec Králové</Name><Country code="CZE">Česko</Country></Organisation>
      <Start><BibNumber>102</BibNumber><StartTime>2027-01-10T10:00:01+01:00</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Id type="SWE">SWE4</Id><Name><Family>Øberg</Family><Given>Åsa</Given></Name></Person>
      <Organisation><Id>99</Id><Name>OK Ørn</Name><Country code="SWE">Sverige</Country></Organisation>
      <Start><BibNumber>104</BibNumber><StartTime>2027-01-10T10:00:03+01:00</StartTime></Start>
    </PersonStart>
  </ClassStart>
</StartList>
XML

# --- lapo-import: the bibs as their last two digits, the rest in lapo.ent.
(cd "$work" && "$tools/lapo-import" startlist.xml -o race --zero 10:00:00 --last-two-digits) \
    >"$work/import.out" 2>&1 || { cat "$work/import.out"; echo "FAIL: lapo-import refused the list"; exit 1; }
grep -qF "cislo 101 se v lapo zadava jako 01" "$work/import.out" ||
    { cat "$work/import.out"; echo "FAIL: lapo-import did not say what the operator types"; exit 1; }
[[ -s $dir/lapo.ent ]] || { echo "FAIL: no lapo.ent beside lapo.sls"; exit 1; }

# --- One lap at the keyboard: 01, 02, 03 and 04 finish, 05 does not.
start_server xterm-256color
lapo_open race "$dir"
wait_message race "Novy zavod ! Celkovy pocet ucastniku: 5" || fail race "start list not taken"
press race "!!! ZAVOD ODSTARTOVAN !!!" F9
wait_line_starts race 2 "  c. Cas_v_cili  [xx]" || fail race "F9 did not open the finish view"
wait_clock_past race 45 || fail race "race clock did not reach 0:04.5"
for row in 1 2 3 4; do
    record_finish race "$row"
done
type_numbers race 1 2 3 4
wait_line_has race 6 "[ 4]" || fail race "number 4 not taken"
keys race F9
wait_message race "Opravdu chcete ukoncit mereni ? 1 ucastniku jeste nedojelo do cile !" ||
    fail race "F9 did not ask about the rider without a finish"
press race "ZAVOD UKONCEN !" A
press race "Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." u

# The jury: 104 is disqualified; 105, who has no finish, waits for a decision.
printf '# rozhodnuti jury\n4 DSQ vynechana branka\n' >"$dir/lapo.jury"
(cd "$dir" && "$tools/lapo-export" --iof-results results.xml --iof-startlist startlist.xml \
    --json lapo.json --csv lapo.csv --text vysledky.txt --html lapo.html) \
    >"$work/export.out" 2>&1 || { cat "$work/export.out"; echo "FAIL: lapo-export failed"; exit 1; }
grep -qF "bez rozhodnuti: 105 - zapiste je do" "$work/export.out" ||
    { cat "$work/export.out"; echo "FAIL: the rider without a decision is not named on stderr"; exit 1; }

if [[ -f $schema ]] && command -v xmllint >/dev/null; then
    for xml in results startlist; do
        xmllint --noout --schema "$schema" "$dir/$xml.xml" 2>"$work/xmllint" ||
            { head -5 "$work/xmllint"; echo "FAIL: $xml.xml is not valid IOF XML 3.0"; exit 1; }
    done
else
    echo "SKIPPED: the IOF XML is not validated: no schema at $schema or no xmllint"
fi

/usr/bin/python3 - "$work/startlist.xml" "$dir" <<'PY' || exit 1
import json, sys, xml.etree.ElementTree as ET
ns = {"iof": "http://www.orienteering.org/datastandard/3.0"}
source, folder = sys.argv[1], sys.argv[2]

def people(path, entry):
    """bib -> (id, id type, family, given, club, club id, country, class) of a list."""
    out = {}
    root = ET.parse(path).getroot()
    for cls in root.iterfind(f"iof:Class{entry[0]}", ns):
        name = cls.findtext("iof:Class/iof:Name", namespaces=ns)
        for p in cls.iterfind(f"iof:Person{entry[0]}", ns):
            person = p.find("iof:Person", ns)
            pid = person.find("iof:Id", ns)
            org = p.find("iof:Organisation", ns)
            country = org.find("iof:Country", ns) if org is not None else None
            for bib in p.iterfind(f"iof:{entry[1]}/iof:BibNumber", ns):
                out[bib.text] = (
                    pid.text if pid is not None else None,
                    pid.get("type") if pid is not None else None,
                    person.findtext("iof:Name/iof:Family", namespaces=ns),
                    person.findtext("iof:Name/iof:Given", namespaces=ns),
                    org.findtext("iof:Name", namespaces=ns) if org is not None else None,
                    org.findtext("iof:Id", namespaces=ns) if org is not None else None,
                    country.get("code") if country is not None else None,
                    name)
    return out

given = people(source, ("Start", "Start"))
for label, path, entry in (("results", "results.xml", ("Result", "Result")),
                           ("start list", "startlist.xml", ("Start", "Start"))):
    got = people(f"{folder}/{path}", entry)
    if got != given:
        for bib in sorted(set(given) | set(got)):
            if given.get(bib) != got.get(bib):
                print(f"bib {bib}: start list {given.get(bib)}, {label} {got.get(bib)}")
        sys.exit(f"FAIL: the IOF {label} does not give the persons of the start list")

root = ET.parse(f"{folder}/results.xml").getroot()
status = {r.findtext("iof:BibNumber", namespaces=ns): r.findtext("iof:Status", namespaces=ns)
          for r in root.iterfind(".//iof:PersonResult/iof:Result", ns)}
wanted = {"101": "OK", "102": "OK", "103": "OK", "104": "Disqualified", "105": "DidNotStart"}
if status != wanted:
    sys.exit(f"FAIL: statuses {status}, not {wanted}")

doc = json.load(open(f"{folder}/lapo.json", encoding="utf-8"))
whole = {"Novotná-Procházková Jana Marie", "de la Cruz García José María", "Øberg Åsa"}
for text_file in ("lapo.csv", "vysledky.txt", "lapo.html", "lapo.json"):
    text = open(f"{folder}/{text_file}", encoding="utf-8").read()
    for name in whole:
        if name not in text:
            sys.exit(f"FAIL: {text_file} lacks the whole name {name!r}")
    for bib in ("101", "102", "103", "104", "105"):
        if bib not in text:
            sys.exit(f"FAIL: {text_file} lacks the bib {bib}")
    for club in ("SK Jihlava", "TJ Slavia Hradec Králové"):
        if club not in text:
            sys.exit(f"FAIL: {text_file} lacks the club {club!r}")
PY
echo "PASS: ids, names, clubs, classes and bibs came back through lapo"
