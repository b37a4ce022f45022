"""Runs regular expressions in the system's JavaScriptCore and tells which it compiled.

Reads a JSON list of [source, flags] from standard input and prints a JSON list of
[compiled for 8-bit input, compiled for 16-bit input]. JavaScriptCore reports the machine
code it generates on standard error when JSC_dumpRegExpDisassembly=1 is set (regexpJit.mjs
sets it); a pattern it refuses runs in its interpreter and reports nothing.
"""

import json
import os
import sys

import gi

gi.require_version("JavaScriptCore", "4.1")
from gi.repository import JavaScriptCore  # noqa: E402

MARK = "\n@@skvo-pattern@@\n"


def main():
    patterns = json.load(sys.stdin)
    context = JavaScriptCore.Context()
    for source, flags in patterns:
        os.write(2, MARK.encode())
        # Latin-1 text and text with a CJK character: the engine compiles each width apart.
        code = "var r = new RegExp(%s, %s); r.exec('a\\n- b'); r.lastIndex = 0; r.exec('a\\u4e2d\\n- b');" % (
            json.dumps(source),
            json.dumps(flags),
        )
        context.evaluate(code, -1)
    os.write(2, MARK.encode())


main()
