"""The stand-in notification server (notification_daemon.py) on a test desktop's session bus,
and what it was asked to show."""

import json
import os
import subprocess

from harness import wait_for

DAEMON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notification_daemon.py")


class NotificationServer:
    def __init__(self, desktop, record_file, never_answer=False):
        self.desktop = desktop
        self.record_file = record_file
        argv = ["/usr/bin/python3", DAEMON, record_file]
        if never_answer:
            argv.append("--never-answer")
        self.proc = subprocess.Popen(argv, env=desktop.env, stdin=subprocess.DEVNULL,
                                     start_new_session=True)
        wait_for(self.owns_name, message="the stand-in notification server")

    def owns_name(self):
        r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                            "--object-path", "/org/freedesktop/DBus", "--method",
                            "org.freedesktop.DBus.NameHasOwner", "org.freedesktop.Notifications"],
                           env=self.desktop.env, capture_output=True, text=True)
        return "true" in r.stdout

    def shown(self):
        """Every notification it was asked to show: {"summary", "body", "icon"}."""
        try:
            with open(self.record_file, encoding="utf-8") as f:
                return [json.loads(line) for line in f]
        except FileNotFoundError:
            return []

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=5)
