# A screen-reader client (pyatspi) on tarnix's main window: the menu bar with its menus and
# every tool bar with its caption and buttons, as the accessibility bus shows them.
# Prints one JSON object; the test checks it.
import json
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_client import find_app, wait_for  # noqa: E402

APP = sys.argv[1]




def describe(acc):
    return {"name": acc.name, "role": acc.getRoleName()}


app = wait_for(lambda: find_app(APP))
bar = wait_for(lambda: pyatspi.findDescendant(app, lambda a: a.getRoleName() == "menu bar"))
toolbars = pyatspi.findAllDescendants(app, lambda a: a.getRoleName() == "tool bar")
out = {
    "bar": describe(bar),
    "menus": [describe(c) for c in bar],
    "toolbars": [dict(describe(t), items=[describe(c) for c in t]) for t in toolbars],
}
print(json.dumps(out))
