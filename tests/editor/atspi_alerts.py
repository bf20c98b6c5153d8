# What a screen reader reads in tarnix's message boxes: the texts of every alert's labels, one
# JSON list. Prints [] while no box is up or the program has not joined the bus yet.
import json
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_client import find_app  # noqa: E402


def alert_texts():
    app = find_app("tarnix")
    if not app:
        return []
    texts = []
    for window in app:
        if window is None or window.getRoleName() not in ("alert", "dialog"):
            continue
        labels = pyatspi.findAllDescendants(window, lambda a: a.getRoleName() == "label")
        texts += [label.name for label in labels if label.name]
    return texts


try:
    print(json.dumps(alert_texts()))
except Exception as e:  # the box or the program may be going away under us
    print(json.dumps([]))
    print(type(e).__name__, e, file=sys.stderr)
