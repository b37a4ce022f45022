"""Loads a bench page in a WebKitGTK web view and runs the jobs given on standard input.

Usage: webkitDriver.py PAGE_URI [--shown]

Each job is {"call": <JavaScript function body>, "fresh": <bool>}, or the body alone; a
fresh job loads the page anew first, so its first call meets a cold engine. Prints one JSON
object with the engine version, the answers and the web process's resident memory (MiB)
after each answer; a call that fails ends the run with {"error": ...} as its answer. Needs a display (run it under xvfb-run) and the WebKit2 4.1
GObject bindings. The view sits in an offscreen window unless --shown is given: a bench
that measures animation frames needs a shown window, as a view not shown gets none.
"""

import json
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402


def web_process_mib():
    """The resident memory of this driver's web processes, in MiB (0 where /proc is not read)."""
    total = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/status" % entry) as status:
                fields = dict(line.split(":", 1) for line in status if ":" in line)
        except OSError:
            continue
        if int(fields.get("PPid", "0")) != os.getpid():
            continue
        if not fields.get("Name", "").strip().startswith("WebKitWebProces"):
            continue
        total += int(fields.get("VmRSS", "0 kB").split()[0])
    return total / 1024


def main():
    page_uri = sys.argv[1]
    shown = "--shown" in sys.argv[2:]
    jobs = [job if isinstance(job, dict) else {"call": job} for job in json.load(sys.stdin)]
    answers = []
    memory = []

    settings = WebKit2.Settings()
    settings.set_allow_file_access_from_file_urls(True)
    # As the program draws its page: without the GPU compositor (SKVO_COMPOSITING=1 keeps it).
    if os.environ.get("SKVO_COMPOSITING") != "1":
        settings.set_hardware_acceleration_policy(WebKit2.HardwareAccelerationPolicy.NEVER)
    view = WebKit2.WebView.new_with_settings(settings)
    if shown:
        window = Gtk.Window()
        window.set_default_size(1200, 800)
    else:
        window = Gtk.OffscreenWindow()
    window.add(view)
    window.show_all()
    loop = GLib.MainLoop()
    state = {"index": 0}

    def fail(message):
        answers.append({"error": message})
        loop.quit()

    def run_next():
        if state["index"] >= len(jobs):
            loop.quit()
            return
        job = jobs[state["index"]]
        if job.get("fresh") or state["index"] == 0:
            view.load_uri(page_uri)
        else:
            call(job)

    def call(job):
        view.call_async_javascript_function(
            job["call"], -1, None, None, None, None, on_answer, None
        )

    def on_load(_view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            call(jobs[state["index"]])

    def on_answer(_view, result, _data):
        try:
            value = view.call_async_javascript_function_finish(result)
        except GLib.Error as error:
            fail(error.message)
            return
        answers.append(json.loads(value.to_json(0)))
        memory.append(web_process_mib())
        state["index"] += 1
        run_next()

    view.connect("load-changed", on_load)
    GLib.idle_add(run_next)
    loop.run()
    version = "%d.%d.%d" % (
        WebKit2.get_major_version(),
        WebKit2.get_minor_version(),
        WebKit2.get_micro_version(),
    )
    json.dump({"webkit": version, "answers": answers, "memory": memory}, sys.stdout)


main()
