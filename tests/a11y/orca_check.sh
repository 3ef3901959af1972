#!/usr/bin/env bash
# Runs the screen reader Orca against the built program, as a blind user would meet it:
# types a loss-making price and an inflation, walks the results with Tab, opens a product
# list and the sale-price window, and checks what Orca would have said. Orca has no speech server here; the lines it
# would have spoken are kept in OUTPUT_DIR/speech.log.
# Usage: [ORCA_DEBUG=1] orca_check.sh PROGRAM OUTPUT_DIR
# ORCA_DEBUG=1 keeps Orca's own log of the events it got in OUTPUT_DIR/orca.debug; the time
# of each step is in OUTPUT_DIR/steps.log.
set -euo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/a11y-session.sh
source "$(dirname "$0")/../../scripts/a11y-session.sh"
run_in_a11y_session "$0" "$@"

set_up_run "$@"
here=$(dirname "$(realpath "$0")")
bus_pid=
orca_pid=
wm_pid=

# The time of each step, to the millisecond like Orca's own logs: OUTPUT_DIR/steps.log.
step()
{
    echo "$(date +%H:%M:%S.%3N) $*" >>"$out/steps.log"
}

fail()
{
    step "failed: $*"
    echo "orca-check: $*" >&2
    exit 1
}

# Orca's own shutdown can hang without a desktop; what it said is on disk already.
stop_all()
{
    if [ -n "$orca_pid" ]; then
        kill -KILL "$orca_pid" 2>/dev/null || true
        wait "$orca_pid" 2>/dev/null || true
    fi
    stop_a11y_session
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
}
trap stop_all EXIT

# A window manager, as on a desktop: it gives the focus to the window behind a dialog as the
# dialog closes. Without one nothing has the focus in between, and Orca 43, left with no
# focus while a key is on its way, can stop answering.
step "session up on display $DISPLAY"
openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm_pid=$!
wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "the window manager did not start: $(cat "$out/openbox.log")"

speech_log=$out/speech.log

# Orca's settings directory: its defaults, and a customization that copies every line it
# speaks to the speech log as it speaks it ("13:35:53,176 Precio: 70.72 label.").
prepare_orca_settings()
{
    mkdir -p "$work/orca"
    cat >"$work/orca/orca-customizations.py" <<PYTHON
import logging
_to_file = logging.FileHandler("$speech_log", encoding="utf-8")
_to_file.setFormatter(logging.Formatter("%(asctime)s %(message)s"))
logging.getLogger("speech").addHandler(_to_file)
# Orca's event log, if asked for, is written line by line: Orca is killed at the end.
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PYTHON
}

# Orca will not start while another Orca of this user runs anywhere on the machine, as
# one does for the check of another build tree: it says another screen reader is running
# and leaves. So the checks take turns, each holding this lock while its Orca runs; an Orca
# started another way is waited for too.
take_orca_turn()
{
    local lock
    lock=/tmp/tarvello-orca-check-$(id -u).lock
    exec {orca_lock_fd}>>"$lock"
    flock -w 120 "$orca_lock_fd" || fail "another Orca check held $lock for 120 s"
    wait_until 60 no_other_orca ||
        fail "another Orca of this user kept running: $(pgrep -u "$(id -u)" -x -a orca | head -n 1)"
}

no_other_orca()
{
    ! pgrep -u "$(id -u)" -x orca >/dev/null
}

# Starts Orca and waits to the end of its start-up, when it listens to the events this
# check needs (slow on a busy machine: it is Python and GTK). An Orca that left at once,
# having met one started another way meanwhile, is started again.
start_orca()
{
    local attempt status why
    take_orca_turn
    for attempt in 1 2 3; do
        step "Orca starting, attempt $attempt"
        orca --user-prefs "$work/orca" --disable speech --disable braille \
            ${ORCA_DEBUG:+--debug-file "$out/orca.debug"} >>"$out/orca.out" 2>&1 {orca_lock_fd}>&- &
        orca_pid=$!
        status=0
        why=$("$here/wait_for_listener.py" 60 "$orca_pid" Object:StateChanged:Focused \
            Object:StateChanged:Showing Window:Activate: 2>&1) || status=$?
        case $status in
            0) step "Orca listening"; return ;;
            1) step "Orca left: $(tail -n 2 "$out/orca.out" | paste -sd' ')"
                wait "$orca_pid" 2>/dev/null || true ;;
            *) fail "Orca started but $why" ;;
        esac
        orca_pid=
        wait_until 60 no_other_orca || break
    done
    fail "Orca did not start: $(paste -sd'|' "$out/orca.out")"
}

# What Orca has said so far, one utterance a line, without times, voices or quotes.
spoken()
{
    sed -n "s/^[^ ]* [^ ]* SPEECH OUTPUT: '\([^']*\)'.*$/\1/p" "$speech_log" 2>/dev/null
}

# Whether Orca has said this line since the last line heard; moves past it if so.
heard_so_far=0
heard()
{
    local at
    at=$(spoken | tail -n +$((heard_so_far + 1)) | grep -n -m 1 -F -x -- "$1" | cut -d: -f1)
    [ -n "$at" ] || return 1
    heard_so_far=$((heard_so_far + at))
}

# Waits until Orca says this line after the last one heard.
wait_to_hear()
{
    wait_until 10 heard "$1" ||
        fail "Orca never said \"$1\"; its last words: $(spoken | tail -n 5 | paste -sd'|')"
    step "heard: $1"
}

step "window manager up"
start_program_on_accessibility_bus
step "program started"
window=$(find_window 'QOR - Tarvello') || fail "no main window appeared"
step "main window mapped"
focus_window "$window"
step "main window focused"
# Orca reads at start what the accessibility bus says has the focus, not what X says: the
# bridge of a program on a busy machine can be behind.
not_ready=$("$here/wait_for_focus.py" 'QOR - Tarvello' 2>&1) || fail "$not_ready"
step "main window active with a focused widget over the accessibility bus"

# Orca with no speech server and no braille: what it would say goes to the speech log. At
# start it reads the focused window, which also says it is ready.
prepare_orca_settings
start_orca
wait_to_hear "Costo Unitario text."

# A user types each field, waiting to hear where Tab took them.
xdotool type --delay 150 80
for field_and_value in "Comisión % text.:25" "IVA (impuesto) % text.:10.5" "Descuento % text.:40"; do
    xdotool key Tab
    wait_to_hear "${field_and_value%:*}"
    xdotool type --delay 150 "${field_and_value##*:}"
done
wait_to_hear "notification Precio: 70.72, Pérdida: -16.00."

for stop in "Inflación push button." "Descuento: %40.00 label." "Pérdida: -16.00 label." \
    "Subtotal: 64.00 label." "Margen de ganancia: %-25.0 label." \
    "Margen sobre costo: %-11.60 label." "IVA: %10.50 label." "Precio: 70.72 label." \
    "Costo Unitario text."; do
    xdotool key Tab
    wait_to_hear "$stop"
done

# On to the button, and into a new inflation window.
for stop in "Comisión % text." "IVA (impuesto) % text." "Descuento % text." \
    "Inflación push button."; do
    xdotool key Tab
    wait_to_hear "$stop"
done
xdotool key space
focus_window "$(find_window 'Calcular inflación')"
wait_to_hear "Valor Actual text."
xdotool type --delay 150 110
xdotool key Tab
wait_to_hear "Valor Anterior text."
xdotool type --delay 150 100
wait_to_hear "notification Inflación: %10.00, Diferencia: +10.00."
for stop in "Inflación: %10.00 label." "Diferencia: +10.00 label."; do
    xdotool key Tab
    wait_to_hear "$stop"
done

# Back to the main window, and a product list opened with its shortcut. Once the dialog has
# closed, the window manager gives the list window the focus; Orca says where the focus is,
# then the list's summary.
focus_window "$window"
wait_to_hear "QOR - Tarvello frame."
# The dialog opens in the working directory; the name is typed at a person's pace, since
# an Orca far behind the dialog's events drops the notifications queued meanwhile.
cp "$here/../gui/lista/productos.csv" "$work"
xdotool key ctrl+o
focus_window "$(find_window 'Abrir lista de precios')"
wait_to_hear "Abrir lista de precios dialog Ficheros de tipo:"  # Qt's own words in Spanish
xdotool type --delay 150 productos.csv
xdotool key Return
wait_to_hear "Lista de precios frame."
wait_to_hear "Abrir lista… push button."
wait_to_hear "notification productos.csv: 4 filas con precio, 1 fila sin precio, 3 filas con pérdida."
xdotool key Tab  # the keyboard is the list window's
wait_to_hear "Guardar como… push button."

# The sale price of the product in the main window, from its shortcut: the window says the
# price its rule picks, again when the direction changes, then the shopper's price typed;
# each choice is said with its current value.
focus_window "$window"
wait_to_hear "QOR - Tarvello frame."
xdotool key ctrl+p
focus_window "$(find_window 'Precio de venta')"
wait_to_hear "Precio de venta frame."
wait_to_hear "Redondeo combo box."
wait_to_hear "Terminación ,99."  # the choice, which Orca reads from the description
wait_to_hear "notification Por encima, PVP: 70.99 (elegido), Margen: %-24.52, Aviso: pérdida."
xdotool key Tab
wait_to_hear "Sentido combo box."
wait_to_hear "arriba."
xdotool key Down
wait_to_hear "notification Por debajo, PVP: 69.99 (elegido), Margen: %-26.30, Aviso: pérdida."
for stop in "Margen mínimo % text." "PVP objetivo text."; do
    xdotool key Tab
    wait_to_hear "$stop"
done
xdotool type --delay 150 99
wait_to_hear "notification Objetivo, PVP: 99.00, Margen: %10.71."

# Every result was spoken once, after the last key of the field, not once per key.
[ "$(spoken | grep -c "^notification")" -eq 6 ] ||
    fail "Orca spoke other notifications: $(spoken | grep "^notification" | paste -sd'|')"
kill -0 "$pid" || fail "the program stopped: $(cat "$out/program.stderr")"
echo "orca-check: passed; what Orca said is in $speech_log"
