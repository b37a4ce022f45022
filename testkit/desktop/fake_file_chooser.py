#!/usr/bin/env python3
"""A stand-in for the desktop's file chooser portal on a test's own session bus. Every
SaveFile request is answered with the proposed name inside the folder given as the first
argument (a folder of the test, or one that does not exist); "-" cancels them. Every
OpenFile request is answered with the path written in the file given as the third argument,
read when the request comes, so a test can change its answer between requests; a missing or
empty file, or "-", cancels. Each request is also appended, as one JSON line, to the file
given as the second argument ("-": none), so the test sees what the program asked for.
Started by D-Bus activation."""
import json
import sys

from gi.repository import GLib

from fake_portal_base import PORTAL_PATH, serve_portal

FOLDER = sys.argv[1] if len(sys.argv) > 1 and sys.argv[1] != "-" else None
LOG = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] != "-" else None
OPEN_CHOICE = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] != "-" else None
INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup">
      <arg type="s" name="uri" direction="in"/>
      <arg type="as" name="proxies" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


def request_path(sender, token):
    escaped = sender[1:].replace(".", "_")
    return f"{PORTAL_PATH}/request/{escaped}/{token}"


def as_path(value):
    """A path sent as bytes with a closing zero (the portal's "ay"), as text; None if absent."""
    return None if value is None else bytes(value).rstrip(b"\0").decode("utf-8", "replace")


def open_choice():
    try:
        with open(OPEN_CHOICE, encoding="utf-8") as choice:
            return choice.read().strip() or None
    except (OSError, TypeError):
        return None


def on_call(connection, sender, path, interface, method, parameters, invocation):
    # GLib asks the portals for proxies once they are in use; nothing goes through one.
    if interface == "org.freedesktop.portal.ProxyResolver":
        invocation.return_value(GLib.Variant("(as)", (["direct://"],)))
        return
    _, title, options = parameters.unpack()
    handle = request_path(sender, options.get("handle_token", "t"))
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    if LOG:
        request = {
            "method": method,
            "title": title,
            "current_name": options.get("current_name"),
            "current_folder": as_path(options.get("current_folder")),
            "filters": [[name, [pattern for _, pattern in rules]] for name, rules in options.get("filters", [])],
        }
        with open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps(request) + "\n")
    chosen = None
    if method == "SaveFile" and FOLDER:
        chosen = GLib.build_filenamev([FOLDER, options.get("current_name", "export")])
    elif method == "OpenFile":
        chosen = open_choice()
    if chosen:
        response, results = 0, {"uris": GLib.Variant("as", [GLib.filename_to_uri(chosen)])}
    else:
        response, results = 1, {}

    def respond():
        connection.emit_signal(
            sender,
            handle,
            "org.freedesktop.portal.Request",
            "Response",
            GLib.Variant("(ua{sv})", (response, results)),
        )
        return False

    GLib.timeout_add(50, respond)


def on_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1 if interface.endswith("ProxyResolver") else 3)


serve_portal(INTERFACE, on_call, on_property)
