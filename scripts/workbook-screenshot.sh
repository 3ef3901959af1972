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
# shellcheck source=SCRIPTDIR/calc-profile.sh
source "$root/scripts/calc-profile.sh"
es_es_calc_profile "$work/profile" ui
cd "$work"
"$tarvello" --lista "$root/tests/app/lista/catalogo.xlsx" -o precios.xlsx \
    --comision 30 --iva 21 --descuento 0 2> /dev/null || [ $? -eq 1 ]  # 1: rows not priced
HOME="$work" soffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' \
    precios.xlsx > /dev/null
pdftoppm -png -r 90 -f 1 -l 1 -singlefile precios.pdf "$root/docs/workbook-output"
