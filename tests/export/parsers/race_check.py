"""Checks of the three exports of one race, read by standard parsers.

  race_check.py startlist FILE
      writes the start list of the race (in CP852, as an operator's editor
      would save it)
  race_check.py outputs DIR LAP1 LAP2 SCHEMA
      reads DIR/lapo.csv and DIR/lapo.json and checks them against the
      finishes read off lapo's screen (LAP1, LAP2: "tenths number" a line,
      number "-" for a finish without one) and against SCHEMA
  race_check.py inject PAGE PROBE OUT
      writes a copy of the page with the probe script in it
  race_check.py dom DUMP WIDTH
      checks the layout report that layout_probe.js left in a page dumped
      by the browser at WIDTH px
  race_check.py final DUMP WIDTH JSON
      checks the layout report of the final page of a whole field (its
      JSON export beside it) at WIDTH px
  race_check.py chart DUMP WIDTH
      checks the charts of a race with a lap of over an hour and riders
      tied in every lap at WIDTH px: neither squeezes the others together
  race_check.py axe DUMP WHAT
      checks that axe-core, run in the dumped page, found no violation
  race_check.py pdf FILE JSON [MAX_PAGES]
      checks that the printed page is A4, that its first page holds result
      rows, that every page names the race and its number, holds a rider
      and ends in no heading, and that there are at most MAX_PAGES pages

Prints what failed and exits 1 on the first failure.
"""

import copy
import csv
import html
import io
import json
import re
import sys

# number, start in tenths, category, name as lapo shows it.
ENTRANTS = [
    (1, 10, "Muzi", "Novak, Jan"),
    (2, 20, "Muzi", "Svoboda Petr"),
    (3, 30, "Muzi", "Dvo\u0159\u00e1k Tom\u00e1\u0161"),
    (4, 40, "Muzi", "Cerny Martin"),
    (11, 60, 'Zeny "B"', "Novakova Eva"),
    (12, 60, 'Zeny "B"', "Svobodova Jana"),
    (13, 70, 'Zeny "B"', "=SUM(1) Kralova"),
    (14, 80, 'Zeny "B"', "-Cerna Lucie"),
]
START = {n: s for n, s, _, _ in ENTRANTS}
CATEGORY = {n: c for n, _, c, _ in ENTRANTS}
NAME = {n: name for n, _, _, name in ENTRANTS}

START_LIST = """; dvoukolova casovka, starty po sekunde, 11 a 12 spolecne
<Jarni casovka>
1..4 +1 'Muzi'
11 +2 'Zeny "B"'
12 +0 'Zeny "B"'
13, 14 +1 'Zeny "B"'
""" + "".join(f'{n} "{name}"\n' for n, _, _, name in ENTRANTS)

# Who stands where while lap 2 runs 4.0..5.9 s: 1 and 2 have finished it, 3
# rides, 11..13 wait with lap 1 done; 4 and 14 have no finish in lap 1 and
# no decision of the jury: their race waits for one, and meanwhile 4 rides
# lap 2 and 14 waits for his start in it.
STATUS = {1: "ok", 2: "ok", 3: "on_course", 4: "undecided",
          11: "waiting", 12: "waiting", 13: "waiting", 14: "undecided"}
LAP2_STATUS = {1: "ok", 2: "ok", 3: "on_course", 4: "on_course",
               11: "waiting", 12: "waiting", 13: "waiting", 14: "waiting"}
STATUS_WORD = {"ok": "dojel", "on_course": "na trati", "waiting": "ceka na start",
               "undecided": "bez rozhodnuti", "did_not_start": "nestartoval",
               "did_not_finish": "nedokoncil", "disqualified": "diskvalifikovan",
               "not_entered": "neni na listine", "out_of_race": "mimo zavod"}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def clock(tenths):
    if tenths is None:
        return ""
    sign = "-" if tenths < 0 else ""
    t = abs(tenths)
    return f"{sign}{t // 36000}:{t // 600 % 60:02d}:{t // 10 % 60:02d}.{t % 10}"


def ranks(times):
    """Competition ranking of {number: tenths}, overall and by category:
    {number: ((place, tied), (category place, category tied))}."""
    out = {}
    for n, t in times.items():
        others = [m for m in times if m != n]
        same_cat = [m for m in others if CATEGORY[m] == CATEGORY[n]]
        out[n] = ((1 + sum(times[m] < t for m in others), any(times[m] == t for m in others)),
                  (1 + sum(times[m] < t for m in same_cat),
                   any(times[m] == t for m in same_cat)))
    return out


def read_finishes(path):
    rows = []
    with open(path) as f:
        for line in f:
            tenths, number = line.split()
            rows.append((int(tenths), None if number == "-" else int(number)))
    return rows


def expected_race(lap1_path, lap2_path):
    lap1 = read_finishes(lap1_path)
    lap2 = read_finishes(lap2_path)
    ride1 = {n: t - START[n] for t, n in lap1 if n is not None}
    ride2 = {n: t - START[n] for t, n in lap2 if n is not None}
    finish2 = {n: t for t, n in lap2 if n is not None}
    check(len(ride1) == len([r for r in lap1 if r[1] is not None]), "lap 1 has a repeated number")
    # The inserted finish of 12 copies the time of 11, who starts with it.
    check(ride1.get(11) is not None and ride1.get(11) == ride1.get(12),
          f"the screen shows no tie of 11 and 12 in lap 1: {lap1}")
    return {"lap1": ride1, "rank1": ranks(ride1), "lap2": ride2, "rank2": ranks(ride2),
            "finish2": finish2, "finishes2": len(lap2),
            "unnumbered2": sum(n is None for _, n in lap2)}


def seconds(tenths):
    return f"{tenths // 10}.{tenths % 10}"


# --- CSV


def check_csv(path, want):
    raw = open(path, "rb").read()
    check(raw.endswith(b"\r\n"), "CSV does not end with CR LF")
    check(b"\n" not in raw.replace(b"\r\n", b""), "CSV has a line feed without CR")
    text = raw.decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    ride_columns = lambda k: [f"{k}_cas", f"{k}_s", f"{k}_pk", f"{k}_pk_shoda",
                              f"{k}_pc", f"{k}_pc_shoda"]
    header = (["cislo", "jmeno", "kategorie", "start", "start_s"] + ride_columns("kolo1") +
              ride_columns("kolo2") + ride_columns("celkem") + ["stav"] +
              ["oddil", "rozhodnuti", "bez_rozhodnuti", "kolo1_stav", "kolo1_trest_s",
               "kolo2_stav", "kolo2_trest_s", "celkem_stav", "celkem_trest_s"])
    check(rows[0] == header, f"CSV header {rows[0]}")
    check([r[0] for r in rows[1:]] == [str(n) for n, _, _, _ in ENTRANTS],
          f"CSV rows are not one per entrant by number: {[r[0] for r in rows[1:]]}")
    for row in rows[1:]:
        n = int(row[0])
        check(len(row) == len(header), f"CSV row of {n} has {len(row)} fields")
        name = NAME[n]
        if name[0] in "=+-@":
            name = "'" + name
        fields = [str(n), name, CATEGORY[n], clock(START[n]), seconds(START[n])]
        for ride, rank in ((want["lap1"], want["rank1"]), (want["lap2"], want["rank2"]),
                           (want["lap1"], want["rank1"])):
            if n in ride:
                fields += [clock(ride[n]), seconds(ride[n])]
                for place, tied in (rank[n][1], rank[n][0]):
                    fields += [str(place), "1" if tied else "0"]
            else:
                fields += [""] * 6
        fields.append(STATUS_WORD[STATUS[n]])
        lap1 = STATUS_WORD["ok" if n in want["lap1"] else "undecided"]
        fields += ["", "", "0" if n in want["lap1"] else "1", lap1, "",
                   STATUS_WORD[LAP2_STATUS[n]], "", lap1, ""]
        check(row == fields, f"CSV row of {n}:\n  {row}\nexpected\n  {fields}")
    # Written so that a strict reader gets the same fields back: the name with
    # a comma and the category with quotes are quoted, nothing else needs it.
    line = text.split("\r\n")[1]
    check(line.startswith('1,"Novak, Jan",Muzi,'), f"CSV line of 1: {line}")
    check(',"Zeny ""B""",' in text.split("\r\n")[5], "category with quotes not quoted")


# --- JSON


def check_json_values(doc, want):
    check(doc["format"] == "lapo-export" and doc["format_version"] == 2, "JSON format tag")
    check(doc["source"]["kind"] == "working" and doc["source"]["journal_replayed"],
          f"JSON source {doc['source']}: lap 2 lives only in the journal")
    r = doc["race"]
    check((r["name"], r["laps_started"], r["laps_completed"], r["final"], r["gmethod"],
           r["entries_read"], r["jury_read"], r["undecided"]) ==
          ("Jarni casovka", 2, 1, False, False, False, False, ["4", "14"]), f"JSON race {r}")
    lap = doc["current_lap"]
    check(lap["lap"] == 2 and lap["finishes_recorded"] == want["finishes2"] and
          lap["finishes_without_number"] == want["unnumbered2"], f"JSON current lap {lap}")
    check(doc["categories"] == ["Muzi", 'Zeny "B"'], f"JSON categories {doc['categories']}")
    check([e["number"] for e in doc["entrants"]] == [n for n, _, _, _ in ENTRANTS],
          "JSON entrants are not one per entrant by number")

    def ride(time, rank):
        return {"time": time, "place": rank[0][0], "place_tied": rank[0][1],
                "category_place": rank[1][0], "category_place_tied": rank[1][1],
                "status": "ok", "recorded": time, "penalty": 0, "decided": False,
                "reason": None}

    none = {"time": None, "place": None, "place_tied": False,
            "category_place": None, "category_place_tied": False,
            "status": "undecided", "recorded": None, "penalty": 0, "decided": False,
            "reason": None}
    for e in doc["entrants"]:
        n = e["number"]
        lap1 = ride(want["lap1"][n], want["rank1"][n]) if n in want["lap1"] else none
        wanted = {
            "number": n, "bib": str(n), "name": NAME[n], "list_name": NAME[n],
            "category": CATEGORY[n],
            "family": None, "given": None, "club": None, "club_id": None, "club_country": None,
            "nationality": None, "person_id": None, "person_id_type": None,
            "listed": True, "undecided": n not in want["lap1"], "decisions": None,
            "start_time": START[n], "list_start_time": START[n],
            "laps": [dict(lap=1, **lap1)],
            "total": lap1,
            "current": (dict(finish_time=want["finish2"][n],
                             **ride(want["lap2"][n], want["rank2"][n]))
                        if n in want["lap2"] else None),
            "current_status": LAP2_STATUS[n],
            "status": STATUS[n],
        }
        check(e == wanted, f"JSON entrant {n}:\n  {e}\nexpected\n  {wanted}")


def check_schema(doc, schema_path):
    from jsonschema import Draft202012Validator
    schema = json.load(open(schema_path))
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    errors = sorted(validator.iter_errors(doc), key=lambda e: list(e.path))
    check(not errors, "JSON does not satisfy the schema:\n" +
          "\n".join(f"  {list(e.path)}: {e.message}" for e in errors[:10]))
    # The schema holds the fields down: each of these breaks it.
    def put(path, value):
        def change(d):
            target = d
            for key in path[:-1]:
                target = target[key]
            target[path[-1]] = value
        return change
    faults = [
        ("an unknown top-level field", put(["extra"], 1)),
        ("an unknown field of an entrant", put(["entrants", 0, "team"], "x")),
        ("an unknown field of a lap", put(["entrants", 0, "laps", 0, "split"], 1)),
        ("a time as text", put(["entrants", 0, "laps", 0, "time"], "0:00:05.1")),
        ("a placing of 0", put(["entrants", 0, "total", "place"], 0)),
        ("a status word of the CSV", put(["entrants", 0, "status"], "dojel")),
        ("a status of the first format", put(["entrants", 0, "status"], "finished")),
        ("a lap's status word", put(["entrants", 0, "laps", 0, "status"], "dojel")),
        ("a negative penalty", put(["entrants", 0, "laps", 0, "penalty"], -10)),
        ("a bib as a number", put(["entrants", 0, "bib"], 1)),
        ("the first format's version", put(["format_version"], 1)),
        ("an export time without its zone", put(["exported_at"], "2026-04-01T10:00:00")),
        ("a missing current lap", lambda d: d.pop("current_lap")),
        ("an unknown source kind", put(["source", "kind"], "copy")),
        ("a sixth lap", put(["race", "laps_started"], 6)),
    ]
    for what, change in faults:
        broken = copy.deepcopy(doc)
        change(broken)
        check(not validator.is_valid(broken), f"the schema accepts {what}")


# --- HTML layout


def check_dom(dump_path, width):
    report = layout_report(dump_path, width)
    members = lambda cat: [str(n) for n, _, c, _ in ENTRANTS if c == cat]
    everybody = [str(n) for n, _, _, _ in ENTRANTS]
    overall = report["sections"].get("celkove-poradi")
    check(overall and overall["tables"] == 1 and sorted(overall["numbers"]) == sorted(everybody),
          f"overall results section: {overall}")
    current = report["sections"].get("probihajici-kolo")
    check(current and current["tables"] == 1 and sorted(current["numbers"]) == sorted(everybody),
          f"provisional lap section: {current}")
    cats = report["categories"]
    check([c["heading"] for c in cats] == ["Kategorie Muzi", 'Kategorie Zeny "B"'],
          f"category sections: {[c['heading'] for c in cats]}")
    for c, name in zip(cats, ["Muzi", 'Zeny "B"']):
        check(c["tables"] == 1 and sorted(c["numbers"]) == sorted(members(name)),
              f"category section {c}")
    check_links(report)
    # A chart per category, a line for each rider with a time in either lap:
    # not 4 and 14.
    check([sorted(c, key=int) for c in report["charts"]] == [["1", "2", "3"], ["11", "12", "13"]],
          f"chart rider groups: {report['charts']}")


def check_links(report):
    wanted = ["#celkove-poradi"] + [f"#{c['id']}" for c in report["categories"]] + ["#graf"]
    check(all(link in report["links"] for link in wanted),
          f"the links {report['links']} do not reach every table: {wanted}")


def check_final(dump_path, width, json_path):
    """The final page of a whole field: nothing past the edge, the total of
    every rider with one in view at 1280 px, at most 12,000 px tall on a
    phone, charts of at most 12 lines with every rider who has a time."""
    report = layout_report(dump_path, width)
    doc = json.load(open(json_path, encoding="utf-8"))
    entrants = doc["entrants"]
    overall = report["sections"].get("celkove-poradi")
    check(overall and overall["rows"] == len(entrants), f"overall results: {overall}")
    with_total = sum(e["total"]["time"] is not None for e in entrants)
    if width >= 1280:
        check(overall["totals_shown"] == with_total,
              f"at {width} px {overall['totals_shown']} of {with_total} totals are in view")
    if width <= 375:
        check(report["scrollHeight"] <= 12000,
              f"the page is {report['scrollHeight']} px tall at {width} px, more than 12,000")
    check(len(report["categories"]) == len(doc["categories"]),
          f"{len(report['categories'])} category tables for {len(doc['categories'])} categories")
    check_links(report)
    check(all(0 < len(c) <= 12 for c in report["charts"]),
          f"chart sizes {[len(c) for c in report['charts']]}")
    charted = sorted(int(n) for c in report["charts"] for n in c)
    timed = sorted(e["number"] for e in entrants if any(l["time"] is not None for l in e["laps"]))
    check(charted == timed, f"charted riders {charted} are not those with a time {timed}")
    return report


def layout_report(dump_path, width):
    dump = open(dump_path, encoding="utf-8").read()
    found = re.search(r'<pre id="layout-report">(.*?)</pre>', dump, re.S)
    check(found, f"the page dumped at {width} px has no layout report (the probe did not run)")
    report = json.loads(html.unescape(found.group(1)))
    check(report["innerWidth"] == width,
          f"viewport is {report['innerWidth']} px wide, not {width}")
    check(report["scrollWidth"] <= report["innerWidth"],
          f"page scrolls sideways at {width} px: scrollWidth {report['scrollWidth']}")
    check(not report["wide"], f"elements past the viewport at {width} px:\n  " +
          "\n  ".join(report["wide"]))
    text = report["chartText"]
    check(text["smallest"] is None or text["smallest"] >= text["table"] - 0.01,
          f"a chart's text is {text['smallest']:.1f} px at {width} px, the tables' "
          f"{text['table']:.1f} px")
    # Riders on equal or near times are drawn apart: no two dots of two
    # riders in a chart on the same spot.
    for chart in report["chartPoints"]:
        dots = [(r["number"], x, y) for r in chart["riders"] for x, y in r["points"]]
        for i, (a, ax, ay) in enumerate(dots):
            for b, bx, by in dots[:i]:
                check(a == b or abs(ax - bx) >= 4 or abs(ay - by) >= 4,
                      f"the dots of {a} and {b} are drawn on one spot at {width} px")
    return report


def check_chart(dump_path, width):
    """Every chart uses at least half its height for its dots but the one
    furthest down: one lap of over an hour leaves the other times apart."""
    report = layout_report(dump_path, width)
    check(report["chartPoints"], f"no charts at {width} px")
    for chart in report["chartPoints"]:
        heights = sorted(y for r in chart["riders"] for _, y in r["points"])
        check(heights[-2] - heights[0] >= chart["height"] / 2,
              f"the chart of {[r['number'] for r in chart['riders']]} draws its times within "
              f"{heights[-2] - heights[0]:.0f} of its {chart['height']:.0f} px")
    return report


def check_axe(dump_path, what):
    dump = open(dump_path, encoding="utf-8").read()
    found = re.search(r'<pre id="axe-report">(.*?)</pre>', dump, re.S)
    check(found, f"{what}: no axe report in the dumped page (axe did not run)")
    violations = json.loads(html.unescape(found.group(1)))
    check(isinstance(violations, list), f"{what}: axe failed: {violations}")
    check(not violations, f"{what}: axe reports\n  " + "\n  ".join(
        f"{v['impact']} {v['id']} ({v['nodes']}x, {', '.join(v['first'])}): {v['help']}"
        for v in violations))


# --- PDF


def check_pdf(path, json_path, max_pages=None):
    """A4 pages; the first holds result rows, and every page names the race
    (its margin boxes, text that pdftotext reads back). No page holds only
    headings, notes or a part with nothing in it: each names a rider (a
    row, or a chart's legend), and none ends in a heading whose table went
    on to the next page."""
    import subprocess
    data = open(path, "rb").read()
    check(data.startswith(b"%PDF-"), "the printed page is not a PDF")
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    check(pages > 0, "no pages in the PDF")
    a4 = (595.28, 841.89)
    sizes = subprocess.run(["pdfinfo", "-f", "1", "-l", str(pages), path], capture_output=True,
                           text=True, check=True).stdout
    for w, h in re.findall(r"size:\s+([\d.]+) x ([\d.]+) pts", sizes):
        w, h = float(w), float(h)
        # Portrait, or landscape for the wide tables of many laps.
        check(any(abs(w - a) < 2 and abs(h - b) < 2 for a, b in (a4, a4[::-1])),
              f"a PDF page is {w:.1f} x {h:.1f} pt, not A4 {a4[0]} x {a4[1]}")
    doc = json.load(open(json_path, encoding="utf-8"))
    race = doc["race"]["name"]
    names = [e["name"] for e in doc["entrants"]]
    headings = {"Pořadí", "Celkové pořadí", "Startovní listina", "Časy kol"} | {
        f"Kategorie {c or 'Bez kategorie'}" for c in doc["categories"]}
    for page in range(1, pages + 1):
        text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", path, "-"],
                              capture_output=True, text=True, check=True).stdout
        check(race in text, f"page {page} of {pages} does not name the race {race!r}")
        check(re.search(rf"Strana {page} z {pages}\b", text),
              f"page {page} of {pages} has no page number")
        if page == 1:
            rows = sum(name in text for name in names)
            check(rows >= min(3, len(names)),
                  f"the first page holds {rows} result rows:\n{text}")
        check(any(name in text for name in names),
              f"page {page} of {pages} names no rider:\n{text}")
        lines = [line.strip() for line in text.splitlines() if line.strip()]
        body = [line for line in lines
                if not re.fullmatch(rf"Strana {page} z {pages}", line) and
                not (line.startswith(race) and line != race)]
        check(body and body[-1] not in headings,
              f"page {page} of {pages} ends in the heading {body[-1:]}:\n{text}")
    check(max_pages is None or pages <= max_pages,
          f"printed on {pages} pages, more than {max_pages}")
    return pages


def main(argv):
    try:
        if argv[1] == "startlist":
            with open(argv[2], "wb") as f:
                f.write(START_LIST.encode("cp852"))
        elif argv[1] == "outputs":
            directory, lap1, lap2, schema = argv[2:6]
            want = expected_race(lap1, lap2)
            doc = json.load(open(f"{directory}/lapo.json", encoding="utf-8"))
            elapsed = (doc.get("current_lap") or {}).get("elapsed")
            check(elapsed is not None and 40 <= elapsed < 60,
                  f"exported at {elapsed} tenths into lap 2, outside the 4.0..5.9 s the "
                  "statuses are set for (machine too slow?)")
            check_csv(f"{directory}/lapo.csv", want)
            check_schema(doc, schema)
            check_json_values(doc, want)
        elif argv[1] == "inject":
            page = open(argv[2], encoding="utf-8").read()
            check(page.count("</body>") == 1, "the page has no single </body>")
            probe = open(argv[3], encoding="utf-8").read()
            with open(argv[4], "w", encoding="utf-8") as f:
                f.write(page.replace("</body>", f"<script>\n{probe}</script>\n</body>"))
        elif argv[1] == "dom":
            check_dom(argv[2], int(argv[3]))
        elif argv[1] == "final":
            check_final(argv[2], int(argv[3]), argv[4])
        elif argv[1] == "chart":
            report = check_chart(argv[2], int(argv[3]))
            print(f"{report['chartText']['smallest']:.1f}")
        elif argv[1] == "axe":
            check_axe(argv[2], argv[3])
        elif argv[1] == "pdf":
            print(check_pdf(argv[2], argv[3], int(argv[4]) if len(argv) > 4 else None))
        else:
            raise Failure(f"unknown check {argv[1]}")
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
