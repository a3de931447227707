#!/usr/bin/env python3
"""lapo-import and lapo --check on lists saved in every encoding lapo-import
reads: random lists (numbers, names with Czech, Slovak, Polish, Hungarian,
Romanian, German, French and Nordic letters, categories, starts as
offsets) written as CSV in UTF-8 with and without a byte-order mark,
UTF-16LE and BE with one, CP1250, ISO-8859-2, CP1252 and ISO-8859-1 where
the letters fit, guessed or named with --encoding (also UTF-16 without a
mark). Python's own codecs write the files, so iconv is checked against
another implementation. Each one gives exactly that list, read back by
lapo --check with no warning (the letters CP852 lacks without their
marks), or a refusal: never another list with exit 0. A list read in a
code page lapo-import only guessed may differ only with its warning that
names the other reading.

Then the files of the cases that once went wrong: CP1252 read as CP1250,
a German sharp s that lapo --check took for CP1250, UTF-16LE named as
iconv names it, Excel's "Unicode text", Romanian S and T with a comma.

Usage: encoding_property_test.py <lapo-import> <lapo> [cases per encoding]
LAPO_PROPERTY_SEED sets the seed (default 29); a failure names it and keeps
its folder.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unicodedata

import_tool, lapo = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
per_encoding = int(sys.argv[3]) if len(sys.argv) > 3 else 30
seed = int(os.environ.get("LAPO_PROPERTY_SEED", "29"))
environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")

# Names as the families of a region have them: surnames and given names.
CENTRAL = {
    "cs": ("Dvořák Novák Černá Šťastný Růžička Kůrka Hájek Němec Žák Kříž Voříšek Ťoupal "
           "Ďurďa Kolář Sedláček Bořek Pěnička Chalupová Čermák",
           "Jiří Tomáš Eliška Kateřina Zdeněk Ondřej Lukáš Petr Věra Růžena Jan Šárka"),
    "sk": ("Štefánik Kováčová Mäsiar Lukáč Hôrka Kŕdeľ Ďurica Žiak Dobšinský Šimkovič",
           "Ľubomír Ľudmila Ján Mária Ľudo Ondrej Dušan"),
    "pl": ("Wałęsa Dąbrowski Wiśniewski Kuźmiński Jabłoński Zieliński Ślęzak Wąsik Bęben",
           "Łukasz Małgorzata Grażyna Paweł Michał Jolanta Zbigniew"),
    "hu": ("Erdős Szűcs Kovács Győri Bódi Tóth Fűzfa Pásztor", "Örs Ádám Gergő Zsófia Réka"),
    "ro": ("Ţurcanu Mureşan Bălan Cîrstea Dăscălescu Pârvu Brâncuşi", "Ştefan Ioana Radu Răzvan"),
    "de": ("Müller Schröder Weiß Jäger Gößling Köhler Strauß Bäcker", "Jürgen Jörg Käthe Uwe"),
}
WESTERN = {
    "de": CENTRAL["de"],
    "fr": ("Lefèvre Bézier Côté Dupré Noël Thérèse Bénard Mégane", "Hélène François Jérôme "
           "Anaïs Gaëlle Benoît Cécile Raphaël Geneviève Amélie"),
    "no": ("Ågren Jørgensen Bjørnstad Ødegård Bråten Sjöberg Lindqvist", "Åsa Søren Bjørn "
           "Øystein Håkon Sølvi"),
    "es": ("Peña Muñoz Ibáñez Núñez García", "José Begoña Íñigo Inés"),
    "cs": ("Novák Šimek Žáková Hájek Bláha Kubíček", "Lukáš Tomáš Zuzana Jan"),
}
ROMANIAN_COMMA = ("Țurcanu Mureșan Ștefănescu", "Ștefan Țuțu")
HEADERS = [["Cislo", "Jmeno", "Kategorie", "Start"], ["Číslo", "Jméno", "Kategorie", "Čas startu"],
           ["Bib", "Name", "Class", "Start"]]
CATEGORIES = "Muži Ženy Junioři Veteráni D21 H21 Dámy Herren Damen Élite Åldersklass".split()

# (what, Python codec, byte-order mark, --encoding or None, family)
ENCODINGS = [
    ("UTF-8", "utf-8", b"", None, "all"),
    ("UTF-8 with a BOM", "utf-8", b"\xEF\xBB\xBF", None, "all"),
    ("UTF-8 named, with a BOM", "utf-8", b"\xEF\xBB\xBF", "UTF-8", "all"),
    ("UTF-16LE with a BOM", "utf-16-le", b"\xFF\xFE", None, "all"),
    ("UTF-16BE with a BOM", "utf-16-be", b"\xFE\xFF", None, "all"),
    ("UTF-16LE named, no BOM", "utf-16-le", b"", "UTF-16LE", "all"),
    ("UTF-16BE named, no BOM", "utf-16-be", b"", "utf-16be", "all"),
    ("UTF-16LE named, with a BOM", "utf-16-le", b"\xFF\xFE", "UTF-16LE", "all"),
    ("CP1250 guessed", "cp1250", b"", None, "central"),
    ("ISO-8859-2 guessed", "iso-8859-2", b"", None, "central"),
    ("CP1252 guessed", "cp1252", b"", None, "western"),
    ("ISO-8859-1 guessed", "iso-8859-1", b"", None, "western"),
    ("CP1250 named", "cp1250", b"", "CP1250", "all"),
    ("CP1252 named", "cp1252", b"", "windows-1252", "all"),
    ("ISO-8859-2 named", "iso-8859-2", b"", "ISO-8859-2", "all"),
    ("ISO-8859-1 named", "iso-8859-1", b"", "latin1", "all"),
]

# What lapo-import writes for a letter CP852 lacks.
PLAIN = {"ø": "o", "Ø": "O", "æ": "ae", "Æ": "AE", "œ": "oe", "Œ": "OE"}


def in_cp852(text):
    out = ""
    for ch in text:
        try:
            ch.encode("cp852")
            out += ch
        except UnicodeEncodeError:
            base = PLAIN.get(ch) or unicodedata.normalize("NFD", ch)[0]
            out += base if base.isascii() else "?"
    return out


def fits(text, codec):
    try:
        text.encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def pool(family, codec):
    regions = {"central": [CENTRAL], "western": [WESTERN]}.get(family, [CENTRAL, WESTERN])
    surnames, given = [], []
    for region in regions:
        for s, g in region.values():
            surnames += s.split()
            given += g.split()
    if family == "all":
        surnames += ROMANIAN_COMMA[0].split()
        given += ROMANIAN_COMMA[1].split()
    keep = lambda words: sorted({w for w in words if fits(w, codec)})
    return keep(surnames), keep(given), keep(CATEGORIES)


def random_list(rng, codec, family):
    surnames, given, categories = pool(family, codec)
    if family in ("central", "western"):
        # One region's names, as one organiser's list has them.
        region = CENTRAL if family == "central" else WESTERN
        s, g = region[rng.choice(sorted(region))]
        surnames = [w for w in s.split() if fits(w, codec)] or surnames
        given = [w for w in g.split() if fits(w, codec)] or given
    count = rng.randint(1, 25)
    numbers = rng.sample(range(100), count)
    entrants, offset = [], rng.choice([0, 30, 60])
    for number in numbers:
        name = rng.choice(surnames) + " " + rng.choice(given)
        while len(name) > 20:
            name = rng.choice(surnames) + " " + rng.choice(given)
        category = rng.choice(categories) if rng.random() < 0.8 else ""
        entrants.append((number, name, category, offset))
        offset += rng.choice([10, 15, 30, 60, 90])
    return entrants


def csv_bytes(entrants, codec, bom, delimiter, header):
    lines = [delimiter.join(header)]
    for number, name, category, offset in entrants:
        lines.append(delimiter.join([str(number), name, category, "%d:%02d" % divmod(offset, 60)]))
    return bom + ("\r\n".join(lines) + "\r\n").encode(codec)


def check_rows(folder):
    """lapo --check in folder: its status, the rows (number, name,
    category, start), its output."""
    run = subprocess.run([lapo, "--check"], cwd=folder, env=environment, capture_output=True)
    out = run.stdout.decode("utf-8", "replace")
    rows, in_rows = [], False
    for line in out.split("\n"):
        if line.startswith("Poradi Cislo"):
            in_rows = True
            continue
        if in_rows and line == "":
            break
        if in_rows:
            rows.append((int(line[7:12]), line[21:41].rstrip(), line[43:].rstrip(), line[13:19].strip()))
    return run.returncode, rows, out


def expected_rows(entrants):
    return [(n, in_cp852(name), in_cp852(cat), "%d:%02d" % divmod(offset, 60))
            for n, name, cat, offset in entrants]


failures = []


def fail(what, folder, why):
    kept = tempfile.mkdtemp(prefix="lapo-encoding-")
    shutil.copytree(folder, kept, dirs_exist_ok=True)
    failures.append("%s: %s (seed %d, files in %s)" % (what, why, seed, kept))


def import_list(folder, data, option):
    with open(os.path.join(folder, "list.csv"), "wb") as f:
        f.write(data)
    # The starts are m:ss offsets, which a cell such as 1:00 does not say by itself.
    args = [import_tool, "list.csv", "--start-format", "m:ss"] + (
        ["--encoding", option] if option else [])
    run = subprocess.run(args, cwd=folder, env=environment, capture_output=True)
    return run.returncode, run.stderr.decode("utf-8", "replace")


def one_case(what, data, option, want, guessed, folder):
    """Imports data; returns lapo-import's messages, or None after a failure."""
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    status, messages = import_list(folder, data, option)
    if status != 0:
        if "lapo-import:" not in messages:
            fail(what, folder, "refused without a word, status %d" % status)
        return messages
    checked, rows, out = check_rows(folder)
    if rows == want and checked == 0:
        return messages
    if rows != want and guessed and "pozor: kodovani" in messages and "--encoding" in messages:
        return messages + "\n(misread)"  # the guess said what else it could be
    fail(what, folder, "exit 0 but lapo --check (status %d) reads another list:\n%s\nwanted %s\n%s"
         % (checked, out, want, messages))
    return None


rng = random.Random(seed)
tally = {}
with tempfile.TemporaryDirectory() as scratch:
    for what, codec, bom, option, family in ENCODINGS:
        for k in range(per_encoding):
            entrants = random_list(rng, codec, family)
            delimiter = rng.choice([";", ",", "\t"])
            header = rng.choice([h for h in HEADERS if fits("".join(h), codec)])
            data = csv_bytes(entrants, codec, bom, delimiter, header)
            messages = one_case("%s #%d" % (what, k), data, option, expected_rows(entrants),
                                option is None and family != "all", scratch)
            if messages is not None:
                kind = ("misread, warned" if "(misread)" in messages
                        else "warned" if "pozor: kodovani" in messages else "read")
                tally[(what, kind)] = tally.get((what, kind), 0) + 1

    # The cases that once went wrong, each with what it must give.
    def case(what, text, codec, option, want_rows, said=(), bom=b""):
        data = bom + text.encode(codec)
        for name in os.listdir(scratch):
            os.remove(os.path.join(scratch, name))
        status, messages = import_list(scratch, data, option)
        checked, rows, out = check_rows(scratch)
        if status != 0 or checked != 0 or rows != want_rows:
            fail(what, scratch, "status %d, lapo --check %d:\n%s\n%s" % (status, checked, out, messages))
        for words in said:
            if words not in messages:
                fail(what, scratch, "no \"%s\" in:\n%s" % (words, messages))

    header = "Cislo;Jmeno;Kategorie;Start\r\n"
    case("CP1252 with Hélène and Ågren is read as CP1252",
         header + "1;Hélène Dupré;D21;0:00\r\n2;Åsa Ågren;D21;1:00\r\n", "cp1252", None,
         [(1, "Hélene Dupré", "D21", "0:00"), (2, "Asa Agren", "D21", "1:00")],
         ["kodovani vstupu: CP1252", "pismena è Å podle CP1252, v CP1250 by byla č Ĺ"])
    case("Hélène alone is a guess with a warning",
         header + "1;Hélène;D21;0:00\r\n", "cp1252", None, [(1, "Hélene", "D21", "0:00")],
         ["pozor: kodovani CP1252 je jen odhad", "\"Hélčne\" misto \"Hélène\""])
    case("--encoding settles the guess", header + "1;Hélène;D21;0:00\r\n", "cp1252", "CP1250",
         [(1, "Hélčne", "D21", "0:00")])
    case("a German sharp s in a list lapo-import wrote: lapo --check has nothing to warn of",
         header + "1;Weiß Jürgen;Herren;0:00\r\n2;Strauß Käthe;Damen;0:30\r\n3;Novák Jiří;Muži;1:00\r\n",
         "utf-8", None, [(1, "Weiß Jürgen", "Herren", "0:00"), (2, "Strauß Käthe", "Damen", "0:30"),
                         (3, "Novák Jiří", "Muži", "1:00")])
    case("UTF-16LE without a mark, named as iconv -l names it",
         header + "1;Dvořák Jiří;Muži;0:00\r\n", "utf-16-le", "UTF-16LE",
         [(1, "Dvořák Jiří", "Muži", "0:00")], ["kodovani vstupu: UTF-16LE"])
    case("Excel's Unicode text: UTF-16LE with a mark and tabs",
         "Číslo\tPříjmení\tJméno\tKategorie\tStart\r\n7\tČerná\tEva\tŽeny\t0:30\r\n",
         "utf-16-le", None, [(7, "Černá Eva", "Ženy", "0:30")], ["kodovani vstupu: UTF-16"],
         bom=b"\xFF\xFE")
    case("Romanian S and T with the comma lose it",
         header + "1;Ștefănescu Țuțu;H21;0:00\r\n2;Ştefan Ţepeş;H21;0:30\r\n", "utf-8", None,
         [(1, "Stefănescu Tutu", "H21", "0:00"), (2, "Ştefan Ţepeş", "H21", "0:30")],
         ["(Ș Ț ț), prepsany bez diakritiky"])

for (what, kind), count in sorted(tally.items()):
    print("%-28s %-15s %d" % (what, kind, count))
if failures:
    print("FAIL:\n" + "\n\n".join(failures))
    sys.exit(1)
print("PASS: lapo-import gives every encoding's list back, or refuses")
