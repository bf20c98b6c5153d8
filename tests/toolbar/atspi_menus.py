# An outside screen-reader client (pyatspi) on the demo: it finds the menu bar, reads roles,
# names, states and key bindings, opens File with its default action, reads the open menu,
# closes it with File's action, then asks an item of the closed menu for its name.
# Prints one JSON object; the test checks it.
import json
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_client import find_app, wait_for  # noqa: E402

APP = sys.argv[1]




def describe(acc):
    action = acc.queryAction() if "Action" in pyatspi.listInterfaces(acc) else None
    return {
        "name": acc.name,
        "role": acc.getRoleName(),
        "states": sorted(pyatspi.stateToString(s) for s in acc.getState().getStates()),
        "action": action.getName(0) if action and action.nActions else "",
        "keys": action.getKeyBinding(0) if action and action.nActions else "",
    }


app = wait_for(lambda: find_app(APP))
bar = wait_for(lambda: pyatspi.findDescendant(app, lambda a: a.getRoleName() == "menu bar"))
toolbar = pyatspi.findDescendant(app, lambda a: a.getRoleName() == "tool bar")
out = {"bar": describe(bar), "menus": [describe(c) for c in bar], "buttons": [describe(c) for c in toolbar]}

file_item = bar[0]
out["returned"] = bool(file_item.queryAction().doAction(0))
popup = wait_for(lambda: file_item.childCount == 1 and file_item[0].childCount > 0 and file_item[0])
out["popup"] = describe(popup)
out["items"] = [describe(c) for c in popup]
held = popup[0]
out["close"] = file_item.queryAction().getName(0)
file_item.queryAction().doAction(0)
wait_for(lambda: file_item.childCount == 0)
def ask(what):
    try:
        return what()
    except Exception as e:
        return "error: " + type(e).__name__


out["held"] = {
    "name": ask(lambda: held.name),
    "role": ask(lambda: held.getRoleName()),
    "states": ask(lambda: sorted(pyatspi.stateToString(s) for s in held.getState().getStates())),
    "index": ask(lambda: held.getIndexInParent()),
}
print(json.dumps(out))
