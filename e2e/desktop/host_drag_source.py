#!/usr/bin/python3
"""A small X drag source for the desktop tests: a window at the top left of
the screen whose whole area can be dragged, offering the URIs given as
arguments as text/uri-list. Prints "ready" once it is on screen and
"finished" after the drag has ended."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

uris = sys.argv[1:]

window = Gtk.Window(title="skvo-drag-source")
window.set_decorated(False)
window.set_default_size(200, 200)
window.move(0, 0)
area = Gtk.EventBox()
area.add(Gtk.Label(label="drag me"))
window.add(area)

area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
targets = Gtk.TargetList.new([])
targets.add_uri_targets(0)
area.drag_source_set_target_list(targets)


def on_data_get(_widget, _context, data, _info, _time):
    data.set_uris(uris)


def on_end(_widget, _context):
    print("finished", flush=True)
    GLib.timeout_add(200, Gtk.main_quit)


def on_map(_widget, _event):
    GLib.timeout_add(200, lambda: print("ready", flush=True) and False)


area.connect("drag-data-get", on_data_get)
area.connect("drag-end", on_end)
window.connect("map-event", on_map)
window.connect("destroy", Gtk.main_quit)
window.show_all()
GLib.timeout_add_seconds(60, Gtk.main_quit)
Gtk.main()
