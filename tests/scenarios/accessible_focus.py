#!/usr/bin/python3
"""Which control of a window has the keyboard focus, as a screen reader learns it: the AT-SPI object
(its bus name and path), its role and its name, on one line, for the shown window whose accessible
name is the one given; nothing when no control of it has the focus, status 2 when the accessibility
bus (scenario_lib.sh's scen_start_a11y) cannot be reached.

Usage: accessible_focus.py WINDOW_NAME
"""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
STATE_FOCUSED = 12  # bits of AT-SPI's state set
STATE_SHOWING = 25
DEEPEST = 16


def has(states, bit):
    return len(states) > bit // 32 and states[bit // 32] & (1 << (bit % 32)) != 0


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

    def focused(ref, depth):
        obj = node(ref)
        if has(obj.GetState(dbus_interface=ACCESSIBLE), STATE_FOCUSED):
            return f"{ref[0]}{ref[1]} {obj.GetRoleName(dbus_interface=ACCESSIBLE)} {name(obj)}"
        if depth < DEEPEST:
            for child in obj.GetChildren(dbus_interface=ACCESSIBLE):
                found = focused(child, depth + 1)
                if found:
                    return found
        return ""

    root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    try:
        for app in node(root).GetChildren(dbus_interface=ACCESSIBLE):
            for window in node(app).GetChildren(dbus_interface=ACCESSIBLE):
                obj = node(window)
                if name(obj) == wanted and has(obj.GetState(dbus_interface=ACCESSIBLE), STATE_SHOWING):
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
