"""The workbook and the IOF XML of one export, read back and held against
the JSON of the same export.

  formats_check.py xlsx JSON XLSX
      reads the workbook with openpyxl: a sheet of the overall results and
      one per category, each lap's name over its columns, the heads frozen
      with it and set widths; numbers, times
      and placings of the types a spreadsheet computes with, and every value
      as the JSON has it
  formats_check.py iof-results JSON XML [--iof-laps]
  formats_check.py iof-startlist JSON XML [--iof-laps]
      reads the IOF XML 3.0 with ElementTree: the categories as classes;
      the race one Result per person with the total and each lap's end a
      split time, or with --iof-laps each lap a race and the totals the
      overall result; every time, position, time behind and status as the
      JSON has them, a position only with the status OK

Prints what failed and exits 1 on the first failure.
"""

import datetime
import json
import sys
import xml.etree.ElementTree as ET

STATUS_WORD = {"ok": "dojel", "on_course": "na trati", "waiting": "ceka na start",
               "undecided": "bez rozhodnuti", "did_not_start": "nestartoval",
               "did_not_finish": "nedokoncil", "disqualified": "diskvalifikovan",
               "not_entered": "neni na listine", "out_of_race": "mimo zavod"}
NONE = {"time": None, "place": None, "place_tied": False,
        "category_place": None, "category_place_tied": False, "penalty": 0}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def laps_of(doc, e):
    """The rides of each lap started, lap 1 first: the stopped ones and the
    provisional one of the lap being measured."""
    rides = [lap for lap in e["laps"]]
    if doc["current_lap"] is not None:
        rides.append(e["current"] or NONE)
    return rides


# --- XLSX


def check_xlsx(doc, path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    cats = doc["categories"]
    check(len(book.sheetnames) == 1 + len(cats),
          f"sheets {book.sheetnames} for categories {cats}")
    check(book.sheetnames[0] == "Celkové pořadí", f"first sheet {book.sheetnames[0]}")
    for name, cat in zip(book.sheetnames[1:], cats):
        wanted = cat or "(bez kategorie)"
        for c in ':\\/?*[]':
            wanted = wanted.replace(c, "_")
        check(name == wanted, f"sheet {name!r} for category {cat!r}")
    completed = doc["race"]["laps_completed"]
    for index, sheet in enumerate(book.worksheets):
        overall = index == 0
        members = [e for e in doc["entrants"] if overall or e["category"] == cats[index - 1]]
        check_sheet(doc, sheet, overall, members, completed)


def check_sheet(doc, sheet, overall, members, completed):
    where = f"sheet {sheet.title!r}"
    check(sheet.freeze_panes == "A3", f"{where}: frozen at {sheet.freeze_panes}, not below the heads")
    rows = list(sheet.iter_rows())
    header = [c.value for c in rows[1]]
    laps = doc["race"]["laps_started"]
    wanted_header = ["Pořadí", "=", "Č.", "Jméno"] + (["Kategorie"] if overall else []) + \
        ["Start", "Celkem", "Ztráta", "PK" if overall else "PC", "="]
    lap_names = {}
    for k in range(1, laps + 1):
        lap_names[len(wanted_header)] = f"{k}. kolo" + \
            (" (průběžně)" if doc["current_lap"] and k == laps else "")
        wanted_header += ["Čas", "PK", "=", "PC", "="]
    wanted_header += ["Stav", "Oddíl", "Rozhodnutí", "Bez rozhodnutí"]
    for k in range(1, laps + 1):
        wanted_header += [f"Stav kola {k}", f"Trest kola {k}"]
    check(header == wanted_header, f"{where}: header {header}")
    # Each lap's name over its time and placings, merged into one cell.
    names = {c.column - 1: c.value for c in rows[0] if c.value is not None}
    check(names == lap_names, f"{where}: the laps' names {names}, not {lap_names}")
    merged = sorted((m.min_row, m.min_col - 1, m.max_row, m.max_col - 1)
                    for m in sheet.merged_cells.ranges)
    check(merged == [(1, c, 1, c + 4) for c in sorted(lap_names)], f"{where}: merged {merged}")
    check(sheet.auto_filter.ref is None or sheet.auto_filter.ref.startswith("A2:"),
          f"{where}: the filter {sheet.auto_filter.ref} is not on the heads")
    for c in rows[1]:
        dim = sheet.column_dimensions[c.column_letter]
        check(dim.customWidth and dim.width > 0, f"{where}: column {header[c.column - 1]} has no width")
    body = rows[2:]
    own, other = ("place", "category_place") if overall else ("category_place", "place")
    total = lambda e: e["total"] or NONE

    def order(e):
        if completed == 0:
            return (e["start_time"], e["number"])
        place = total(e)[own]
        return (place if place is not None else 1000, e["number"])

    wanted_rows = sorted(members, key=order)
    check([r[2].value for r in body] == [int(e["bib"]) for e in wanted_rows],
          f"{where}: rows {[r[2].value for r in body]}, not {[e['number'] for e in wanted_rows]}")
    totals = [total(e)["time"] for e in members if total(e)["time"] is not None]
    leader = min(totals) if totals else None

    for row, e in zip(body, wanted_rows):
        cells = dict(enumerate(row))
        at = f"{where}, number {e['number']}"
        column = iter(range(len(header)))

        def take():
            return cells[next(column)]

        def placing(ride, field):
            place, tie = take(), take()
            expect_number(place, ride[field], f"{at}: {field}")
            check(tie.value == ("=" if ride[field + "_tied"] else None),
                  f"{at}: tie of {field} is {tie.value!r}")

        placing(total(e), own)
        expect_bib(take(), e["bib"], f"{at}: bib")
        expect_text(take(), e["name"], f"{at}: name")
        if overall:
            expect_text(take(), e["category"], f"{at}: category")
        expect_time(take(), e["start_time"], f"{at}: start")
        expect_time(take(), total(e)["time"], f"{at}: total")
        behind = None if total(e)["time"] is None else total(e)["time"] - leader
        expect_time(take(), behind, f"{at}: time behind")
        placing(total(e), other)
        for k, ride in enumerate(laps_of(doc, e), 1):
            expect_time(take(), ride["time"], f"{at}: lap {k}")
            placing(ride, "category_place")
            placing(ride, "place")
        expect_text(take(), STATUS_WORD[e["status"]], f"{at}: status")
        expect_text_or_none(take(), e["club"], f"{at}: club")
        expect_text_or_none(take(), e["decisions"], f"{at}: decisions")
        expect_text_or_none(take(), "ano" if e["undecided"] else None, f"{at}: undecided")
        for k, ride in enumerate(laps_of(doc, e), 1):
            current = doc["current_lap"] is not None and k == laps
            status = e["current_status"] if current else ride["status"]
            expect_text(take(), STATUS_WORD[status], f"{at}: status of lap {k}")
            expect_time(take(), ride["penalty"] or None, f"{at}: penalty of lap {k}")


def expect_bib(cell, bib, what):
    if bib.isdigit() and (bib == "0" or bib[0] != "0"):
        expect_number(cell, int(bib), what)
    else:
        expect_text(cell, bib, what)


def expect_text_or_none(cell, value, what):
    if value is None:
        check(cell.value is None, f"{what}: {cell.value!r} where the JSON has none")
    else:
        expect_text(cell, value, what)


def expect_number(cell, value, what):
    if value is None:
        check(cell.value is None, f"{what}: {cell.value!r} where the JSON has none")
        return
    check(type(cell.value) is int and cell.value == value,
          f"{what}: {cell.value!r} ({type(cell.value).__name__}), not the number {value}")


def expect_text(cell, value, what):
    check(cell.data_type == "s" and cell.value == value, f"{what}: {cell.value!r}, not {value!r}")


def expect_time(cell, tenths, what):
    if tenths is None:
        check(cell.value is None, f"{what}: {cell.value!r} where the JSON has no time")
        return
    check(isinstance(cell.value, datetime.timedelta),
          f"{what}: {cell.value!r} is no duration (format {cell.number_format})")
    check(cell.number_format == "[h]:mm:ss.0", f"{what}: format {cell.number_format}")
    got = round(cell.value.total_seconds() * 10)
    check(got == tenths, f"{what}: {got} tenths, not {tenths}")


# --- IOF XML

NS = {"iof": "http://www.orienteering.org/datastandard/3.0"}


def find(node, path):
    return node.find(path, NS)


def text(node, path):
    found = node.find(path, NS)
    return None if found is None else found.text


def seconds(tenths):
    return None if tenths is None else f"{tenths // 10}.{tenths % 10}"


def moment(node, path):
    value = text(node, path)
    return None if value is None else datetime.datetime.fromisoformat(value)


def check_names(doc, person, e, at):
    family = text(person, "iof:Name/iof:Family") or ""
    given = text(person, "iof:Name/iof:Given") or ""
    check(family != "" or e["name"].strip() == "", f"{at}: no family name for {e['name']!r}")
    # Put back together, the two parts give the name, less a comma between them.
    joined = " ".join(p for p in (family, given) if p)
    check(joined == " ".join(e["name"].replace(",", " ").split()),
          f"{at}: {family!r} + {given!r} is not {e['name']!r}")


def iof_root(path, kind):
    root = ET.parse(path).getroot()
    check(root.tag == "{%s}%s" % (NS["iof"], kind), f"root element {root.tag}")
    check(root.get("iofVersion") == "3.0", "iofVersion")
    return root


def check_event(doc, root, first, last, laps_as_races):
    event = find(root, "iof:Event")
    check(text(event, "iof:Name") == (doc["race"]["name"] or "Zavod"), "event name")
    races = event.findall("iof:Race", NS)
    numbers = [int(text(r, "iof:RaceNumber")) for r in races]
    wanted = list(range(first, last + 1)) if laps_as_races and last >= 2 else []
    check(numbers == wanted, f"races {numbers}, not {wanted}")


def classes(doc, root, element):
    found = root.findall(f"iof:{element}", NS)
    names = [text(c, "iof:Class/iof:Name") or "" for c in found]
    check(names == doc["categories"], f"classes {names}, not {doc['categories']}")
    ids = [text(c, "iof:Class/iof:Id") for c in found]
    check(ids == [str(i + 1) for i in range(len(found))], f"class ids {ids}")
    return found


def bib(e):
    return e.get("bib", str(e["number"]))


# The statuses of the export as IOF names them. An undecided lap is
# DidNotFinish after a lap with a time, else DidNotStart.
IOF_STATUS = {"ok": "OK", "on_course": "Active", "waiting": "Inactive",
              "did_not_start": "DidNotStart", "did_not_finish": "DidNotFinish",
              "disqualified": "Disqualified", "not_entered": "DidNotEnter",
              "out_of_race": "DidNotStart"}


def iof_status(status, had_time_before):
    if status == "undecided":
        return "DidNotFinish" if had_time_before else "DidNotStart"
    return IOF_STATUS[status]


def lap_status(doc, e, k, ride):
    """The status of lap k as the JSON gives it; lapo's own reading where
    it gives none: a stopped lap with a time is ok, one without undecided."""
    if ride.get("status"):
        return ride["status"]
    current = doc["current_lap"] is not None and k == doc["race"]["laps_started"]
    if current:
        if e["current"]:
            return "ok"
        return "on_course" if doc["current_lap"]["elapsed"] >= e["start_time"] else "waiting"
    return "ok" if ride["time"] is not None else "undecided"


def had_time_before(rides, k):
    return any(r["time"] is not None for r in rides[:k - 1])


def race_iof_status(doc, e, rides):
    status = e["status"]
    if status != "undecided":
        return IOF_STATUS[status]
    first = next(k for k, r in enumerate(rides, 1) if lap_status(doc, e, k, r) == "undecided")
    return iof_status(status, had_time_before(rides, first))


def check_iof_results(doc, path, laps_as_races):
    root = iof_root(path, "ResultList")
    race = doc["race"]
    check(root.get("status") == ("Complete" if race["final"] else "Snapshot"),
          f"list status {root.get('status')}")
    check_event(doc, root, 1, race["laps_started"], laps_as_races)
    by_bib = {bib(e): e for e in doc["entrants"]}
    seen = []
    for cls in classes(doc, root, "ClassResult"):
        cat = text(cls, "iof:Class/iof:Name") or ""
        members = [e for e in doc["entrants"] if e["category"] == cat]
        check_class = check_laps_as_races if laps_as_races else check_one_race
        seen += check_class(doc, cls, cat, members, by_bib)
    check(sorted(seen) == sorted(by_bib), f"persons {sorted(seen)}, not {sorted(by_bib)}")


def person_results(cls, cat, by_bib):
    for pr in cls.findall("iof:PersonResult", NS):
        results = pr.findall("iof:Result", NS)
        bibs = {text(r, "iof:BibNumber") for r in results}
        check(len(bibs) == 1, f"results of one person with numbers {bibs}")
        n = bibs.pop()
        e = by_bib[n]
        at = f"class {cat!r}, number {n}"
        check(e["category"] == cat, f"{at}: in the class of another category")
        yield pr, results, e, at


def race_so_far(doc, e):
    """The time and the class position of the whole race so far, from the
    JSON: the total, while a lap is measured with that lap added for one
    who has finished it; none but for an ok race."""
    if e["status"] != "ok":
        return None
    if doc["current_lap"] is None:
        return e["total"]["time"]
    if not e["current"]:
        return None
    before = e["total"]["time"] if doc["race"]["laps_completed"] else 0
    return None if before is None else before + e["current"]["time"]


def check_one_race(doc, cls, cat, members, by_bib):
    race = doc["race"]
    laps = race["laps_started"]
    times = {bib(e): race_so_far(doc, e) for e in members}
    best = min((t for t in times.values() if t is not None), default=None)
    seen, positions = [], []
    for pr, results, e, at in person_results(cls, cat, by_bib):
        seen.append(bib(e))
        check_names(doc, find(pr, "iof:Person"), e, at)
        check(len(results) == 1, f"{at}: {len(results)} results, not one for the race")
        result = results[0]
        check(result.get("raceNumber") is None, f"{at}: a raceNumber in a single race")
        rides = laps_of(doc, e)
        status = text(result, "iof:Status")
        wanted = race_iof_status(doc, e, rides) if laps else "Inactive"
        check(status == wanted, f"{at}: status {status}, not {wanted}")
        time = times[bib(e)]
        position = None
        if time is not None:
            position = 1 + sum(1 for t in times.values() if t is not None and t < time)
        check(text(result, "iof:Time") == seconds(time),
              f"{at}: time {text(result, 'iof:Time')}, not {seconds(time)}")
        behind = None if time is None else time - best
        check(text(result, "iof:TimeBehind") == seconds(behind),
              f"{at}: time behind {text(result, 'iof:TimeBehind')}, not {seconds(behind)}")
        check(text(result, "iof:Position") == (None if position is None else str(position)),
              f"{at}: position {text(result, 'iof:Position')}, not {position}")
        check(position is None or status == "OK", f"{at}: a position with status {status}")
        if doc["current_lap"] is None and laps and time is not None:
            check(position == e["total"]["category_place"], f"{at}: position {position} is not lapo's")
        # Each lap's end before the last started, at the control of its number.
        splits = result.findall("iof:SplitTime", NS)
        codes = [text(sp, "iof:ControlCode") for sp in splits]
        check(codes == [str(k) for k in range(1, laps)], f"{at}: split controls {codes}")
        elapsed = 0
        for k, sp in enumerate(splits, 1):
            ride = e["laps"][k - 1]
            missing = ride["time"] is None
            check((sp.get("status") == "Missing") == missing,
                  f"{at}: split {k} status {sp.get('status')} for the lap's time {ride['time']}")
            elapsed = None if missing or elapsed is None else elapsed + ride["time"]
            check(text(sp, "iof:Time") == seconds(elapsed),
                  f"{at}: split {k} at {text(sp, 'iof:Time')}, not {seconds(elapsed)}")
        start, finish = moment(result, "iof:StartTime"), moment(result, "iof:FinishTime")
        if doc["current_lap"] is not None:
            known_finish = e["current"] is not None
        else:
            known_finish = laps > 0 and e["laps"][-1]["time"] is not None
        check((finish is not None) == known_finish, f"{at}: finish time {finish}")
        check(start is None or laps == 1, f"{at}: a start of day after the first lap")
        if start is not None and finish is not None and time is not None:
            got = round((finish - start).total_seconds() * 10)
            check(got == time, f"{at}: finish less start is {got}, not {time}")
        positions.append(position or 1000)
    check(positions == sorted(positions), f"class {cat!r}: not in order of placing: {positions}")
    return seen


def check_laps_as_races(doc, cls, cat, members, by_bib):
    race = doc["race"]
    laps = race["laps_started"]
    completed = race["laps_completed"]
    rides = {bib(e): laps_of(doc, e) for e in members}

    def best_of(values):
        return min((r["time"] for r in values if r["time"] is not None and r["ok"]), default=None)

    def marked(e, k, ride):
        return dict(ride, ok=lap_status(doc, e, k, ride) == "ok")

    best = [best_of([marked(e, k + 1, rides[bib(e)][k]) for e in members]) for k in range(laps)]
    best_total = best_of([dict(e["total"], ok=True) for e in members if e["total"]])
    seen, positions = [], []
    for pr, results, e, at in person_results(cls, cat, by_bib):
        seen.append(bib(e))
        check_names(doc, find(pr, "iof:Person"), e, at)
        check(len(results) == max(laps, 1), f"{at}: {len(results)} results for {laps} laps")
        if laps == 0:
            check(text(results[0], "iof:Status") == "Inactive", f"{at}: status before the start")
            continue
        mine = rides[bib(e)]
        for k, (result, ride) in enumerate(zip(results, mine), 1):
            where = f"{at}, lap {k}"
            number = result.get("raceNumber")
            check(number == (str(k) if laps >= 2 else None), f"{where}: raceNumber {number}")
            current = doc["current_lap"] is not None and k == laps
            status = text(result, "iof:Status")
            wanted = iof_status(lap_status(doc, e, k, ride), had_time_before(mine, k))
            check(status == wanted, f"{where}: status {status}, not {wanted}")
            check_ride(result, ride, best[k - 1], "category_place", status == "OK", where)
            check_times_of_day(doc, result, e, ride, k, current, where)
            overall = find(result, "iof:OverallResult")
            if laps >= 2 and k == completed:
                check(overall is not None, f"{where}: no overall result")
                total_ok = e["total"]["time"] is not None
                check_ride(overall, e["total"], best_total, "category_place", total_ok, where + " total")
                got = text(overall, "iof:Status")
                check((got == "OK") == total_ok, f"{where}: overall status {got} for the total {e['total']['time']}")
            else:
                check(overall is None, f"{where}: an overall result out of place")
        ranking = (e["total"] if completed else e["current"] if laps else None) or NONE
        positions.append(ranking["category_place"] or 1000)
    check(positions == sorted(positions), f"class {cat!r}: not in order of placing: {positions}")
    return seen


def check_ride(node, ride, best, field, ok, where):
    check(text(node, "iof:Time") == seconds(ride["time"]),
          f"{where}: time {text(node, 'iof:Time')}, not {seconds(ride['time'])}")
    behind = None if ride["time"] is None or not ok else ride["time"] - best
    check(text(node, "iof:TimeBehind") == seconds(behind),
          f"{where}: time behind {text(node, 'iof:TimeBehind')}, not {seconds(behind)}")
    position = ride[field] if ok else None
    check(text(node, "iof:Position") == (None if position is None else str(position)),
          f"{where}: position {text(node, 'iof:Position')}, not {position}")


def check_times_of_day(doc, result, e, ride, k, current, where):
    start, finish = moment(result, "iof:StartTime"), moment(result, "iof:FinishTime")
    race = doc["race"]
    last_stopped = doc["current_lap"] is None and k == race["laps_completed"]
    if current:
        lap_start = datetime.datetime.fromisoformat(doc["current_lap"]["started_at"])
        check(start is not None, f"{where}: no start time in the lap being measured")
        # The lap's start is given to the second in the JSON.
        offset = (start - lap_start).total_seconds() * 10 - e["start_time"]
        check(0 <= offset < 10, f"{where}: start {start} is not {e['start_time']} tenths after {lap_start}")
        check((finish is None) == (e["current"] is None), f"{where}: finish time {finish}")
    elif last_stopped and ride["time"] is not None:
        check(start is not None and finish is not None, f"{where}: no start or finish time")
    else:
        check(start is None and finish is None, f"{where}: times of day the snapshot does not know")
    if start is not None and finish is not None:
        got = round((finish - start).total_seconds() * 10)
        check(got == ride["time"], f"{where}: finish less start is {got}, not {ride['time']}")


def check_iof_startlist(doc, path, laps_as_races):
    root = iof_root(path, "StartList")
    race = doc["race"]
    lap = race["laps_started"]
    if doc["current_lap"] is None and not race["final"] and lap < 5:
        lap += 1
    known = lap == race["laps_started"]
    check_event(doc, root, lap, lap, laps_as_races)
    listed = {bib(e): e for e in doc["entrants"] if e.get("listed", True)}
    seen = []
    for cls in classes(doc, root, "ClassStart"):
        cat = text(cls, "iof:Class/iof:Name") or ""
        starts = []
        for ps in cls.findall("iof:PersonStart", NS):
            start = find(ps, "iof:Start")
            n = text(start, "iof:BibNumber")
            e = listed[n]
            at = f"start list, number {n}"
            check(e["category"] == cat, f"{at}: in the class of another category")
            seen.append(n)
            check_names(doc, find(ps, "iof:Person"), e, at)
            wanted = str(lap) if laps_as_races and lap >= 2 else None
            check(start.get("raceNumber") == wanted,
                  f"{at}: raceNumber {start.get('raceNumber')} for lap {lap}")
            when = moment(start, "iof:StartTime")
            check((when is not None) == known, f"{at}: start time {when}, lap {lap} known: {known}")
            starts.append((e["start_time"], when))
        check([s for s, _ in starts] == sorted(s for s, _ in starts), f"class {cat!r}: not in start order")
        if known and starts:
            first_offset, first_when = starts[0]
            for offset, when in starts:
                got = round((when - first_when).total_seconds() * 10)
                check(got == offset - first_offset, f"class {cat!r}: start {when} is not at {offset}")
    check(sorted(seen) == sorted(listed), f"start list numbers {sorted(seen)}")


def main():
    kind, json_path, path = sys.argv[1:4]
    doc = json.load(open(json_path, encoding="utf-8"))
    laps_as_races = sys.argv[4:] == ["--iof-laps"]
    try:
        if kind == "xlsx":
            check_xlsx(doc, path)
        else:
            {"iof-results": check_iof_results,
             "iof-startlist": check_iof_startlist}[kind](doc, path, laps_as_races)
    except Failure as failure:
        print(f"FAIL: {path}: {failure}")
        sys.exit(1)


if __name__ == "__main__":
    main()
