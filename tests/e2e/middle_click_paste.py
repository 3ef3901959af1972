#!/usr/bin/python3
"""A middle-click paste into the cost field updates the price, on a real X server.

Run by run_middle_click.sh once the program is up in an empty working directory. Types
100, 30, 21 and 0 with real key events, puts "7" in the PRIMARY selection with xclip and
clicks the middle button at the end of the cost field, as a user pastes on X11; reads the
cost and the price back over the accessibility bus, where the labels' texts are what the
screen shows. Prints the price before and after; exits non-zero with one line per failed
check.
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "a11y"))
from atspi_client import (Atspi, check, descendants, focus_x_window, report,  # noqa: E402
                          top_level, wait_for, xdotool)

TYPED = ["100", "30", "21", "0"]
PRICE_TYPED = "Precio: 172.86"
PASTED = "7"
COST_PASTED = "1007"
PRICE_PASTED = "Precio: 1,740.67"  # what typing 1007 shows

def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def price(window):
    """The price label's text, empty while there is none."""
    for node in descendants(window):
        if node.get_role() == Atspi.Role.LABEL and node.get_name().startswith("Precio: "):
            return node.get_name()
    return ""


def main():
    window = top_level("QOR - Tarvello")
    if not check(window, "no main window on the accessibility bus"):
        return report("middle-click")
    cost = next((node for node in descendants(window)
                 if node.get_role() == Atspi.Role.TEXT and node.get_name() == "Costo Unitario"),
                None)
    if not check(cost, "no cost field on the accessibility bus"):
        return report("middle-click")

    focus_x_window("QOR - Tarvello")
    xdotool("type", "--delay", "20", "--", TYPED[0])
    for text in TYPED[1:]:
        xdotool("key", "Tab")
        xdotool("type", "--delay", "20", "--", text)
    before = wait_for(lambda: price(window) == PRICE_TYPED and PRICE_TYPED) or price(window)
    print(f"middle-click: after typing {' / '.join(TYPED)}: {before!r}")
    check(before == PRICE_TYPED, f"typing should show {PRICE_TYPED!r}, shows {before!r}")

    # xclip owns the selection until it is stopped; the program asks it for the text.
    selection = subprocess.Popen(["xclip", "-quiet", "-selection", "primary", "-i"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
    selection.stdin.write(PASTED.encode())
    selection.stdin.close()
    try:
        held = wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "primary"],
                                               capture_output=True, text=True).stdout == PASTED,
                        5)
        check(held, "xclip did not take the PRIMARY selection")
        extents = cost.get_extents(Atspi.CoordType.SCREEN)
        xdotool("mousemove", "--sync", str(extents.x + extents.width - 3),
                str(extents.y + extents.height // 2))
        xdotool("click", "2")
        pasted = wait_for(lambda: text_of(cost) == COST_PASTED, 10)
        check(pasted, f"the cost field should read {COST_PASTED!r}, reads {text_of(cost)!r}")
        after = wait_for(lambda: price(window) == PRICE_PASTED and PRICE_PASTED, 10) \
            or price(window)
    finally:
        selection.terminate()
        selection.wait()
    print(f"middle-click: after pasting {PASTED!r} at the end of the cost: {after!r}")
    check(after == PRICE_PASTED,
          f"the price should follow the paste as typing {COST_PASTED} would "
          f"({PRICE_PASTED!r}), shows {after!r}")
    return report("middle-click")


if __name__ == "__main__":
    sys.exit(main())
