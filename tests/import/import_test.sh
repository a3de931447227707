#!/usr/bin/env bash
# lapo-import on the files organisers have, as the real binaries meet them:
# a semicolon CSV in CP1250 with CR LF from Czech Excel, a comma CSV in
# UTF-8 from LibreOffice with offsets, a tab-separated table without
# starts, an IOF XML start list of our own and the federation's examples,
# and hostile files. Each list written is read by the real lapo in tmux
# (lapo --check, and its list view), and lapo-export --json of the race on it names the same
# entrants with the same start offsets.
# Usage: import_test.sh <lapo binary> <source dir> [IOF examples folder]
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?path to the source dir}")
examples=${3:-${LAPO_IOF_EXAMPLES:-$source_dir/../shared/iof/examples}}
import_tool=$(dirname "$lapo")/lapo-import
export_tool=$(dirname "$lapo")/lapo-export
[[ -x $import_tool && -x $export_tool ]] || { echo "FAIL: no lapo-import or lapo-export beside $lapo"; exit 1; }

source "$source_dir/tests/e2e/lib.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
start_server xterm-256color

# import NAME ARGS...: lapo-import in $work/NAME; its status in $status, its
# standard output in NAME/out, its messages in NAME/err. In the sanitizer
# build a report of AddressSanitizer or UndefinedBehaviorSanitizer fails the
# test whatever the status was.
import() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    (cd "$work/$name" && "$import_tool" "$@" >out 2>err)
    status=$?
    if grep -qE 'ERROR: AddressSanitizer|runtime error:' "$work/$name/err"; then
        echo "FAIL [$name]: lapo-import $* broke under the sanitizers"
        cat "$work/$name/err"
        exit 1
    fi
}

expect_status() {
    [[ $status == "$2" ]] || {
        echo "FAIL [$1]: lapo-import ended with $status, not $2"
        cat "$work/$1/err"
        exit 1
    }
}

expect_message() {
    grep -qF -- "$2" "$work/$1/err" || {
        echo "FAIL [$1]: no message '$2'"
        cat "$work/$1/err"
        exit 1
    }
}

# check_race NAME COUNT ROW3 "NUMBER|NAME|CATEGORY|TENTHS"...: lapo takes the
# list of NAME (its count on the message line, ROW3 the first row of the
# list view), and lapo-export --json of that race has exactly these entrants.
check_race() {
    local name=$1 count=$2 first=$3
    shift 3
    local dir=$work/$name
    # lapo --check reads it as the start-up will, and finds nothing to warn of.
    (cd "$dir" && timeout 20 "$lapo" --check >check.out 2>&1)
    local checked=$?
    [[ $checked == 0 ]] || { echo "FAIL [$name]: lapo --check ended with $checked"; cat "$dir/check.out"; exit 1; }
    grep -qF "Celkovy pocet ucastniku: $count" "$dir/check.out" ||
        { echo "FAIL [$name]: lapo --check does not count $count"; cat "$dir/check.out"; exit 1; }
    tm new-session -d -s "$name" -x 80 -y 25 -c "$dir" "exec '$lapo'"
    wait_line_starts "$name" 24 " Novy zavod ! Celkovy pocet ucastniku: $count" ||
        fail "$name" "lapo did not take the list of $count entrants"
    wait_line_starts "$name" 3 "$first" || fail "$name" "first row of the list view is not '$first'"
    # U saves the race, Esc leaves it before any measurement.
    tm send-keys -t "$name" u
    wait_for "[[ -s '$dir/lapo.dat' ]]" || fail "$name" "U did not save lapo.dat"
    tm send-keys -t "$name" Escape
    wait_for "pane_dead $name" || fail "$name" "Esc did not end lapo"
    (cd "$dir" && "$export_tool" --json -) >"$dir/race.json" 2>"$dir/export.err" || {
        echo "FAIL [$name]: lapo-export failed"
        cat "$dir/export.err"
        exit 1
    }
    /usr/bin/python3 - "$dir/race.json" "$@" <<'PY' || exit 1
import json, sys
race = json.load(open(sys.argv[1], encoding="utf-8"))
# The name as the start list has it: the entries give the export the whole one.
got = sorted("%d|%s|%s|%d" % (e["number"], e.get("list_name", e["name"]), e["category"],
                              e["list_start_time"])
             for e in race["entrants"])
want = sorted(sys.argv[2:])
if got != want:
    print("FAIL: lapo-export names other entrants than were imported")
    print("  exported:", got)
    print("  imported:", want)
    sys.exit(1)
PY
}

# --- Czech Excel: semicolons, CP1250, CR LF, headers with diacritics, times
# of day, a quoted field holding a semicolon, surname and first name apart.
mkdir -p "$work/excel"
printf '%s\r\n' \
    'St. číslo;Příjmení;Jméno;Kategorie;Start' \
    '1;Novák;Jan;Muži;10:00:00' \
    '2;Dvořák;Tomáš;Muži;10:00:30' \
    '11;"Černá; ml.";Eva;Ženy;10:02:00' \
    '3;Šťastný;Jiří;Muži;10:01:00' \
    | iconv -f UTF-8 -t CP1250 >"$work/excel/prihlasky.csv"
import excel prihlasky.csv --title "Jarní časovka"
expect_status excel 0
expect_message excel "kodovani vstupu: CP1250"
expect_message excel "oddelovac sloupcu: strednik"
grep -qF "Celkovy pocet ucastniku: 4" "$work/excel/out" || { echo "FAIL [excel]: no summary"; cat "$work/excel/out"; exit 1; }
# The list is CP852, as lapo has always read it.
iconv -f CP852 -t UTF-8 "$work/excel/lapo.sls" | grep -qF '"Dvořák Tomáš"' ||
    { echo "FAIL [excel]: lapo.sls is not CP852"; exit 1; }
head -1 "$work/excel/lapo.sls" | grep -q '^; Startovni listina ze souboru prihlasky.csv (CP1250), lapo-import 20' ||
    { echo "FAIL [excel]: no head comment"; head -1 "$work/excel/lapo.sls"; exit 1; }
check_race excel 4 "  1.     0:00.0  [ 1]  Novák Jan             Muži" \
    "1|Novák Jan|Muži|0" "2|Dvořák Tomáš|Muži|300" "3|Šťastný Jiří|Muži|600" "11|Černá; ml. Eva|Ženy|1200"

# A second import never replaces the list without --force.
import excel prihlasky.csv
expect_status excel 3
expect_message excel "lapo.sls uz existuje; prepise ho jen volba --force"

# The entries file beside the list: UTF-8, the whole names and their parts.
head -1 "$work/excel/lapo.ent" | grep -qx 'lapo.ent 1' || { echo "FAIL [excel]: no lapo.ent"; exit 1; }
grep -qF "$(printf '11\t11\tČerná; ml. Eva\tČerná; ml. Eva\tČerná; ml.\tEva\tŽeny\t')" "$work/excel/lapo.ent" ||
    { echo "FAIL [excel]: lapo.ent lacks entrant 11"; cat "$work/excel/lapo.ent"; exit 1; }
# One already there stops both without --force; lapo's own files never.
mkdir -p "$work/ent"
cp "$work/excel/prihlasky.csv" "$work/ent/"
echo "stary" >"$work/ent/lapo.ent"
import ent prihlasky.csv
expect_status ent 3
expect_message ent "lapo.ent uz existuje; prepise ho jen volba --force"
[[ ! -e $work/ent/lapo.sls ]] || { echo "FAIL [ent]: the list was written beside an old lapo.ent"; exit 1; }
import ent prihlasky.csv --force
expect_status ent 0
head -1 "$work/ent/lapo.ent" | grep -qx 'lapo.ent 1' || { echo "FAIL [ent]: lapo.ent not replaced"; exit 1; }
rm "$work/ent/lapo.ent" "$work/ent/lapo.sls"
ln -s lapo.dat "$work/ent/lapo.ent"
import ent prihlasky.csv --force
expect_status ent 3
[[ ! -e $work/ent/lapo.sls && ! -e $work/ent/lapo.dat ]] || { echo "FAIL [ent]: written through a link to lapo.dat"; exit 1; }
rm "$work/ent/lapo.ent"
# A second list in the folder has its own entries beside it.
import ent prihlasky.csv
import ent prihlasky.csv -o zkouska.sls
expect_status ent 0
head -1 "$work/ent/zkouska.ent" | grep -qx 'lapo.ent 1' || { echo "FAIL [ent]: no zkouska.ent beside zkouska.sls"; exit 1; }
rm "$work/ent/lapo.ent" "$work/ent/lapo.sls" "$work/ent/zkouska.ent" "$work/ent/zkouska.sls"
import ent prihlasky.csv -o -
expect_status ent 0
expect_message ent "lapo.ent se nezapisuje"
[[ ! -e $work/ent/lapo.ent ]] || { echo "FAIL [ent]: lapo.ent written for the standard output"; exit 1; }

# --- LibreOffice: commas, UTF-8 without a BOM, offsets, quoted commas, an
# English header, a start zero given for nothing but offsets is wrong use.
mkdir -p "$work/libre"
cat >"$work/libre/entries.csv" <<'CSV'
Bib,Name,Class,Start
7,"Horák, Michal",Elite,0:00
8,Veselá Lucie,Elite,+45
9,"Kučera ""Kuki"" Pavel",Elite,90
CSV
import libre entries.csv --zero 10:00:00
expect_status libre 1
import libre entries.csv
expect_status libre 0
expect_message libre "kodovani vstupu: UTF-8"
expect_message libre "oddelovac sloupcu: carka"
check_race libre 3 "  1.     0:00.0  [ 7]  Horák, Michal         Elite" \
    "7|Horák, Michal|Elite|0" "8|Veselá Lucie|Elite|450" "9|Kučera 'Kuki' Pavel|Elite|900"

# --- Tabs, no start column: an interval start in the file's order, with a
# BOM that the header must not keep.
mkdir -p "$work/tabs"
printf '\xEF\xBB\xBFcislo\tjmeno\tkategorie\n5\tPrvni Adam\tA\n3\tDruhy Bedrich\tA\n4\tTreti Cyril\tB\n' \
    >"$work/tabs/list.txt"
import tabs list.txt
expect_status tabs 1
expect_message tabs "--interval"
import tabs list.txt --interval 20
expect_status tabs 0
expect_message tabs "kodovani vstupu: UTF-8 s BOM"
check_race tabs 3 "  1.     0:00.0  [ 5]  Prvni Adam            A" \
    "5|Prvni Adam|A|0" "3|Druhy Bedrich|A|200" "4|Treti Cyril|B|400"

# --- Czech Excel's h:mm start cells: refused until --start-format says what
# they are, then a minute apart; the race is named after the file. A row
# counter stands before the number.
mkdir -p "$work/hmm"
printf '%s\r\n' \
    'Č.;St. č.;Jméno;Příjmení;Kategorie;Start' \
    '1;14;Jan;Bárta;Muži;10:00' \
    '2;15;Aleš;Kříž;Muži;10:01' \
    | iconv -f UTF-8 -t CP1250 >"$work/hmm/Jarní časovka.csv"
import hmm "Jarní časovka.csv"
expect_status hmm 1
expect_message hmm 'chyba: radek 2: cas startu "10:00" muze byt cas dne h:mm i odstup m:ss; urci to --start-format h:mm nebo --start-format m:ss'
[[ ! -e $work/hmm/lapo.sls ]] || { echo "FAIL [hmm]: a refused list was written"; exit 1; }
import hmm "Jarní časovka.csv" --start-format h:mm
expect_status hmm 0
expect_message hmm 'pozor: vstup nema nazev zavodu; nazev zavodu je "Jarní časovka" podle jmena souboru'
grep -qF "Nazev zavodu: Jarní časovka" "$work/hmm/out" || { echo "FAIL [hmm]: no race name"; cat "$work/hmm/out"; exit 1; }
check_race hmm 2 "  1.     0:00.0  [14]  Bárta Jan             Muži" \
    "14|Bárta Jan|Muži|0" "15|Kříž Aleš|Muži|600"

# --- A table that is nothing but Excel's sep= line, with or without a line
# end or blank lines after it: refused, not a crash.
mkdir -p "$work/sep"
for case in 'only:sep=;' 'crlf:sep=;\r\n' 'blank:sep=;\n\n\n'; do
    printf "${case#*:}" >"$work/sep/${case%%:*}.csv"
    import sep "${case%%:*}.csv"
    expect_status sep 2
    expect_message sep 'chyba: radek 1: za radkem "sep=;" tabulka nema hlavicku ani zavodniky'
done

# --- IOF XML of our own, with bibs lapo can take, written to a folder.
mkdir -p "$work/iof"
cat >"$work/iof/startlist.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<StartList xmlns="http://www.orienteering.org/datastandard/3.0" iofVersion="3.0">
  <Event><Name>Noční orientační běh</Name></Event>
  <ClassStart>
    <Class><Name>H21</Name></Class>
    <PersonStart>
      <Person><Name><Family>Wood</Family><Given>George</Given></Name></Person>
      <Start><BibNumber>21</BibNumber><StartTime>2026-05-01T19:00:00+02:00</StartTime></Start>
    </PersonStart>
    <PersonStart>
      <Person><Name><Family>Åberg</Family><Given>Sören</Given></Name></Person>
      <Start><BibNumber>22</BibNumber><StartTime>2026-05-01T17:02:00Z</StartTime></Start>
    </PersonStart>
  </ClassStart>
</StartList>
XML
mkdir -p "$work/iof/race"
import iof startlist.xml -o race --zero 18:59:00
expect_status iof 0
expect_message iof "znaky, ktere kodovani CP852 nema"
[[ -s $work/iof/race/lapo.sls ]] || { echo "FAIL [iof]: -o FOLDER did not write FOLDER/lapo.sls"; exit 1; }
check_race iof/race 2 "  1.     1:00.0  [21]  Wood George           H21" \
    "21|Wood George|H21|600" "22|Aberg Sören|H21|1800"
# A folder named with its slash is made when it is not there yet.
import iof startlist.xml -o new-race/ --zero 18:59:00
expect_status iof 0
[[ -s $work/iof/new-race/lapo.sls ]] || { echo "FAIL [iof]: -o NEW-FOLDER/ did not make it with lapo.sls"; exit 1; }

# --- A workbook itself, not its CSV: XLSX from openpyxl (Czech Excel's
# h:mm start cells, which are hours and minutes) and ODS zipped by Python
# from LibreOffice's XML, each read from its first sheet.
mkdir -p "$work/xlsx" "$work/ods"
if /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
    /usr/bin/python3 - "$work/xlsx/prihlasky.xlsx" <<'PY'
import datetime, sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Přihlášky"
sheet.append(["Č.", "Příjmení", "Jméno", "Kategorie", "Start"])
for row, (number, surname, given, category, minute) in enumerate(
        [(1, "Novák", "Jan", "Muži", 0), (2, "Dvořák", "Tomáš", "Muži", 1), (11, "Černá", "Eva", "Ženy", 2)], 2):
    sheet.append([number, surname, given, category, datetime.time(10, minute)])
    sheet.cell(row=row, column=5).number_format = "h:mm"
book.create_sheet("Platby")
book.save(sys.argv[1])
PY
    import xlsx prihlasky.xlsx --title "Jarní časovka"
    expect_status xlsx 0
    expect_message xlsx 'sesit XLSX, list "Přihlášky" (prvni z 2)'
    head -1 "$work/xlsx/lapo.sls" | grep -q '^; Startovni listina ze souboru prihlasky.xlsx (XLSX)' ||
        { echo "FAIL [xlsx]: no head comment"; head -1 "$work/xlsx/lapo.sls"; exit 1; }
    check_race xlsx 3 "  1.     0:00.0  [ 1]  Novák Jan             Muži" \
        "1|Novák Jan|Muži|0" "2|Dvořák Tomáš|Muži|600" "11|Černá Eva|Ženy|1200"
else
    echo "NOTE: no python3-openpyxl (scripts/setup --tests installs it); the XLSX check is skipped"
fi
/usr/bin/python3 - "$work/ods/startovka.ods" <<'PY'
import sys, zipfile
ns = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"')
def cell(text, value=None):
    if value is None:
        return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % text
    return ('<table:table-cell office:value-type="time" office:time-value="%s" table:style-name="ce1">'
            '<text:p>%s</text:p></table:table-cell>' % (value, text))
def number(n):
    return '<table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p></table:table-cell>' % (n, n)
rows = ['<table:table-row>%s</table:table-row>' % ''.join(cell(h) for h in ("Bib", "Name", "Class", "Start"))]
for n, name, start in [(7, "Horák Michal", "PT00H00M00S"), (8, "Veselá Lucie", "PT00H00M45S"), (9, "Kučera Pavel", "PT00H01M30S")]:
    rows.append('<table:table-row>%s%s%s%s</table:table-row>' % (number(n), cell(name), cell("Elite"), cell("", start)))
rows.append('<table:table-row table:number-rows-repeated="1048572"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>')
content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content %s office:version="1.2">'
           '<office:automatic-styles><number:time-style style:name="N1"><number:minutes/><number:text>:</number:text>'
           '<number:seconds number:style="long"/></number:time-style>'
           '<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/></office:automatic-styles>'
           '<office:body><office:spreadsheet><table:table table:name="List1">%s</table:table>'
           '</office:spreadsheet></office:body></office:document-content>') % (ns, ''.join(rows))
with zipfile.ZipFile(sys.argv[1], "w") as ods:
    ods.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
    ods.writestr("content.xml", content, compress_type=zipfile.ZIP_DEFLATED)
PY
import ods startovka.ods
expect_status ods 0
expect_message ods 'sesit ODS, list "List1"'
check_race ods 3 "  1.     0:00.0  [ 7]  Horák Michal          Elite" \
    "7|Horák Michal|Elite|0" "8|Veselá Lucie|Elite|450" "9|Kučera Pavel|Elite|900"

# --- The files of spreadsheets that are not read, and IOF XML 2.0.3: each
# refused with the way out and its name, with or without the options that
# would have made a partial list of them.
mkdir -p "$work/refused"
printf '\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' >"$work/refused/stary.xls"
head -c 4000 /dev/zero >>"$work/refused/stary.xls"
printf '<html xmlns:x="urn:schemas-microsoft-com:office:excel">\n<body><table>\n<tr><td>Bib</td><td>Name</td></tr>\n<tr><td>1</td><td>Novak</td></tr>\n</table></body></html>\n' \
    >"$work/refused/web.xls"
cat >"$work/refused/iof2.xml" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1" ?>
<!DOCTYPE StartList SYSTEM "IOFdata.dtd">
<StartList>
<IOFVersion version="2.0.3" />
<Event><EventId>7</EventId><Name>Oblastni zebricek</Name></Event>
<ClassStart><ClassShortName>H21</ClassShortName>
<PersonStart><Person><PersonName><Family>Novak</Family><Given>Jan</Given></PersonName></Person>
<Start><StartNumber>1</StartNumber><BibNumber>1</BibNumber><StartTime><Clock>10:00:00</Clock></StartTime></Start>
</PersonStart>
</ClassStart>
</StartList>
XML
for case in 'stary.xls:stary.xls: sesit Excelu ve starem formatu XLS' \
    'web.xls:web.xls: tabulka HTML' 'iof2.xml:IOF XML 2.0.3 neni podporovan, jen 3.0'; do
    file=${case%%:*}
    for options in "" "--interval 30 --assign-numbers"; do
        # shellcheck disable=SC2086
        import refused "$file" $options
        expect_status refused 2
        expect_message refused "${case#*:}"
        [[ $file == iof2.xml ]] || expect_message refused "ulozte ho jako CSV (UTF-8)"
        [[ ! -e $work/refused/lapo.sls ]] || { echo "FAIL [refused]: $file gave a list"; exit 1; }
    done
done

# --- The federation's examples: bibs above 99 and a runner without one are
# errors of their rows; relays are said to be relays.
if [[ -f $examples/StartList1.xml ]]; then
    import examples "$examples/StartList1.xml"
    expect_status examples 2
    expect_message examples 'chyba: radek 34: startovni cislo "101" neni cislo 0 az 99'
    expect_message examples "chyba: radek 92: Lawson Toni nema startovni cislo"
    [[ ! -e $work/examples/lapo.sls ]] || { echo "FAIL [examples]: a list with errors was written"; exit 1; }
    import examples "$examples/StartList1.xml" --last-two-digits --assign-numbers
    expect_status examples 0
    expect_message examples "cislo 101 se v lapo zadava jako 01"
    rm -f "$work/examples/lapo.sls" "$work/examples/lapo.ent"
    import examples "$examples/StartList3.xml" --race 2
    expect_status examples 0
    import examples "$examples/StartList2.xml" -o -
    expect_status examples 2
    expect_message examples "stafet"
else
    echo "NOTE: the IOF examples are not in $examples; their checks are skipped"
fi

# --- Hostile files: each refused with status 2 and a clear message, fast.
mkdir -p "$work/hostile"
head -c 20000000 /dev/zero | tr '\0' ';' >"$work/hostile/huge.csv"
head -c 4096 /dev/urandom >"$work/hostile/binary.xls"
printf '\x00\x01' >>"$work/hostile/binary.xls"
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE StartList ['
    echo ' <!ENTITY a0 "lol">'
    for level in $(seq 1 20); do
        printf ' <!ENTITY a%d "' "$level"
        for k in 1 2 3 4 5 6 7 8 9 10; do printf '&a%d;' $((level - 1)); done
        echo '">'
    done
    echo ']>'
    echo '<StartList><Event><Name>&a20;</Name></Event></StartList>'
} >"$work/hostile/bomb.xml"
printf '<?xml version="1.0"?>\n<!DOCTYPE StartList [<!ENTITY x SYSTEM "file:///etc/passwd">]>\n<StartList><Event><Name>&x;</Name></Event></StartList>\n' \
    >"$work/hostile/external.xml"
# Within the size limit, but a thousand times a start list: told in its
# first thirty mistakes.
{
    echo '<StartList><ClassStart><Class><Name>H21</Name></Class>'
    seq 1 50000 | awk '{ printf "<PersonStart><Person><Name><Family>R%d</Family></Name></Person><Start><BibNumber>%d</BibNumber><StartTime>2026-05-01T10:00:00Z</StartTime></Start></PersonStart>\n", $1, $1 % 100 }'
    echo '</ClassStart></StartList>'
} >"$work/hostile/crowd.xml"
for case in 'crowd.xml:a dalsich ' 'huge.csv:vetsi nez 16 MiB' 'binary.xls:vstup neni text' \
    'bomb.xml:XML deklaruje entitu "a0"' 'external.xml:XML deklaruje entitu "x"'; do
    file=${case%%:*}
    began=$(date +%s%N)
    import hostile "$file"
    took=$((($(date +%s%N) - began) / 1000000))
    expect_status hostile 2
    expect_message hostile "${case#*:}"
    # A second is the promise; a busy machine gets five.
    ((took < 5000)) || { echo "FAIL [hostile]: $file took $took ms"; exit 1; }
    if grep -q root: "$work/hostile/err" "$work/hostile/out"; then
        echo "FAIL [hostile]: the external entity was read"
        exit 1
    fi
done
[[ ! -e $work/hostile/lapo.sls ]] || { echo "FAIL [hostile]: a list was written"; exit 1; }

# --- Wrong use and an output that cannot be written.
import usage "$work/iof/startlist.xml" --start-format h:mm
expect_status usage 1
expect_message usage "--start-format plati jen pro tabulky"
import usage --no-such-option x.csv
expect_status usage 1
import usage "$work/libre/entries.csv" --encoding NO-SUCH-CODE
expect_status usage 1
import usage "$work/libre/entries.csv" -o /nonexistent/folder/lapo.sls
expect_status usage 3
# lapo's own files are never written, not even with --force: the race in
# lapo.dat stays as it was.
echo "a race" >"$work/usage/lapo.dat"
import usage "$work/libre/entries.csv" --force -o lapo.dat
expect_status usage 1
expect_message usage "vystup lapo.dat ma jmeno souboru zavodu"
[[ $(cat "$work/usage/lapo.dat") == "a race" ]] || { echo "FAIL [usage]: lapo.dat was replaced"; exit 1; }
import usage "$work/libre/entries.csv" -o /dev/null
expect_status usage 0
[[ -c /dev/null ]] || { echo "FAIL [usage]: /dev/null is no device any more"; exit 1; }
import usage "$work/libre/entries.csv" -o -
expect_status usage 0
grep -qF "Celkovy pocet ucastniku: 3" "$work/usage/err" ||
    { echo "FAIL [usage]: with -o - the summary is not on the standard error"; exit 1; }
grep -qF '7 +0' "$work/usage/out" || { echo "FAIL [usage]: -o - wrote no list"; exit 1; }
# A link, a second name and a read-only file as the output, as lapo-export
# meets them too: a link is followed to its file, which is replaced in its
# own folder, and stays a link; a second name keeps what it held; a
# read-only file is refused (status 3) and stays as it was. Without --force
# a file the output leads to is not replaced.
# setup beside www/ and real/page (which holds "old"), www/lapo.sls the
# output|options|status|the name that holds the new list|a name that still
# holds "old"|message
output_kinds=(
    "ln -s ../real/page www/lapo.sls|--force|0|real/page||"
    "ln -s ../real/page www/step && ln -s step www/lapo.sls|--force|0|real/page||"
    "ln -s ../real/new www/lapo.sls|--force|0|real/new|real/page|"
    "ln -s ../real/new www/lapo.sls||0|real/new|real/page|"
    "ln real/page www/lapo.sls|--force|0|www/lapo.sls|real/page|"
    "cp real/page www/lapo.sls && chmod 444 www/lapo.sls|--force|3||www/lapo.sls|www/lapo.sls: nejde zapsat: soubor je jen pro cteni"
    "chmod 444 real/page && ln -s ../real/page www/lapo.sls|--force|3||real/page|www/lapo.sls: nejde zapsat: soubor je jen pro cteni"
    "ln -s ../real/page www/lapo.sls||3||real/page|www/lapo.sls uz existuje; prepise ho jen volba --force"
)
for entry in "${output_kinds[@]}"; do
    IFS='|' read -r setup force expected new old message <<<"$entry"
    base=$work/kinds/files
    rm -rf "$base"
    mkdir -p "$base/www" "$base/real"
    echo old >"$base/real/page"
    (cd "$base" && eval "$setup") || { echo "FAIL [kinds]: setup $setup failed"; exit 1; }
    link_before=$(readlink "$base/www/lapo.sls")
    # shellcheck disable=SC2086 # no option is no word
    import kinds "$work/libre/entries.csv" $force -o "$base/www/lapo.sls"
    why="[kinds] after $setup${force:+ with $force}"
    [[ $status == "$expected" ]] || { echo "FAIL $why: status $status, not $expected"; cat "$work/kinds/err"; exit 1; }
    if [[ -n $new ]] && ! head -1 "$base/$new" | grep -q '^; Startovni listina ze souboru entries.csv'; then
        echo "FAIL $why: $new holds no new list"
        exit 1
    fi
    [[ -z $old || "$(cat "$base/$old")" == old ]] || { echo "FAIL $why: $old was changed"; exit 1; }
    [[ -z $message ]] || expect_message kinds "$base/$message"
    [[ "$(readlink "$base/www/lapo.sls")" == "$link_before" ]] || { echo "FAIL $why: the link was replaced"; exit 1; }
    leftovers=$(cd "$base" && find . -name '.*' ! -name .)
    [[ -z $leftovers ]] || { echo "FAIL $why: left behind: $leftovers"; exit 1; }
done
echo "PASS: lapo-import"
