#!/usr/bin/env bash
# Regenerates the README's screenshots from the built program on a virtual X server:
# docs/main-window.png after a complete, loss-making update, docs/inflation-window.png
# with a result, opened from the main window with the keyboard, and
# docs/price-list-window.png with the test list (a loss row, an unpriced row), opened with
# --ventana-lista and the percentages 30, 21 and 0 in data.json, and
# docs/sale-price-window.png for a cost of 100 with those percentages, opened with Ctrl+P:
# ,99 down under a minimum margin of 30, and a target price at a loss.
# docs/price-list-choices.png, the column choices a list with a banner above its header
# brings up.
# Usage: scripts/screenshots.sh [PROGRAM]   (default build/src/app/tarvello)
set -euo pipefail
self=$(realpath "$0")
program=$(realpath "${1:-$(dirname "$self")/../build/src/app/tarvello}")
cd "$(dirname "$self")/.."
# shellcheck source=SCRIPTDIR/x-session.sh
source scripts/x-session.sh
run_in_xvfb "$self" "$program"

work=$(mktemp -d)
pid=
trap stop_and_clean_up EXIT

(cd "$work" && exec "$program") >/dev/null 2>&1 &
pid=$!
main=$(find_window 'QOR - Tarvello')
focus_window "$main"
type_keys 80 25 10.5 40
wait_until 10 grep -q '"descuento": 40.0' "$work/data.json"
wait_until 10 capture_settled "$main" docs/main-window.png

# Tab from the discount reaches the header button; Space presses it.
xdotool key Tab space
inflation=$(find_window 'Calcular inflación')
focus_window "$inflation"
type_keys 110 100
wait_until 10 capture_settled "$inflation" docs/inflation-window.png
kill "$pid"
wait "$pid" || true

list_work=$(mktemp -d)
printf '{"comision": 30.0, "iva": 21.0, "descuento": 0.0}' >"$list_work/data.json"
cp tests/gui/lista/productos.csv "$list_work/"
(cd "$list_work" && exec "$program" --ventana-lista productos.csv) >/dev/null 2>&1 &
pid=$!
list=$(find_window 'Lista de precios')
wait_until 10 capture_settled "$list" docs/price-list-window.png
kill "$pid"
wait "$pid" || true

cp tests/gui/lista/rotulo.csv "$list_work/"
(cd "$list_work" && exec "$program" --ventana-lista rotulo.csv) >/dev/null 2>&1 &
pid=$!
choices=$(find_window 'Columnas de la lista')
wait_until 10 capture_settled "$choices" docs/price-list-choices.png
kill "$pid"
wait "$pid" || true
rm -rf "$list_work"

sale_work=$(mktemp -d)
printf '{"comision": 30.0, "iva": 21.0, "descuento": 0.0}' >"$sale_work/data.json"
(cd "$sale_work" && exec "$program") >/dev/null 2>&1 &
pid=$!
main=$(find_window 'QOR - Tarvello')
focus_window "$main"
type_keys 100
xdotool key ctrl+p
sale=$(find_window 'Precio de venta')
focus_window "$sale"
# The rounding keeps ,99; Tab to the direction, Down to "abajo", then the minimum margin
# and the target price.
xdotool key Tab Down
type_keys '' 30 '95,00'
wait_until 10 capture_settled "$sale" docs/sale-price-window.png
rm -rf "$sale_work"
echo "wrote docs/main-window.png, docs/inflation-window.png, docs/price-list-window.png, docs/price-list-choices.png and docs/sale-price-window.png"
