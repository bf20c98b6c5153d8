# A screen-reader client (pyatspi) on tarnix's main window: the menu bar with its menus and
# every tool bar with its caption and buttons, as the accessibility bus shows them.
# Prints one JSON object; the test checks it.
import json
import sys
import time

import pyatspi

APP = sys.argv[1]


def wait_for(what, limit=20.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            got = what()
        except Exception:
            got = None
        if got:
            return got
        time.sleep(0.05)
    raise SystemExit("timed out")


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def describe(acc):
    return {"name": acc.name, "role": acc.getRoleName()}


app = wait_for(find_app)
bar = wait_for(lambda: pyatspi.findDescendant(app, lambda a: a.getRoleName() == "menu bar"))
toolbars = pyatspi.findAllDescendants(app, lambda a: a.getRoleName() == "tool bar")
out = {
    "bar": describe(bar),
    "menus": [describe(c) for c in bar],
    "toolbars": [dict(describe(t), items=[describe(c) for c in t]) for t in toolbars],
}
print(json.dumps(out))
