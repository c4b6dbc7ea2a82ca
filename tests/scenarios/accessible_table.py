#!/usr/bin/python3
"""The texts a screen reader reads in a table of the programs on the desktop: the accessible name of
every cell of each shown table whose own accessible name is the one given, one per line, read over
AT-SPI (the accessibility bus that scenario_lib.sh's scen_start_a11y starts). Nothing when no such
table shows; status 2 when the accessibility bus cannot be reached.

Usage: accessible_table.py NAME
"""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
STATE_SHOWING = 25  # the bit of AT-SPI's state set: shown on the screen
DEEPEST = 16  # the widget tree of a window is far shallower; a cycle cannot hang the walk


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 1
    wanted = sys.argv[1]
    try:
        session = dbus.SessionBus()
        address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
        bus = dbus.bus.BusConnection(address)
    except dbus.DBusException as e:
        print(f"no accessibility bus: {e}", file=sys.stderr)
        return 2

    def node(ref):
        return bus.get_object(ref[0], ref[1], introspect=False)

    def name(obj):
        return str(obj.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))

    def showing(obj):
        states = obj.GetState(dbus_interface=ACCESSIBLE)
        bit = STATE_SHOWING
        return len(states) > bit // 32 and states[bit // 32] & (1 << (bit % 32)) != 0

    def walk(ref, depth):
        obj = node(ref)
        try:
            role = str(obj.GetRoleName(dbus_interface=ACCESSIBLE))
            if role == "table" and name(obj) == wanted and showing(obj):
                for child in obj.GetChildren(dbus_interface=ACCESSIBLE):
                    cell = node(child)
                    if str(cell.GetRoleName(dbus_interface=ACCESSIBLE)) in ("cell", "table cell"):
                        print(name(cell))
                return
            if depth < DEEPEST:
                for child in obj.GetChildren(dbus_interface=ACCESSIBLE):
                    walk(child, depth + 1)
        except dbus.DBusException:
            # An object that went while it was read (a window closing) has nothing to say.
            return

    root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    try:
        apps = node(root).GetChildren(dbus_interface=ACCESSIBLE)
    except dbus.DBusException:
        # The registry is not up yet (the bus has just started): the caller asks again.
        return 2
    for app in apps:
        walk(app, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
