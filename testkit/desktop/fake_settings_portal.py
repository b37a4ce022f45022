#!/usr/bin/env python3
"""A stand-in for the desktop's settings portal on a test's own session bus:
answers org.freedesktop.appearance color-scheme with the number given as the
first argument (0 no preference, 1 dark, 2 light). Started by D-Bus
activation, so it is there before the program asks."""
import sys

from gi.repository import GLib

from fake_portal_base import serve_portal

SCHEME = int(sys.argv[1]) if len(sys.argv) > 1 else 1
INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


def on_call(connection, sender, path, interface, method, parameters, invocation):
    namespace, key = parameters.unpack()
    if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_dbus_error(
            "org.freedesktop.portal.Error.NotFound", "no such setting"
        )
        return
    value = GLib.Variant("u", SCHEME)
    if method == "Read":  # the older call wraps the value once more
        value = GLib.Variant("v", value)
    invocation.return_value(GLib.Variant("(v)", (value,)))


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 2)


serve_portal(INTERFACE, on_call, on_property)
