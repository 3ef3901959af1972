#!/usr/bin/env bash
# Drives the built program on a real X server as a user would: real key events into its
# window, then checks what the user gets: the settings file, a live program, a screenshot,
# and at the next start the percentages filled in from that file.
# Last, a price list opened with Ctrl+O and saved with Ctrl+S must hold the bytes the
# command line writes for it with the same data.json.
# Usage: run_e2e.sh PROGRAM OUTPUT_DIR   (starts its own Xvfb through xvfb-run)
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/x-session.sh
source "$(dirname "$0")/../../scripts/x-session.sh"
run_in_xvfb "$0" "$@"

set_up_run "$@"
here=$(dirname "$(realpath "$0")")

fail()
{
    echo "e2e: $*" >&2
    exit 1
}

trap stop_and_clean_up EXIT
trap 'echo "e2e: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

# Starts the program in the working directory, as a launch from a terminal there would.
start()
{
    (cd "$work" && exec "$program") >"$out/$1.stdout" 2>"$out/$1.stderr" &
    pid=$!
}

stop()
{
    kill "$pid"
    wait "$pid" || true
    pid=
}

settings_are_expected()
{
    [ -f "$work/data.json" ] && cmp -s "$work/data.json" "$here/expected-data.json"
}

# First run: no settings file; the cost field has the focus, Tab walks the percentages.
start first
window=$(find_window 'QOR - Tarvello') || fail "no main window appeared"
focus_window "$window"
type_keys 100 30.456 21 -0.001
wait_until 10 settings_are_expected ||
    fail "data.json is not as expected: $(cat "$work/data.json" 2>/dev/null || echo missing)"
kill -0 "$pid" || fail "the program stopped after the update"
import -window "$window" "$out/main-window.png"
[ -s "$out/main-window.png" ] || fail "no screenshot"
stop
printf 'No existe el Json\n' | cmp -s - "$out/first.stdout" ||
    fail "first run printed: $(cat "$out/first.stdout")"

# Second run in the same directory: the file is read at start-up, so once the window is up
# it can go; a cost alone then completes an update only if the percentages were filled in,
# and that update writes them back.
start second
window=$(find_window 'QOR - Tarvello') || fail "no main window at the second start"
rm "$work/data.json"
focus_window "$window"
type_keys 100
wait_until 10 settings_are_expected ||
    fail "the prefilled update wrote: $(cat "$work/data.json" 2>/dev/null || echo nothing)"
kill -0 "$pid" || fail "the second run stopped after the update"
stop
[ ! -s "$out/second.stdout" ] || fail "second run printed: $(cat "$out/second.stdout")"
# Third run, with the data.json the second left: Ctrl+O, the list's path typed into the file
# dialog, then Ctrl+S in the list window and the output's path into the save dialog.
cp "$here/../gui/lista/productos.csv" "$work/productos.csv"
start third
window=$(find_window 'QOR - Tarvello') || fail "no main window at the third start"
focus_window "$window"
xdotool key ctrl+o
dialog=$(find_window 'Abrir lista de precios') || fail "Ctrl+O opened no file dialog"
focus_window "$dialog"
xdotool type --delay 20 -- "$work/productos.csv"
xdotool key Return
# xdotool's search can fail outright when a window (the closing dialog) goes away under it.
find_list()
{
    list=$(find_window 'Lista de precios' 2>/dev/null) && [ -n "$list" ]
}
wait_until 20 find_list || fail "no price-list window"
saved_list()
{
    [ -s "$work/ventana.csv" ]
}
ask_to_save()
{
    saved_list && return 0
    focus_window "$list"
    xdotool key ctrl+s
    # A few seconds, not find_window's twenty: a Ctrl+S before the list is read opens no
    # dialog, and the next try must come while the outer wait still runs.
    dialog=$(timeout 5 xdotool search --sync --onlyvisible --name '^Guardar lista con precios$' | head -n 1)
    [ -n "$dialog" ] || return 1
    focus_window "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 -- "$work/ventana.csv"
    xdotool key Return
    wait_until 5 saved_list
}
# Save is offered once the list is read (slow under a sanitizer on a busy machine); ask
# again until it is.
wait_until 60 ask_to_save || fail "Ctrl+S saved no list"
(cd "$work" && "$program" --lista productos.csv -o "$work/orden.csv") 2>"$out/third-cli.stderr" || true
cmp "$work/ventana.csv" "$work/orden.csv" ||
    fail "the window saved other bytes than tarvello --lista: $(head -c 300 "$work/ventana.csv")"
kill -0 "$pid" || fail "the third run stopped after saving"
stop

echo "e2e: passed; screenshot in $out/main-window.png"
