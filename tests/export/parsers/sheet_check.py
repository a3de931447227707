"""The same results in the two CSV dialects, each opened by LibreOffice
in the locale it is for and saved as a flat spreadsheet (.fods), held
against each other and against the RFC 4180 file read by Python.

  sheet_check.py RFC4180.csv EXCEL_CS.fods RFC4180.fods

Every cell of the two sheets is the same: a number the same number, a text
the same text (a time, text in both, with its decimal mark). Every
seconds column (*_s) is numbers only, and they sum to what the RFC 4180
file's seconds sum to. Prints the sum and exits 1 on the first failure.
"""

import csv
import sys
import xml.etree.ElementTree as ET

TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"


def fail(what):
    print(f"FAIL: {what}")
    sys.exit(1)


def sheet(path):
    """The first sheet's rows, each cell ('float', value) or ('string', text)."""
    table = ET.parse(path).getroot().find(f".//{TABLE}table")
    rows = []
    for row in table.iter(f"{TABLE}table-row"):
        cells = []
        for cell in row:
            repeat = int(cell.get(f"{TABLE}number-columns-repeated", "1"))
            kind = cell.get(f"{OFFICE}value-type")
            if kind == "float":
                value = ("float", float(cell.get(f"{OFFICE}value")))
            elif kind is None:
                value = ("empty", "")
            else:
                value = (kind, "\n".join("".join(p.itertext()) for p in cell.iter(f"{TEXT}p")))
            cells += [value] * min(repeat, 200)
        while cells and cells[-1][0] == "empty":
            cells.pop()
        if cells:
            rows.append(cells)
    return rows


def main():
    rfc_csv, cs_path, en_path = sys.argv[1:4]
    with open(rfc_csv, newline="", encoding="utf-8") as f:
        plain = list(csv.reader(f))
    cs, en = sheet(cs_path), sheet(en_path)
    if len(cs) != len(plain) or len(en) != len(plain):
        fail(f"{len(cs)} rows in cs-CZ, {len(en)} in en-US, {len(plain)} in the file")
    head = plain[0]
    if [c[1] for c in cs[0]] != head or [c[1] for c in en[0]] != head:
        fail(f"header in cs-CZ {[c[1] for c in cs[0]]}, in en-US {[c[1] for c in en[0]]}")
    total = 0.0
    for r in range(1, len(plain)):
        a, b = cs[r] + [("empty", "")] * len(head), en[r] + [("empty", "")] * len(head)
        for c, name in enumerate(head):
            at = f"row {r + 1}, {name}"
            if (name.endswith("_cas") or name == "start") and a[c][0] == b[c][0] == "string":
                same = a[c][1].replace(",", ".") == b[c][1]
            else:
                same = a[c] == b[c]
            if not same:
                fail(f"{at}: {a[c]} in cs-CZ, {b[c]} in en-US")
            if name.endswith("_s") and plain[r][c] != "":
                if a[c][0] != "float":
                    fail(f"{at}: {a[c]} is no number")
                if a[c][1] != float(plain[r][c]):
                    fail(f"{at}: {a[c][1]}, the file has {plain[r][c]}")
                total += a[c][1]
    name = cs_path.rsplit("/", 1)[-1].removesuffix(".fods")
    print(f"{name}: {len(plain) - 1} rows, the seconds columns sum to {total:.1f} in both")


main()
