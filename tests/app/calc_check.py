#!/usr/bin/python3
"""The price list through a real spreadsheet, as a Spanish user's copy of LibreOffice Calc
handles it: a sheet saved as CSV by Calc in the es-ES locale (";" with decimal comma, and
"," with the decimals quoted) is priced by the built program, and its output is opened
back in Calc in the es-ES locale. Every result cell must arrive as a number equal to what
the main window shows for that row (printed by window_labels, the window's own
calculation), the product columns unchanged. The same sheet saved by Calc as .xlsx and as
.ods is priced into .xlsx and into .ods, and each output opened in Calc the same way.

Usage: calc_check.py SOFFICE TARVELLO WINDOW_LABELS WORK_DIR [FIXTURE_DIR]
With FIXTURE_DIR, Calc's two CSV exports are copied there too (tests/app/lista/).
Calc runs with a private profile and HOME under WORK_DIR, never the user's.
"""

import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path
from xml.sax.saxutils import escape

DEFAULTS = {"comision": "30", "iva": "21", "descuento": "5"}
# reference, description, cost, VAT of its own ("" takes the default)
PRODUCTS = [
    ("MES-001", 'Mesa "nórdica" de roble; 120×80', 149.9, 21),
    ("SIL-002", "Silla plegable, pino", 12.5, ""),
    ("LAM-003", "Lámpara de pie — latón", 1234.56, 10),
    ("COJ-004", "Cojín ñandú", 3, 4),
    ("EST-005", "Estantería 5 baldas", 0.99, ""),
    ("ARM-006", "Armario 'Año 2000'", 98765.43, 0),
]
HEADERS = ["referencia", "descripción", "coste", "iva"]
# The program's result columns and the window label each must equal.
RESULT_LABELS = {
    "Descuento %": "margen_descuento",
    "Ganancia": "ganancia",
    "Subtotal": "subtotal",
    "Margen de ganancia %": "margen_de_ganancia",
    "Margen sobre costo %": "margen_sobre_costo",
    "IVA %": "margen_iva",
    "Precio final": "total",
}
# CSV filter options: separator, quote, UTF-8, from line 1, standard columns, es-ES (3082),
# quoted fields not forced to text, special numbers (dates...) detected as Calc's dialog can.
CSV_FILTER = "Text - txt - csv (StarCalc)"
SEPARATORS = {"punto-y-coma": 59, "coma": 44}

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def q(prefix, name):
    return f"{{{NS[prefix]}}}{name}"


def spanish_profile(work):
    """A Calc profile whose locale is es-ES, as a Spanish desktop's copy has."""
    user = work / "profile" / "user"
    user.mkdir(parents=True, exist_ok=True)
    (user / "registrymodifications.xcu").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
        'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
        '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" '
        'oor:op="fuse"><value>es-ES</value></prop></item>\n'
        '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" '
        'oor:op="fuse"><value>es-ES</value></prop></item>\n'
        "</oor:items>\n", encoding="utf-8")
    return (work / "profile").as_uri()


def cell(value):
    if isinstance(value, str):
        if value == "":
            return "<table:table-cell/>"
        return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'
    return f'<table:table-cell office:value-type="float" office:value="{value!r}"/>'


def write_sheet(path):
    rows = [HEADERS] + [list(product) for product in PRODUCTS]
    body = "".join("<table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>\n"
                   for row in rows)
    path.write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<office:document xmlns:office="{NS["office"]}" xmlns:table="{NS["table"]}" '
        f'xmlns:text="{NS["text"]}" office:version="1.2" '
        'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">\n'
        '<office:body><office:spreadsheet><table:table table:name="Productos">\n'
        f"{body}</table:table></office:spreadsheet></office:body></office:document>\n",
        encoding="utf-8")


class Calc:
    def __init__(self, soffice, work):
        self.soffice = soffice
        self.profile = spanish_profile(work)
        self.env = dict(os.environ, HOME=str(work / "home"))
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)

    def convert(self, source, target_format, out_dir, infilter=None):
        command = [self.soffice, f"-env:UserInstallation={self.profile}", "--headless",
                   "--norestore", "--convert-to", target_format, "--outdir", str(out_dir)]
        if infilter:
            command.append(f"--infilter={infilter}")
        done = subprocess.run(command + [str(source)], env=self.env, capture_output=True,
                              text=True, timeout=120)
        extension = target_format.split(":")[0]
        result = out_dir / (source.stem + "." + extension)
        if done.returncode != 0 or not result.exists():
            sys.exit(f"soffice could not convert {source} to {extension}: {done.stderr.strip()}")
        return result


def sheet_rows(fods):
    """The first table of a flat ODS as rows of (value-type, value, text) cells."""
    table = ET.parse(fods).getroot().find(".//table:table", NS)
    rows = []
    for row in table.iter(q("table", "table-row")):
        cells = []
        for element in row:
            if element.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                continue
            repeat = int(element.get(q("table", "number-columns-repeated"), "1"))
            text = "\n".join("".join(p.itertext()) for p in element.findall("text:p", NS))
            kind = element.get(q("office", "value-type"))
            cells += [(kind, element.get(q("office", "value")), text)] * min(repeat, 64)
        while cells and cells[-1] == (None, None, ""):
            cells.pop()
        if cells:
            rows.append(cells)
    return rows


def window_values(window_labels, cost, iva):
    """The numbers the window's result labels show for one product."""
    texts = [repr(cost), DEFAULTS["comision"], str(iva) if iva != "" else DEFAULTS["iva"],
             DEFAULTS["descuento"]]
    out = subprocess.run([window_labels, *texts], check=True, capture_output=True,
                         text=True).stdout
    values = {}
    for line in out.splitlines():
        name, text = line.split("\t")
        number = text.split(": ", 1)[1].lstrip("%+").replace(",", "")
        values[name] = float(number)
    return values


def check_output(fods, window_labels):
    problems = []
    rows = sheet_rows(fods)
    header = [text for _, _, text in rows[0]]
    if header[:len(HEADERS)] != HEADERS or set(RESULT_LABELS) - set(header):
        return [f"{fods.name}: header {header}"]
    if len(rows) != len(PRODUCTS) + 1:
        return [f"{fods.name}: {len(rows) - 1} rows for {len(PRODUCTS)} products"]
    for product, row in zip(PRODUCTS, rows[1:]):
        where = f"{fods.name}, {product[0]}"
        if row[1][2] != product[1]:
            problems.append(f"{where}: description came back as {row[1][2]!r}")
        if row[2][0] != "float" or float(row[2][1]) != product[2]:
            problems.append(f"{where}: cost came back as {row[2]}")
        expected = window_values(window_labels, product[2], product[3])
        for column, label in RESULT_LABELS.items():
            kind, value, text = row[header.index(column)]
            if kind != "float":
                problems.append(f"{where}, {column}: {text!r} arrived as {kind}, not a number")
            elif float(value) != expected[label]:
                problems.append(f"{where}, {column}: {value} where the window shows {expected[label]}")
    return problems


def check_workbooks(calc, tarvello, window_labels, sheet, step):
    """The sheet saved by Calc as each workbook kind, priced into each, opened back in Calc."""
    step.mkdir()
    problems = []
    for source_kind, source_filter in (("xlsx", "xlsx:Calc MS Excel 2007 XML"), ("ods", "ods:calc8")):
        saved = calc.convert(sheet, source_filter, step)
        for output_kind in ("xlsx", "ods"):
            priced = step / f"precios-{source_kind}.{output_kind}"
            run = subprocess.run([tarvello, "--lista", saved.name, "-o", priced.name,
                                  *[f"--{key}={value}" for key, value in DEFAULTS.items()]],
                                 cwd=step, capture_output=True, text=True, timeout=60)
            if run.returncode != 0:
                problems.append(f"tarvello --lista {saved.name} -o {priced.name}: exit {run.returncode}: "
                                f"{run.stderr.strip()}")
                continue
            problems += check_output(calc.convert(priced, "fods", step), window_labels)
    return problems


def main():
    soffice, tarvello, window_labels, work = (os.path.abspath(arg) for arg in sys.argv[1:5])
    fixtures = Path(sys.argv[5]) if len(sys.argv) > 5 else None
    work = Path(work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    calc = Calc(soffice, work)
    sheet = work / "productos.fods"
    write_sheet(sheet)
    problems = []
    for name, separator in SEPARATORS.items():
        step = work / name
        step.mkdir()
        options = f"{separator},34,76,1,,3082,false,true"
        # Calc saves the sheet as a Spanish user's "Guardar como > Texto CSV" does.
        exported = calc.convert(sheet, f"csv:{CSV_FILTER}:{options},true", step)
        listed = exported.rename(step / f"productos-{name}.csv")
        if fixtures:
            shutil.copyfile(listed, fixtures / f"calc-es-{name}.csv")
        priced = step / f"precios-{name}.csv"
        run = subprocess.run([tarvello, "--lista", listed.name, "-o", priced.name,
                              *[f"--{key}={value}" for key, value in DEFAULTS.items()]],
                             cwd=step, capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            problems.append(f"tarvello --lista {listed.name}: exit {run.returncode}: {run.stderr.strip()}")
            continue
        # Opened back as the user opens it: Calc's CSV import with the es-ES language.
        reopened = calc.convert(priced, "fods", step, infilter=f"{CSV_FILTER}:{options}")
        problems += check_output(reopened, window_labels)
    problems += check_workbooks(calc, tarvello, window_labels, sheet, work / "libros")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
