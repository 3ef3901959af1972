# shellcheck shell=bash
# A desktop session as a screen reader sees it, for scripts that check the program with
# AT-SPI: an X server, a session bus and at-spi2-core's accessibility bus. Source it from a
# bash script; it brings the helpers of x-session.sh along.
# shellcheck source=scripts/x-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

# Runs the calling script again inside a fresh Xvfb server and a fresh session bus unless
# it already is in them. Usage: run_in_a11y_session "$0" "$@"
run_in_a11y_session()
{
    run_in_xvfb dbus-run-session -- "$@"
    # Qt talks to the accessibility bus only when something asks it to, as a running
    # screen reader would; here nothing else does.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # The AT-SPI clients share tests/a11y/atspi_client.py; no bytecode lands in the sources.
    export PYTHONDONTWRITEBYTECODE=1
}

# Starts the accessibility bus on the session bus, waiting until it answers; the
# accessibility registry then starts on demand. Its process id goes in $bus_pid, for
# stop_accessibility_bus; its output in the file given.
# Usage: start_accessibility_bus LOG_FILE
start_accessibility_bus()
{
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1" 2>&1 &
    bus_pid=$!
    wait_until 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1
}

# The accessibility bus, then the program ($program) in the scratch directory ($work), its
# output in $out/bus.log, $out/program.stdout and $out/program.stderr; its process id goes
# in $pid.
start_program_on_accessibility_bus()
{
    start_accessibility_bus "$out/bus.log"
    (cd "$work" && exec "$program") >"$out/program.stdout" 2>"$out/program.stderr" &
    pid=$!
}

# Exit trap of the scripts that source this file: stops the program ($pid) and the
# accessibility bus ($bus_pid), and removes the scratch directory ($work).
stop_a11y_session()
{
    stop_and_clean_up
    if [ -n "${bus_pid:-}" ]; then
        kill "$bus_pid" 2>/dev/null || true
        wait "$bus_pid" 2>/dev/null || true
    fi
}
