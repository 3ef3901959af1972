# shellcheck shell=bash
# Helpers for driving the built program on a real X server with xdotool, shared by the
# end-to-end test and the screenshot script. Source it from a bash script.

# Runs the calling script again inside a fresh Xvfb server unless it already is in one.
# Usage: run_in_xvfb "$0" "$@"
run_in_xvfb()
{
    if [ -z "${TARVELLO_IN_XVFB:-}" ]; then
        # xvfb-run stops its server without waiting for it: the display number just freed
        # can still have a server on its way out, which removes the socket of the next
        # one. The search for a free number starts at a random one instead.
        TARVELLO_IN_XVFB=1 exec xvfb-run -n "$((100 + RANDOM % 800))" -a \
            -s '-screen 0 1280x1024x24' "$@"
    fi
    # The program draws on this X server, whatever platform the caller's environment names.
    export QT_QPA_PLATFORM=xcb
}

# Takes the arguments of the scripts that drive the program, PROGRAM OUTPUT_DIR: sets
# $program, $out (emptied) and a scratch working directory $work; no program runs yet ($pid).
# Usage: set_up_run "$@"
set_up_run()
{
    program=$(realpath "$1")
    out=$(realpath -m "$2")
    rm -rf "$out"
    mkdir -p "$out"
    work=$(mktemp -d)
    pid=
}

# Exit trap of the scripts that source this file: stops the program they started (its
# process id in $pid, if any) and removes their scratch directory ($work).
stop_and_clean_up()
{
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "${work:?}"
}

# Polls a command every tenth of a second until it succeeds; fails after that many seconds.
# Usage: wait_until SECONDS COMMAND [ARGS...]
wait_until()
{
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Prints the id of the visible window with exactly this title, waiting up to 20 seconds.
find_window()
{
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# Captures a window ("root" for the whole screen) into a PNG, succeeding once two captures
# in a row are the same, so the picture is taken after the last change is painted. Uses
# $work/capture.png as scratch. Usage: wait_until SECONDS capture_settled WINDOW PNG
capture_settled()
{
    import -window "$1" -strip "$work/capture.png"
    if cmp -s "$work/capture.png" "$2"; then
        return 0
    fi
    cp "$work/capture.png" "$2"
    return 1
}

# Gives a window the keyboard focus: with no window manager nothing else would.
focus_window()
{
    xdotool windowfocus --sync "$1"
}

# Types keys into whichever widget has the focus, with real key events.
# Usage: type_keys TEXT [TEXT...], one text per field, with Tab between them.
type_keys()
{
    xdotool type --delay 20 -- "$1"
    shift
    local text
    for text in "$@"; do
        xdotool key Tab
        xdotool type --delay 20 -- "$text"
    done
}
