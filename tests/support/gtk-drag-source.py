#!/usr/bin/python3
# A GTK 3 drag source for tests on an X server: a window that drags the files named on its
# command line as a URI list. It first prints each path as decoded back from the URI GLib made
# ("path " + path), then "action NAME" whenever the target's answer changes during the drag, and,
# when the drag ends, the action the target chose ("copy", "move", "link" or "ignore"). It stays
# up until it is ended.
#
#   gtk-drag-source.py [--actions copy,move,link] FILE...
import sys
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402

ACTIONS = {"copy": Gdk.DragAction.COPY, "move": Gdk.DragAction.MOVE, "link": Gdk.DragAction.LINK}

args = sys.argv[1:]
actions = Gdk.DragAction.COPY | Gdk.DragAction.LINK
files = []
i = 0
while i < len(args):
    if args[i] == "--actions" and i + 1 < len(args):
        actions = Gdk.DragAction(0)
        for name in args[i + 1].split(","):
            actions |= ACTIONS[name]
        i += 2
    else:
        files.append(args[i])
        i += 1

uris = [Gio.File.new_for_path(f).get_uri() for f in files]
for uri in uris:
    print("path " + urllib.parse.unquote(urllib.parse.urlparse(uri).path), flush=True)

window = Gtk.Window(title="gtk drag source")
window.set_default_size(200, 150)
window.move(0, 0)
box = Gtk.EventBox()
window.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)], actions)


def data_get(widget, context, selection, info, time):
    selection.set_uris(uris)


NAMES = {Gdk.DragAction.COPY: "copy", Gdk.DragAction.MOVE: "move", Gdk.DragAction.LINK: "link"}


def drag_begin(widget, context):
    context.connect("action-changed", lambda c, action: print("action " + NAMES.get(action, "ignore"), flush=True))


def drag_end(widget, context):
    print(NAMES.get(context.get_selected_action(), "ignore"), flush=True)


box.connect("drag-data-get", data_get)
box.connect("drag-begin", drag_begin)
box.connect("drag-end", drag_end)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
