#!/usr/bin/python3
"""Writes what the X server shows of one window, as PNG, to standard output:
the pixels as painted on the display, which the web view's own snapshot does
not give under Xvfb. Usage: capture_window.py <X window id>"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11  # noqa: E402

display = GdkX11.X11Display.get_default()
window = GdkX11.X11Window.foreign_new_for_display(display, int(sys.argv[1]))
pixbuf = Gdk.pixbuf_get_from_window(window, 0, 0, window.get_width(), window.get_height())
if pixbuf is None:
    sys.exit("capture_window: the window could not be read")
ok, data = pixbuf.save_to_bufferv("png", [], [])
sys.stdout.buffer.write(data)
