#!/usr/bin/python3
"""Which control of a window has the keyboard focus, as a screen reader learns it: the AT-SPI object
(its bus name and path), its role and its name, on one line, for the shown window whose accessible
name is the one given; nothing when no control of it has the focus, status 2 when the accessibility
bus (scenario_lib.sh's scen_start_a11y) cannot be reached.

Usage: accessible_focus.py WINDOW_NAME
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

    def focused(ref, depth):
        obj = bus.node(ref)
        if bus.has(obj, atspi.STATE_FOCUSED):
            return f"{ref[0]}{ref[1]} {bus.role(obj)} {bus.name(obj)}"
        if depth < atspi.DEEPEST:
            for child in bus.children(obj):
                found = focused(child, depth + 1)
                if found:
                    return found
        return ""

    try:
        for app in bus.children(bus.node(atspi.ROOT)):
            for window in bus.children(bus.node(app)):
                obj = bus.node(window)
                if bus.name(obj) == wanted and bus.has(obj, atspi.STATE_SHOWING):
                    found = focused(window, 0)
                    if found:
                        print(found)
                        return 0
    except dbus.DBusException:
        # A window that went while it was read has no focus to tell.
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
