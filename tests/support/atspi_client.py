# What the tests' pyatspi clients share: waiting for an answer and finding a program on the bus.
import time

import pyatspi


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


def find_app(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None
