"""The demo portal that `build.sh run` serves when no portal is given: the client built for it
goes from the lobby to the game server's page and names the server in its title."""

import contextlib
import os
import subprocess
import sys
import urllib.parse

from harness import BINARY, PORTAL_ORIGIN, Desktop, E2ETest, main

DEMO = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                    "demo", "portal.py")


class DemoTest(E2ETest):
    def setUp(self):
        # The demo portal stands in for the stub portal, on the port the client was built for.
        if not BINARY:
            self.skipTest("QB_BINARY is not set")
        self._stack = contextlib.ExitStack()
        self.addCleanup(self._stack.close)
        port = urllib.parse.urlsplit(PORTAL_ORIGIN).port
        portal = subprocess.Popen([sys.executable, DEMO, "--port", str(port)],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True,
                                  start_new_session=True)
        self._stack.callback(lambda: (portal.terminate(), portal.wait(timeout=5),
                                      portal.stdout.close()))
        self.assertEqual(portal.stdout.readline().strip(), "ready", "the demo portal listens")
        self.desktop = self._stack.enter_context(Desktop())

    def test_the_client_reaches_the_demo_server_and_names_it(self):
        client = self.start_client()
        window = self.desktop.wait_window("^双线8服 - Quellbrand - ", timeout=30)
        self.assertTrue(self.desktop.title(window).startswith("双线8服 - Quellbrand - 珀墨游戏"))
        self.keep_screenshot("demo-portal")
        self.assertTrue(client.running(), client.stderr())


if __name__ == "__main__":
    main()
