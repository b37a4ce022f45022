"""What every stand-in desktop portal of the desktop tests shares: it owns the portal's
well-known name on the test's own session bus (where D-Bus activation started it), serves
the given interfaces on the portal's object path and runs until it loses the name."""
from gi.repository import Gio, GLib

PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"


def serve_portal(interface_xml, on_call, on_property):
    """Registers every interface of `interface_xml` with the two handlers (Gio's method-call
    and get-property callbacks) once the name is owned, and runs the main loop."""
    loop = GLib.MainLoop()

    def on_bus(connection, name):
        for info in Gio.DBusNodeInfo.new_for_xml(interface_xml).interfaces:
            connection.register_object(PORTAL_PATH, info, on_call, on_property, None)

    Gio.bus_own_name(
        Gio.BusType.SESSION,
        PORTAL_NAME,
        Gio.BusNameOwnerFlags.NONE,
        on_bus,
        None,
        lambda *_: loop.quit(),
    )
    loop.run()
