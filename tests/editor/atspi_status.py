# What a screen reader reads in tarnix's status bar: the texts of its panels, in order, as one
# JSON list. Prints [] while the program has not joined the accessibility bus yet.
import json
import sys

import pyatspi


def status_texts():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != "tarnix":
            continue
        bar = pyatspi.findDescendant(app, lambda a: a.getRoleName() == "status bar")
        if bar is not None:
            return [child.name for child in bar if child.getRoleName() == "label"]
    return []


try:
    print(json.dumps(status_texts()))
except Exception as e:  # the program may be going away under us
    print(json.dumps([]))
    print(type(e).__name__, e, file=sys.stderr)
