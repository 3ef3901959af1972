#!/usr/bin/env python3
"""Writes a product list as a workbook of ROWS rows below a header, 6 columns: reference,
description, cost, VAT, commission, discount. The same count always gives the same bytes.

  xlsx-inline  .xlsx with inline strings, as libxlsxwriter writes in constant-memory mode
  xlsx-shared  .xlsx with a shared-string table, as LibreOffice Calc and Excel save it
  ods          .ods with repeated empty rows and cells at the end, as Calc saves it

Only the standard library: the XML is written as text into a zip, a row at a time.

Usage: make_workbook.py KIND ROWS PATH
"""

import random
import sys
import zipfile
from xml.sax.saxutils import escape

WORDS = ["silla", "mesa", "lámpara", "cojín", "estantería", "armario", "sofá", "baúl",
         "espejo", "alfombra", "pino", "roble", "nogal", "latón", "cerámica", "algodón"]
HEADER = ["Referencia", "Descripción", "Coste", "IVA", "Comisión", "Descuento"]
SML = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def records(rows):
    rng = random.Random(26)
    for number in range(1, rows + 1):
        description = " ".join(rng.sample(WORDS, 3)).capitalize()
        cost = rng.randrange(1, 500_000) / 100
        yield [f"R{number:07d}", description, cost, [4, 10, 21][number % 3], 30, number % 4 * 5]


def column(index):
    return "ABCDEF"[index]


def write_xlsx(archive, rows, shared):
    strings = {}

    def cell(reference, value):
        if isinstance(value, str):
            if shared:
                index = strings.setdefault(value, len(strings))
                return f'<c r="{reference}" t="s"><v>{index}</v></c>'
            return f'<c r="{reference}" t="inlineStr"><is><t>{escape(value)}</t></is></c>'
        return f'<c r="{reference}"><v>{value!r}</v></c>'

    with archive.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as sheet:
        sheet.write(f'<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="{SML}"><sheetData>'.encode())
        lines = []
        for number, record in enumerate(_with_header(records(rows)), start=1):
            cells = "".join(cell(f"{column(i)}{number}", value) for i, value in enumerate(record))
            lines.append(f'<row r="{number}">{cells}</row>')
            if len(lines) == 10_000:
                sheet.write("".join(lines).encode())
                lines.clear()
        sheet.write(("".join(lines) + "</sheetData></worksheet>").encode())
    if shared:
        with archive.open("xl/sharedStrings.xml", "w", force_zip64=True) as table:
            table.write(f'<?xml version="1.0" encoding="UTF-8"?>\n<sst xmlns="{SML}">'.encode())
            for text in strings:
                table.write(f"<si><t>{escape(text)}</t></si>".encode())
            table.write(b"</sst>")
    archive.writestr("[Content_Types].xml",
                     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                     '<Default Extension="xml" ContentType="application/xml"/>'
                     '<Override PartName="/xl/workbook.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                     '<Override PartName="/xl/worksheets/sheet1.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                     '<Override PartName="/xl/sharedStrings.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                     "</Types>")
    archive.writestr("_rels/.rels",
                     '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>'
                     "</Relationships>")
    archive.writestr("xl/workbook.xml",
                     f'<workbook xmlns="{SML}" xmlns:r="{REL}"><sheets>'
                     f'<sheet name="Tarifa" sheetId="1" r:id="rId1"/></sheets></workbook>')
    relationships = f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
    if shared:
        relationships += f'<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
    archive.writestr("xl/_rels/workbook.xml.rels",
                     '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     f"{relationships}</Relationships>")


def _with_header(rows):
    yield HEADER
    yield from rows


def write_ods(archive, rows):
    archive.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")

    def cell(value):
        if isinstance(value, str):
            return (f'<table:table-cell office:value-type="string" calcext:value-type="string">'
                    f"<text:p>{escape(value)}</text:p></table:table-cell>")
        return (f'<table:table-cell office:value-type="float" office:value="{value!r}" '
                f'calcext:value-type="float"><text:p>{str(value).replace(".", ",")}</text:p></table:table-cell>')

    with archive.open("content.xml", "w", force_zip64=True) as content:
        content.write(
            '<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content '
            'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0">'
            '<office:body><office:spreadsheet><table:table table:name="Tarifa">'
            '<table:table-column table:number-columns-repeated="6"/>'.encode())
        lines = []
        for record in _with_header(records(rows)):
            lines.append('<table:table-row table:style-name="ro1">' + "".join(cell(v) for v in record) +
                         '<table:table-cell table:number-columns-repeated="16378"/></table:table-row>')
            if len(lines) == 10_000:
                content.write("".join(lines).encode())
                lines.clear()
        lines.append(f'<table:table-row table:number-rows-repeated="{1_048_576 - rows - 1}">'
                     '<table:table-cell table:number-columns-repeated="16384"/></table:table-row>')
        content.write(("".join(lines) + "</table:table></office:spreadsheet></office:body>"
                       "</office:document-content>").encode())
    archive.writestr("META-INF/manifest.xml",
                     '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
                     'manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:version="1.3" '
                     'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                     '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                     "</manifest:manifest>")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("xlsx-inline", "xlsx-shared", "ods"):
        sys.exit(__doc__)
    kind, rows, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as archive:
        if kind == "ods":
            write_ods(archive, rows)
        else:
            write_xlsx(archive, rows, kind == "xlsx-shared")


if __name__ == "__main__":
    main()
