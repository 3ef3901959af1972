#!/usr/bin/env bash
# Screenshots of the whole screen for checking by eye how the program looks where desktops
# differ: a dark GTK theme (Adwaita-dark through Qt's gtk3 platform theme) and a scale
# factor of 2 on a 1280 x 1024 screen, which leaves 640 x 512 for windows. For each look:
#   <look>-main.png       a loss-making update
#   <look>-long.png       a cost of 1e300, whose price is far wider than the screen
#   <look>-back.png       the cost back to 80: the window at its own size again
#   <look>-inflation.png  an inflation window after 110 typed with no previous price (its
#                         percentage on yellow), then 100
# Usage: scripts/look-screenshots.sh [PROGRAM] [OUTPUT_DIR]
#        (defaults build/src/app/tarvello and build/look-screenshots)
# Needs the packages of `scripts/install-deps.sh look`.
set -euo pipefail
self=$(realpath "$0")
root=$(dirname "$self")/..
program=$(realpath "${1:-$root/build/src/app/tarvello}")
out=$(realpath -m "${2:-$root/build/look-screenshots}")
# shellcheck source=SCRIPTDIR/x-session.sh
source "$root/scripts/x-session.sh"
run_in_xvfb "$self" "$program" "$out"

mkdir -p "$out"
work=$(mktemp -d)
pid=
trap stop_and_clean_up EXIT

# Usage: shoot LOOK [VARIABLE=VALUE...], the environment that makes the look.
shoot()
{
    local look=$1
    shift
    rm -f "$work/data.json"
    (cd "$work" && exec env "$@" "$program") >/dev/null 2>&1 &
    pid=$!
    local main
    main=$(find_window 'QOR - Tarvello')
    focus_window "$main"
    type_keys 80 25 10.5 40
    wait_until 10 grep -q '"descuento": 40.0' "$work/data.json"
    wait_until 10 capture_settled root "$out/$look-main.png"

    # Shift+Tab three times from the discount reaches the cost.
    xdotool key shift+Tab shift+Tab shift+Tab ctrl+a
    xdotool type --delay 20 -- 1e300
    wait_until 10 capture_settled root "$out/$look-long.png"
    xdotool key ctrl+a
    xdotool type --delay 20 -- 80
    wait_until 10 capture_settled root "$out/$look-back.png"

    # Tab from the cost walks the three percentages to the header button; Space presses it.
    xdotool key Tab Tab Tab Tab space
    local inflation
    inflation=$(find_window 'Calcular inflación')
    focus_window "$inflation"
    type_keys 110 100
    wait_until 10 capture_settled root "$out/$look-inflation.png"

    kill "$pid"
    wait "$pid" || true
    pid=
}

shoot dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
shoot scaled QT_SCALE_FACTOR=2
echo "wrote $out/{dark,scaled}-{main,long,back,inflation}.png"
