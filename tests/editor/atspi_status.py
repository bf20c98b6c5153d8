# What a screen reader reads in tarnix's status bar: the texts of its panels, in order, as one
# JSON list. Prints [] while the program has not joined the accessibility bus yet.
import json
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_client import find_app  # noqa: E402


def status_texts():
    app = find_app("tarnix")
    bar = app and pyatspi.findDescendant(app, lambda a: a.getRoleName() == "status bar")
    if not bar:
        return []
    return [child.name for child in bar if child.getRoleName() == "label"]


try:
    print(json.dumps(status_texts()))
except Exception as e:  # the program may be going away under us
    print(json.dumps([]))
    print(type(e).__name__, e, file=sys.stderr)
