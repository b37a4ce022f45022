"""Loads a page in a WebKitGTK web view in a shown window and runs the jobs on standard input.

Each job is a JavaScript function body, awaited in the page. Prints one JSON object with the
engine version and the answers. The window is shown (run under xvfb-run) because a view that
is not shown gets no animation frames, and frames are what the bench measures.
"""

import json
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402


def main():
    page_uri = sys.argv[1]
    jobs = json.load(sys.stdin)
    answers = []
    view = WebKit2.WebView()
    window = Gtk.Window()
    window.set_default_size(1200, 800)
    window.add(view)
    window.show_all()
    loop = GLib.MainLoop()
    state = {"index": 0}

    def call_next():
        if state["index"] >= len(jobs):
            loop.quit()
            return
        view.call_async_javascript_function(
            jobs[state["index"]], -1, None, None, None, None, on_answer, None
        )

    def on_load(_view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            call_next()

    def on_answer(_view, result, _data):
        try:
            value = view.call_async_javascript_function_finish(result)
            answers.append(json.loads(value.to_json(0)))
        except GLib.Error as error:
            answers.append({"error": error.message})
        state["index"] += 1
        call_next()

    view.connect("load-changed", on_load)
    view.load_uri(page_uri)
    loop.run()
    version = "%d.%d.%d" % (
        WebKit2.get_major_version(),
        WebKit2.get_minor_version(),
        WebKit2.get_micro_version(),
    )
    json.dump({"webkit": version, "answers": answers}, sys.stdout)


main()
