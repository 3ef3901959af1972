#!/usr/bin/env bash
# Pastes into the built program's cost field with the middle mouse button on a real X
# server, and checks over the accessibility bus that the price follows: an edit made with
# the mouse counts as typing. Screenshots before and after land in OUTPUT_DIR.
# Usage: run_middle_click.sh PROGRAM OUTPUT_DIR
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/a11y-session.sh
source "$(dirname "$0")/../../scripts/a11y-session.sh"
run_in_a11y_session "$0" "$@"

set_up_run "$@"
here=$(dirname "$(realpath "$0")")
bus_pid=
trap stop_a11y_session EXIT

start_program_on_accessibility_bus
window=$(find_window 'QOR - Tarvello') || { echo "middle-click: no main window" >&2; exit 1; }
"$here/middle_click_paste.py" | tee "$out/prices.txt"
wait_until 10 capture_settled "$window" "$out/after-paste.png"
kill -0 "$pid" ||
    { echo "middle-click: the program stopped: $(cat "$out/program.stderr")" >&2; exit 1; }
echo "middle-click: passed; prices in $out/prices.txt, screenshot in $out/after-paste.png"
