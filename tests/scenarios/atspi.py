"""The accessibility bus as the scenario scripts read it (AT-SPI, what screen readers listen to): the
connection found through the session bus that scenario_lib.sh's scen_start_a11y starts, an object by
its reference, its name and role, and the bits of its state set."""
import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
ROOT = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
STATE_FOCUSED = 12  # bits of AT-SPI's state set
STATE_SHOWING = 25  # shown on the screen
DEEPEST = 16  # the widget tree of a window is far shallower; a cycle cannot hang a walk


class Bus:
    """The accessibility bus; connecting raises dbus.DBusException when it cannot be reached."""

    def __init__(self):
        session = dbus.SessionBus()
        address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
        self.bus = dbus.bus.BusConnection(address)

    def node(self, ref):
        return self.bus.get_object(ref[0], ref[1], introspect=False)

    @staticmethod
    def name(obj):
        return str(obj.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))

    @staticmethod
    def role(obj):
        return str(obj.GetRoleName(dbus_interface=ACCESSIBLE))

    @staticmethod
    def children(obj):
        return obj.GetChildren(dbus_interface=ACCESSIBLE)

    @staticmethod
    def has(obj, bit):
        states = obj.GetState(dbus_interface=ACCESSIBLE)
        return len(states) > bit // 32 and states[bit // 32] & (1 << (bit % 32)) != 0


def connect():
    """The bus, or None after saying why on standard error."""
    import sys

    try:
        return Bus()
    except dbus.DBusException as e:
        print(f"no accessibility bus: {e}", file=sys.stderr)
        return None
