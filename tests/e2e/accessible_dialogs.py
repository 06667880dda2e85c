#!/usr/bin/python3
"""Prints, as JSON, the dialogs of one process as a screen reader sees them: their texts and their
buttons in order, with each button's place on the screen and whether it is focused or the
default. Usage: accessible_dialogs.py PID (in the desktop's environment: DISPLAY and the session
bus). Needs Debian's python3-gi and gir1.2-atspi-2.0, hence its own interpreter."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

DIALOG_ROLES = {"alert", "dialog"}


def collect(node, dialog):
    role = node.get_role_name()
    if role == "label" and node.get_name():
        dialog["texts"].append(node.get_name())
    elif role == "push button":
        states = node.get_state_set()
        box = node.get_extents(Atspi.CoordType.SCREEN)
        dialog["buttons"].append({
            "name": node.get_name(),
            "x": box.x, "y": box.y, "width": box.width, "height": box.height,
            "focused": states.contains(Atspi.StateType.FOCUSED),
            "default": states.contains(Atspi.StateType.IS_DEFAULT),
        })
    for i in range(node.get_child_count()):
        collect(node.get_child_at_index(i), dialog)


def dialogs_of(pid):
    desktop = Atspi.get_desktop(0)
    found = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window.get_role_name() not in DIALOG_ROLES:
                continue
            if not window.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            dialog = {"role": window.get_role_name(), "texts": [], "buttons": []}
            collect(window, dialog)
            found.append(dialog)
    return found


if __name__ == "__main__":
    print(json.dumps(dialogs_of(int(sys.argv[1])), ensure_ascii=False))
