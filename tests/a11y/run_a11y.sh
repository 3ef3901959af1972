#!/usr/bin/env bash
# Checks the built program with what a screen reader reads: on its own X server and
# session bus, with at-spi2-core's accessibility bus, it starts the program in an empty
# working directory and runs the AT-SPI client check_readers.py against it.
# Usage: run_a11y.sh PROGRAM OUTPUT_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/a11y-session.sh
source "$(dirname "$0")/../../scripts/a11y-session.sh"
run_in_a11y_session "$0" "$@"

set_up_run "$@"
here=$(dirname "$(realpath "$0")")
bus_pid=
trap stop_a11y_session EXIT

start_program_on_accessibility_bus
find_window 'QOR - Tarvello' >/dev/null || { echo "a11y: no main window appeared" >&2; exit 1; }
TARVELLO_LIST_FIXTURE="$here/../gui/lista/productos.csv" "$here/check_readers.py"
kill -0 "$pid" || { echo "a11y: the program stopped: $(cat "$out/program.stderr")" >&2; exit 1; }
echo "a11y: passed"
