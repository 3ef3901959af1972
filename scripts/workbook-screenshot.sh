#!/usr/bin/env bash
# Rewrites docs/workbook-output.png: tests/app/lista/catalogo.xlsx priced by the built program
# into a workbook, as LibreOffice Calc prints it in the es-ES locale (each sheet on one page),
# made a PNG by pdftoppm (after scripts/install-deps.sh workbook-screenshot).
# Usage: scripts/workbook-screenshot.sh build/src/app/tarvello
set -euo pipefail
tarvello=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/profile/user"
cat > "$work/profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>es-ES</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>es-ES</value></prop></item>
</oor:items>
XCU
cd "$work"
"$tarvello" --lista "$root/tests/app/lista/catalogo.xlsx" -o precios.xlsx \
    --comision 30 --iva 21 --descuento 0 2> /dev/null || [ $? -eq 1 ]  # 1: rows not priced
HOME="$work" soffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' \
    precios.xlsx > /dev/null
pdftoppm -png -r 90 -f 1 -l 1 -singlefile precios.pdf "$root/docs/workbook-output"
