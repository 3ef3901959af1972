#!/usr/bin/python3
"""Waits until the window with this title is, over the accessibility bus, what a screen
reader starting now would read: active, showing, and holding a focused widget. The X
server can give a window the focus before the program's accessibility bridge has joined
the bus or marked the window active. Exits non-zero, saying what it saw, after 20 s.

Usage: wait_for_focus.py TITLE
"""

import sys

from atspi_client import Atspi, descendants, top_level, wait_for


def main(title):
    window = top_level(title)
    if not window:
        print(f"no window {title!r} on the accessibility bus", file=sys.stderr)
        return 1

    def ready():
        window.clear_cache()  # states read afresh: this client listens to no events
        states = window.get_state_set()
        if not (states.contains(Atspi.StateType.ACTIVE)
                and states.contains(Atspi.StateType.SHOWING)):
            return False
        return any(node.get_state_set().contains(Atspi.StateType.FOCUSED)
                   for node in descendants(window))

    if not wait_for(ready):
        print(f"the window {title!r} is not active with a focused widget", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
