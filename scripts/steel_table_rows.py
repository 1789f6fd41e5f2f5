#!/usr/bin/env python3
"""Adds shapes to data/aisc16.tbl from an extract of the AISC Shapes Database v16.0.

The extract is plain text. A line "@<Type> <column> <column> ..." starts a block: <Type> is the
database's Type (W, M, S, HP, C, MC, L, WT, MT, ST, HSS, PIPE) and the columns are the
database's own column names (x, y, tdes, tan for tan(α) ...). Each following line holds a
shape's name and its values in that order; "-" stands for a value the database leaves empty.

The rows are then put in order: families as they first appear in the table (rectangular and
square HSS as one), and in a family the deepest and heaviest first (angles by long leg, short
leg and thickness; HSS by height, width and wall; pipes STD, XS, XXS by diameter). A shape
whose name the table holds already (without regard to case) is refused, as is a row whose count
of values does not match its block.

    scripts/steel_table_rows.py extract.txt [data/aisc16.tbl]
"""
import sys

COLUMNS = ["W", "A", "d", "Ht", "OD", "bf", "B", "b", "tw", "tf", "t", "kdes", "xbar", "ybar",
           "eo", "Ix", "Zx", "Sx", "rx", "Iy", "Zy", "Sy", "ry", "Iz", "rz", "Sz", "tanAlpha",
           "J", "Cw", "ro", "H", "rts", "ho", "C"]
# database column name -> table column
RENAMED = {"x": "xbar", "y": "ybar", "tdes": "t", "tan": "tanAlpha"}
CODES = {"W": 0, "M": 1, "S": 2, "HP": 3, "C": 4, "MC": 5, "L": 6, "WT": 7, "MT": 8, "ST": 9,
         "PIPE": 13}
HSS_RECT, HSS_ROUND, HSS_SQUARE = 11, 12, 14


def number(text):
    if text in ("-", "–"):
        return "0"
    v = float(text)
    return "%.6g" % v


def shape_code(kind, values):
    if kind != "HSS":
        return CODES[kind]
    if "OD" in values:
        return HSS_ROUND
    return HSS_SQUARE if float(values["Ht"]) == float(values["B"]) else HSS_RECT


def read_extract(path):
    rows = []
    kind, names = None, []
    for number_, line in enumerate(open(path, encoding="utf-8"), 1):
        parts = line.split()
        if not parts or parts[0].startswith("#"):
            continue
        if parts[0].startswith("@"):
            kind, names = parts[0][1:], [RENAMED.get(n, n) for n in parts[1:]]
            unknown = [n for n in names if n not in COLUMNS]
            if unknown or kind not in CODES and kind != "HSS":
                sys.exit(f"{path}:{number_}: unknown type or columns {kind} {unknown}")
            continue
        if kind is None or len(parts) != len(names) + 1:
            sys.exit(f"{path}:{number_}: {len(parts) - 1} values for {len(names)} columns")
        values = dict(zip(names, parts[1:]))
        code = shape_code(kind, values)
        cells = [parts[0], str(code)] + [number(values.get(c, "-")) for c in COLUMNS]
        rows.append((code, " ".join(cells)))
    return rows


def family(code):
    return HSS_RECT if code == HSS_SQUARE else code


def nominal_depth(name):
    # W44X335 -> 44, WT13.5X57 -> 13.5
    head = name.split("X")[0].lstrip("WMSHPCLT")
    return float(head) if head else 0.0


def order_key(row):
    parts = row.split()
    name, code = parts[0], int(parts[1])
    v = dict(zip(COLUMNS, map(float, parts[2:])))
    if code == 6:
        return (-v["d"], -v["b"], -v["t"])
    if code in (HSS_RECT, HSS_SQUARE):
        return (-v["Ht"], -v["B"], -v["t"])
    if code == HSS_ROUND:
        return (-v["OD"], -v["t"])
    if code == 13:
        grade = 2 if name.endswith("XXS") else (1 if name.endswith("XS") else 0)
        return (grade, -v["OD"])
    return (-nominal_depth(name), -v["W"])


def sorted_rows(lines):
    head = [l for l in lines if len(l.split()) <= 2 or l.startswith("#") or l.split()[0] == "Name"]
    rows = [l for l in lines if l not in head]
    first = {}
    for i, l in enumerate(rows):
        first.setdefault(family(int(l.split()[1])), i)
    rows.sort(key=lambda l: (first[family(int(l.split()[1]))], order_key(l)))
    return head + rows


def main():
    extract = sys.argv[1]
    table = sys.argv[2] if len(sys.argv) > 2 else "data/aisc16.tbl"
    lines = open(table, encoding="utf-8").read().splitlines()
    known = set()
    last_of_code = {}
    for i, line in enumerate(lines):
        parts = line.split()
        if len(parts) > 2 and not line.startswith("#") and parts[0] != "Name":
            known.add(parts[0].upper())
            last_of_code[int(parts[1])] = i
    added = 0
    for code, row in read_extract(extract):
        name = row.split()[0]
        if name.upper() in known:
            sys.exit(f"{name} is in the table already")
        known.add(name.upper())
        at = last_of_code.get(code, len(lines) - 1) + 1
        lines.insert(at, row)
        for c, i in last_of_code.items():
            if i >= at:
                last_of_code[c] = i + 1
        last_of_code[code] = at
        added += 1
    open(table, "w", encoding="utf-8").write("\n".join(sorted_rows(lines)) + "\n")
    print(f"{added} shapes added to {table}")


if __name__ == "__main__":
    main()
