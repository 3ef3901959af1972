"""What the program's checks over the accessibility bus share: waiting for the bus, walking
the tree of accessible objects, real X input through xdotool, and failed checks collected
and reported one line each. The checks are separate processes, so one list of failures
each is enough.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def pump(seconds):
    """Lets the bus deliver events for that long."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(predicate, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = predicate()
        if found:
            return found
        pump(0.1)
    return None


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def report(prefix):
    """Prints each failed check on standard error; the exit status for the check."""
    for failure in failures:
        print(f"{prefix}: {failure}", file=sys.stderr)
    return 1 if failures else 0


def top_level(title):
    def find():
        desktop = Atspi.get_desktop(0)
        for application in children(desktop):
            for window in children(application):
                if window.get_name() == title:
                    return window
        return None

    return wait_for(find)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def focus_x_window(title):
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                             f"^{title}$"], check=True, capture_output=True, text=True)
    xdotool("windowfocus", "--sync", window.stdout.split()[0])
