#!/usr/bin/python3
"""Waits until a process listens to these events over the accessibility bus, as the
registry lists them ("Object:StateChanged:Focused"): a screen reader registers its
listeners as the last step of its start-up, then reads the focused window. Exits 0 once
it does, 1 as soon as the process is gone, 2 if it still does not after SECONDS.

Usage: wait_for_listener.py SECONDS PID EVENT...
"""

import sys
import time

from gi.repository import Gio, GLib


def call(bus, name, path, interface, method, args, reply):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, -1, None).unpack()


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address, = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                    None, "(s)")
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def events_of(bus, pid):
    """The events the process listens to; connections that left meanwhile are skipped."""
    registered, = call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                       "org.a11y.atspi.Registry", "GetRegisteredEvents", None, "(a(ss))")
    events = set()
    for name in {name for name, _ in registered}:
        try:
            owner, = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                          GLib.Variant("(s)", (name,)), "(u)")
        except GLib.Error:
            continue
        if owner == pid:
            events.update(event for owner_name, event in registered if owner_name == name)
    return events


def alive(pid):
    """Whether the process runs: one that ended stays a zombie until its parent waits."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def main(seconds, pid, wanted):
    bus = accessibility_bus()
    deadline = time.monotonic() + seconds
    while alive(pid):
        missing = wanted - events_of(bus, pid)
        if not missing:
            return 0
        if time.monotonic() > deadline:
            print(f"process {pid} does not listen to {', '.join(sorted(missing))}",
                  file=sys.stderr)
            return 2
        time.sleep(0.1)
    print(f"process {pid} ended", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(float(sys.argv[1]), int(sys.argv[2]), set(sys.argv[3:])))
