#!/usr/bin/python3
"""The program's workbooks through a real spreadsheet: workbook_sample writes a small
priced list as .xlsx and .ods, LibreOffice Calc in the es-ES locale opens each and saves it
as flat ODS, and what Calc read must be what was written: every number cell a number equal
to the double written (libxlsxwriter's 16-digit form for .xlsx), text as text with its
leading zeros and spaces, booleans, dates and times as such; loss rows red with bold white
text, unpriced rows yellow, the results shown with two decimals; the header bold and
filtered; and the second sheet with each unpriced row.

Calc 7.4 saves numbers with 15 significant digits, so a number is compared with what was
written rounded so; writer_files_test reads the workbooks' own XML for the exact value.
Headless Calc saves no view settings, so the frozen header is checked there too.

Usage: calc_workbook_check.py SOFFICE WORKBOOK_SAMPLE WORK_DIR
Calc runs with a private profile and HOME under WORK_DIR, never the user's.
"""

import datetime
import json
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "app"))
from calc_check import NS, Calc, q  # noqa: E402

NS = dict(NS,
          style="urn:oasis:names:tc:opendocument:xmlns:style:1.0",
          fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
          number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0",
          config="urn:oasis:names:tc:opendocument:xmlns:config:1.0")
STYLE_COLOURS = {"loss": ("#db1d1d", "#ffffff", True), "not_priced": ("#ffd900", None, False),
                 "below_minimum": ("#ffa800", None, False), "plain": (None, None, False)}
NULL_DATE = datetime.datetime(1899, 12, 30)


def qn(prefix, name):
    return f"{{{NS[prefix]}}}{name}"


def cell_styles(root):
    """Each cell style's background, text colour, weight and data style."""
    styles = {}
    for style in root.iter(qn("style", "style")):
        if style.get(qn("style", "family")) != "table-cell":
            continue
        cell = style.find("style:table-cell-properties", NS)
        text = style.find("style:text-properties", NS)
        styles[style.get(qn("style", "name"))] = {
            "background": cell.get(qn("fo", "background-color")) if cell is not None else None,
            "colour": text.get(qn("fo", "color")) if text is not None else None,
            "bold": text is not None and text.get(qn("fo", "font-weight")) == "bold",
            "data": style.get(qn("style", "data-style-name")),
        }
    return styles


def data_decimals(root):
    """Each number style's decimal places."""
    decimals = {}
    for style in root.iter(qn("number", "number-style")):
        number = style.find("number:number", NS)
        if number is not None:
            decimals[style.get(qn("style", "name"))] = number.get(qn("number", "decimal-places"))
    return decimals


def paragraph_text(p):
    """A text:p as the cell's text: its spaces, tabs and line breaks written out."""
    text = p.text or ""
    for child in p:
        if child.tag == qn("text", "s"):
            text += " " * int(child.get(qn("text", "c"), "1"))
        elif child.tag == qn("text", "tab"):
            text += "\t"
        elif child.tag == qn("text", "line-break"):
            text += "\n"
        else:
            text += paragraph_text(child)
        text += child.tail or ""
    return text


def table_rows(table):
    """Rows of (attributes, text) cells, repeats expanded to a bounded width; a cell
    without a style of its own gets its column's default."""
    defaults = []
    for column in table.iter(q("table", "table-column")):
        repeat = min(int(column.get(q("table", "number-columns-repeated"), "1")), 64)
        defaults += [column.get(q("table", "default-cell-style-name"))] * repeat
    rows = []
    for row in table.iter(q("table", "table-row")):
        cells = []
        for element in row:
            if element.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                continue
            repeat = min(int(element.get(q("table", "number-columns-repeated"), "1")), 64)
            text = "\n".join(paragraph_text(p) for p in element.findall("text:p", NS))
            attrs = dict(element.attrib)
            column = len(cells)
            if q("table", "style-name") not in attrs and column < len(defaults):
                attrs[q("table", "style-name")] = defaults[column]
            cells += [(attrs, text)] * repeat
        rows.append(cells)
    return rows


def serial_of(attrs):
    date = attrs.get(q("office", "date-value"))
    if date is not None:
        return (datetime.datetime.fromisoformat(date) - NULL_DATE) / datetime.timedelta(days=1)
    hours, rest = attrs[q("office", "time-value")][2:].split("H")
    minutes, seconds = rest.rstrip("S").split("M")
    return (int(hours) * 3600 + int(minutes) * 60 + float(seconds)) / 86400


def check_cell(where, expected, attrs, text, stored):
    kind = attrs.get(q("office", "value-type"))
    value = attrs.get(q("office", "value"))
    if expected["kind"] == "number":
        if kind != "float" or float(value) != stored(expected["number"]):
            return [f"{where}: {expected['number']!r} came back as {kind} {value!r}"]
    elif expected["kind"] in ("text", "error"):
        if kind != "string" or text != expected["text"]:
            return [f"{where}: {expected['text']!r} came back as {kind} {text!r}"]
    elif expected["kind"] == "boolean":
        # Calc keeps a boolean as 1 or 0 shown as VERDADERO or FALSO; from .xlsx it saves
        # that as a number, from .ods as a boolean.
        want = "true" if expected["number"] else "false"
        shown = "VERDADERO" if expected["number"] else "FALSO"
        as_boolean = kind == "boolean" and attrs.get(q("office", "boolean-value")) == want
        as_number = kind == "float" and float(value) == expected["number"]
        if not (as_boolean or as_number) or text != shown:
            return [f"{where}: boolean {want} came back as {kind} {text!r}"]
    elif expected["kind"] == "date_time":
        if kind not in ("date", "time") or round(serial_of(attrs) * 86400) != round(expected["number"] * 86400):
            return [f"{where}: date {expected['number']} came back as {kind} {text!r}"]
    elif kind is not None:
        return [f"{where}: an empty cell came back as {kind} {text!r}"]
    return []


def check_style(where, style_name, row_style, styles):
    background, colour, bold = STYLE_COLOURS[row_style]
    style = styles.get(style_name, {"background": None, "colour": None, "bold": False})
    if style["background"] != background or (colour and style["colour"] != colour) or style["bold"] != bold:
        return [f"{where}: a {row_style} cell is styled {style}"]
    return []


def check_workbook(fods, expected, stored):
    root = ET.parse(fods).getroot()
    name = fods.parent.name + "/" + fods.name
    styles, decimals = cell_styles(root), data_decimals(root)
    tables = root.findall(".//table:table", NS)
    names = [t.get(q("table", "name")) for t in tables]
    if names != [expected["sheet"], expected["unpriced_sheet"]]:
        return [f"{name}: sheets {names}"]
    problems = []
    rows = table_rows(tables[0])
    header = rows[0]
    for i, column in enumerate(expected["columns"]):
        attrs, text = header[i]
        if text != column["header"] or not styles.get(attrs.get(q("table", "style-name")), {}).get("bold"):
            problems.append(f"{name}: header {i} is {text!r}, style {attrs.get(q('table', 'style-name'))}")
    for r, row in enumerate(expected["rows"]):
        cells = rows[r + 1]
        for c, want in enumerate(row["cells"]):
            where = f"{name}, fila {r + 2}, columna {c + 1}"
            attrs, text = cells[c]
            problems += check_cell(where, want, attrs, text, stored)
            style_name = attrs.get(q("table", "style-name"))
            problems += check_style(where, style_name, row["style"], styles)
            shown = expected["columns"][c]["shown"] if c < len(expected["columns"]) else "general"
            if want["kind"] == "number" and shown == "two_decimals":
                data = styles.get(style_name, {}).get("data")
                if decimals.get(data) != "2":
                    problems.append(f"{where}: a result shown with {decimals.get(data)} decimals")
        # The rest of the header's width carries the row's style too.
        for c in range(len(row["cells"]), len(expected["columns"])):
            problems += check_style(f"{name}, fila {r + 2}, columna {c + 1}",
                                    cells[c][0].get(q("table", "style-name")), row["style"], styles)
    unpriced = [[cells[0][1], cells[1][1]] for cells in table_rows(tables[1]) if cells]
    want_unpriced = [["Fila", "Motivo"]] + [[str(n), reason] for n, reason in expected["unpriced"]]
    if unpriced[:len(want_unpriced)] != want_unpriced:
        problems.append(f"{name}: {expected['unpriced_sheet']} holds {unpriced}")
    ranges = [r for r in root.iter(q("table", "database-range"))
              if r.get(q("table", "display-filter-buttons")) == "true"]
    last_row = len(expected["rows"]) + 1
    targets = [r.get(q("table", "target-range-address")) for r in ranges]
    if not any(t and t.endswith(f".M{last_row}") and ".A1:" in t for t in targets):
        problems.append(f"{name}: no filter on the header over A1:M{last_row}: {targets}")
    return problems


def calc_saved(value):
    """The number as Calc 7.4 saves it: 15 significant digits."""
    return float("%.15g" % value)


def main():
    soffice, sample, work = sys.argv[1:4]
    work = Path(work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    subprocess.run([sample, str(work)], check=True, timeout=60)
    expected = json.loads((work / "expected.json").read_text(encoding="utf-8"))
    calc = Calc(soffice, work)
    problems = []
    # Debian's libxlsxwriter prints numbers with "%.16G" (see xlsx_writer.h).
    for workbook, stored in (("lista.xlsx", lambda v: calc_saved(float("%.16G" % v))),
                             ("lista.ods", calc_saved)):
        out = work / Path(workbook).suffix[1:]
        out.mkdir()
        problems += check_workbook(calc.convert(work / workbook, "fods", out), expected, stored)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
