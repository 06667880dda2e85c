"""The dialogs of one process as a screen reader sees them: their texts and their buttons in
order, with each button's place on the screen and whether it is focused or the default.

Tests call `read_dialogs(pid, env)`. The reading itself is done over AT-SPI by this file run as a
script with Debian's own interpreter, which has the GObject bindings (python3-gi,
gir1.2-atspi-2.0); the process must run with its accessibility bridge on (NO_AT_BRIDGE=0)."""

import json
import subprocess
import sys

SYSTEM_PYTHON = "/usr/bin/python3"
DIALOG_ROLES = {"alert", "dialog"}


def read_dialogs(pid, env):
    r = subprocess.run([SYSTEM_PYTHON, __file__, str(pid)], env=env, capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        raise AssertionError(f"reading the dialogs over AT-SPI failed: {r.stderr}")
    return json.loads(r.stdout)


def _collect(atspi, node, dialog):
    role = node.get_role_name()
    if role == "label" and node.get_name():
        dialog["texts"].append(node.get_name())
    elif role == "push button":
        states = node.get_state_set()
        box = node.get_extents(atspi.CoordType.SCREEN)
        dialog["buttons"].append({
            "name": node.get_name(),
            "x": box.x, "y": box.y, "width": box.width, "height": box.height,
            "focused": states.contains(atspi.StateType.FOCUSED),
            "default": states.contains(atspi.StateType.IS_DEFAULT),
        })
    for i in range(node.get_child_count()):
        _collect(atspi, node.get_child_at_index(i), dialog)


def _dialogs_of(pid):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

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
            _collect(Atspi, window, dialog)
            found.append(dialog)
    return found


if __name__ == "__main__":
    print(json.dumps(_dialogs_of(int(sys.argv[1])), ensure_ascii=False))
