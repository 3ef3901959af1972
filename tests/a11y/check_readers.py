#!/usr/bin/python3
"""What a screen reader gets from the running program, read over the accessibility bus.

Run by run_a11y.sh once the program is up in an empty working directory, on the X server
and session bus that script made. Keys are real X key events from xdotool, so the events
read here are the ones Orca would read. Exits non-zero with one line per failed check.
"""

import os
import sys

from atspi_client import (Atspi, GLib, check, descendants, focus_x_window, pump, report,
                          top_level, wait_for, xdotool)

PAUSE = 0.5  # how long typing must pause before the program speaks its results
SETTLE = PAUSE + 0.7  # by then a reader has had every event a key leads to

def has_state(node, state):
    return node.get_state_set().contains(state)


def spoken_text(node):
    """What a reader says for a stop: its name, or else its text."""
    name = node.get_name()
    if name:
        return name
    text = node.get_text_iface()
    return text.get_text(0, text.get_character_count()) if text else ""


def role_of(node):
    """The node's role, or None once it is gone (a closed dialog's widgets)."""
    try:
        return node.get_role()
    except GLib.Error:
        return None


def describe(node):
    return f"{node.get_role_name()} {node.get_name()!r}" if node else "nothing"


def focused(window):
    for node in descendants(window):
        if has_state(node, Atspi.StateType.FOCUSED):
            return node
    return None


def focused_on(window, name):
    """The focused object of the window if a reader says name for it. Qt leaves a table's
    cell marked focused after the focus left the table, so every focused object counts."""
    for node in descendants(window):
        if has_state(node, Atspi.StateType.FOCUSED) and spoken_text(node) == name:
            return node
    return None


class Events:
    """Records the events readers act on: focus, caret moves and notifications shown."""

    def __init__(self):
        self.seen = []
        self.listener = Atspi.EventListener.new(self.record)
        for kind in ("object:state-changed:focused", "object:text-caret-moved",
                     "object:state-changed:showing"):
            self.listener.register(kind)

    def record(self, event):
        self.seen.append((event.type, event.source, event.detail1))

    def clear(self):
        pump(0.2)
        self.seen.clear()

    def notifications(self):
        return [source.get_name() for kind, source, shown in self.seen
                if kind.startswith("object:state-changed:showing") and shown == 1
                and role_of(source) == Atspi.Role.NOTIFICATION]

    def first_about(self, node):
        for kind, source, detail in self.seen:
            if source == node:
                return kind, detail
        return None


def tab_walk(window, events, expected, where):
    """Presses Tab once per expected stop; each must take the focus, be announced by its
    focus event before anything else about it, and say what is expected."""
    for role, name in expected:
        events.clear()
        xdotool("key", "Tab")
        stop = wait_for(lambda: focused_on(window, name), 5)
        if not check(stop, f"{where}: Tab should reach {role} {name!r}, "
                           f"focus is on {describe(focused(window))}"):
            return
        check(stop.get_role_name() == role,
              f"{where}: {name!r} should read as {role}, not {stop.get_role_name()}")
        pump(0.2)
        first = events.first_about(stop)
        check(first == ("object:state-changed:focused", 1),
              f"{where}: the first event about {name!r} should be its focus, not {first}")


def type_and_listen(events, keys, expected=0):
    """Types into the focused field, waits for the notifications expected, however slow
    the machine, then for the program's pause to pass; returns the texts shown."""
    events.clear()
    xdotool("type", "--delay", "40", "--", keys)
    wait_for(lambda: len(events.notifications()) >= expected, 10)
    pump(SETTLE)
    return events.notifications()


FIELDS = [("text", "Costo Unitario"), ("text", "Comisión %"),
          ("text", "IVA (impuesto) %"), ("text", "Descuento %")]
BUTTON = ("push button", "Inflación")


def reader_window(title, name, missing):
    """The top-level window with this title as readers find it, checked to read as a window
    (a frame); None, with the failure `missing`, if it never appears."""
    window = top_level(title)
    if not check(window, missing):
        return None
    check(window.get_role() == Atspi.Role.FRAME,
          f"the {name} window should read as a window (frame), not {window.get_role_name()}")
    return window


def check_main_window(events):
    window = reader_window("QOR - Tarvello", "main", "no main window on the accessibility bus")
    if not window:
        return None
    containers = [describe(node) for node in descendants(window)
                  if node.get_role() == Atspi.Role.FRAME]
    check(not containers, f"readers take these for windows inside the window: {containers}")
    announcer = [node for node in descendants(window)
                 if node.get_role() == Atspi.Role.NOTIFICATION]
    check(len(announcer) == 1 and not has_state(announcer[0], Atspi.StateType.FOCUSABLE),
          "the main window should hold one notification, never a Tab stop")

    focus_x_window("QOR - Tarvello")
    start = wait_for(lambda: focused(window), 5)
    check(start and spoken_text(start) == "Costo Unitario",
          f"the window should open in the cost field, not {describe(start)}")
    # Before any result: the fields and the button, round to the cost field.
    tab_walk(window, events, FIELDS[1:] + [BUTTON] + FIELDS[:1], "at start")

    heard = type_and_listen(events, "80\t25\t10.5\t40", expected=1)
    # The discount's 4 already completes an update; only the latest, 40, is spoken.
    check(heard == ["Precio: 70.72, Pérdida: -16.00"],
          f"typing 80, 25, 10.5, 40 should speak the price and the loss once, spoke {heard}")
    check(type_and_listen(events, "\t") == [],
          "Tab recomputes the same results; nothing new should be spoken")

    results = [("label", "Descuento: %40.00"), ("label", "Pérdida: -16.00"),
               ("label", "Subtotal: 64.00"), ("label", "Margen de ganancia: %-25.0"),
               ("label", "Margen sobre costo: %-11.60"), ("label", "IVA: %10.50"),
               ("label", "Precio: 70.72")]
    # The Tab above went on to the button; from there the results, then round.
    tab_walk(window, events, results + FIELDS, "with results")

    # The focus is back in the discount field: an unreadable one says nothing.
    check(type_and_listen(events, ",") == [], "an unreadable discount should say nothing")
    xdotool("key", "BackSpace")
    pump(SETTLE)
    return window


def check_inflation_window(events):
    xdotool("key", "Tab", "space")  # from the discount field to the button, and press it
    window = reader_window("Calcular inflación", "inflation",
                           "the button should open an inflation window")
    if not window:
        return
    focus_x_window("Calcular inflación")
    heard = type_and_listen(events, "110\t100", expected=1)
    check(heard == ["Inflación: %10.00, Diferencia: +10.00"],
          f"110 and 100 should speak the change and the difference once, spoke {heard}")
    tab_walk(window, events, [("label", "Inflación: %10.00"), ("label", "Diferencia: +10.00"),
                              ("text", "Valor Actual")], "inflation")


def check_price_list_window(events):
    """Ctrl+O from the main window, the list's path into the file dialog; then what a reader
    hears of the list window: the summary once the list is read, and every Tab stop."""
    main_window = top_level("QOR - Tarvello")
    check(main_window.get_description()
          == "Control+O abre una lista de precios; Control+P, el precio de venta",
          f"the main window should tell readers its shortcuts, not {main_window.get_description()!r}")
    focus_x_window("QOR - Tarvello")
    events.clear()
    xdotool("key", "ctrl+o")
    focus_x_window("Abrir lista de precios")
    xdotool("type", "--delay", "20", "--", os.environ["TARVELLO_LIST_FIXTURE"])
    xdotool("key", "Return")
    window = reader_window("Lista de precios", "price-list",
                           "Ctrl+O should open the price-list window")
    if not window:
        return
    # The summary waits for the window to have the focus back from the dialog, which a
    # window manager gives it.
    focus_x_window("Lista de precios")
    wait_for(lambda: events.notifications(), 10)
    pump(SETTLE)
    heard = events.notifications()
    check(len(heard) == 1 and heard[0].startswith("productos.csv: ")
          and "con pérdida" in heard[0],
          f"the summary should be spoken once the list is read, spoke {heard}")
    tab_walk(window, events, [("push button", "Guardar como…"), ("push button", "Columnas…"),
                              ("text", "Comisión %"),
                              ("text", "IVA (impuesto) %"), ("text", "Descuento %"),
                              # Without a rounding, "Importe" and "Sentido" are off.
                              ("combo box", "Sin redondeo"), ("text", "Margen mínimo %"),
                              # Qt names a combo box by its current entry on Linux; its
                              # caption, "Mostrar:", is its label relation.
                              ("combo box", "Todas las filas"),
                              ("table", "Productos con precio"), ("list", "Filas sin precio"),
                              ("push button", "Abrir lista…")], "price list")


def check_sale_price_window(events):
    """Ctrl+P from the main window once its discount is 40 again (80, 25, 10.5 and 40 make
    70.72): the sale-price window speaks the picked price once it has the focus, and Tab
    walks its controls and then its lines."""
    focus_x_window("QOR - Tarvello")
    # From the Inflación button back to the discount, which the main window's check emptied.
    xdotool("key", "shift+Tab")
    check(type_and_listen(events, "40", expected=1) == ["Precio: 70.72, Pérdida: -16.00"],
          "the discount should be 40 again before Ctrl+P")
    events.clear()
    xdotool("key", "ctrl+p")
    window = reader_window("Precio de venta", "sale-price", "Ctrl+P should open the sale-price window")
    if not window:
        return
    containers = [describe(node) for node in descendants(window)
                  if node.get_role() == Atspi.Role.FRAME]
    check(not containers, f"readers take these for windows inside the window: {containers}")
    focus_x_window("Precio de venta")
    wait_for(lambda: events.notifications(), 10)
    pump(SETTLE)
    heard = events.notifications()
    check(heard == ["Por encima, PVP: 70.99 (elegido), Margen: %-24.52, Aviso: pérdida"],
          f"the picked price, its margin and its flag should be spoken once, spoke {heard}")
    start = wait_for(lambda: focused(window), 5)
    check(start and start.get_role_name() == "combo box",
          f"the window should open in the rounding choice, not {describe(start)}")
    tab_walk(window, events, [("combo box", "arriba"), ("text", "Margen mínimo %"),
                              ("text", "PVP objetivo"), ("label", "Precio actual: 70.72"),
                              ("label", "Por debajo, PVP: 69.99")], "sale price")


def main():
    events = Events()
    if check_main_window(events):
        check_inflation_window(events)
        check_price_list_window(events)
        check_sale_price_window(events)
    return report("a11y")


if __name__ == "__main__":
    sys.exit(main())
