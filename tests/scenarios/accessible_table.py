#!/usr/bin/python3
"""The texts a screen reader reads in a table of the programs on the desktop: the accessible name of
every cell of each shown table whose own accessible name is the one given, one per line, read over
AT-SPI (the accessibility bus that scenario_lib.sh's scen_start_a11y starts). Nothing when no such
table shows; status 2 when the accessibility bus cannot be reached.

Usage: accessible_table.py NAME
"""
import sys

import dbus

import atspi


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 1
    wanted = sys.argv[1]
    bus = atspi.connect()
    if bus is None:
        return 2

    def walk(ref, depth):
        obj = bus.node(ref)
        try:
            if bus.role(obj) == "table" and bus.name(obj) == wanted and bus.has(obj, atspi.STATE_SHOWING):
                for child in bus.children(obj):
                    cell = bus.node(child)
                    if bus.role(cell) in ("cell", "table cell"):
                        print(bus.name(cell))
                return
            if depth < atspi.DEEPEST:
                for child in bus.children(obj):
                    walk(child, depth + 1)
        except dbus.DBusException:
            # An object that went while it was read (a window closing) has nothing to say.
            return

    try:
        apps = bus.children(bus.node(atspi.ROOT))
    except dbus.DBusException:
        # The registry is not up yet (the bus has just started): the caller asks again.
        return 2
    for app in apps:
        walk(app, 0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
