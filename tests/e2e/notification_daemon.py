#!/usr/bin/python3
"""A stand-in desktop notification server on the session bus: owns
org.freedesktop.Notifications and appends every notification it is asked to show to a file, one
JSON object a line ({"summary", "body", "icon"}). With --never-answer it records each
notification and never answers the call, as a hung server does.
Usage: notification_daemon.py RECORD_FILE [--never-answer].
Needs Debian's python3-gi, hence its own interpreter."""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""

record_path = sys.argv[1]
never_answer = "--never-answer" in sys.argv[2:]
unanswered = []  # held, so that no answer is ever sent for them
shown = 0


def on_call(connection, sender, path, interface, method, params, invocation):
    global shown
    if method == "Notify":
        app, replaces, icon, summary, body = params.unpack()[:5]
        with open(record_path, "a", encoding="utf-8") as f:
            f.write(json.dumps({"summary": summary, "body": body, "icon": icon},
                               ensure_ascii=False) + "\n")
        shown += 1
        if never_answer:
            unanswered.append(invocation)
        else:
            invocation.return_value(GLib.Variant("(u)", (shown,)))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stub", "test", "1", "1.2")))
    else:
        invocation.return_value(None)


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/freedesktop/Notifications", info, on_call, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                 Gio.BusNameOwnerFlags.NONE, on_bus, None, lambda *a: sys.exit(1))
GLib.MainLoop().run()
