"""`bash build.sh run` refuses, before it installs, builds or starts anything, what it cannot
run: a game portal that is not an origin, and a session without an X display.

The script runs from a scratch copy with the programs it would call (package tools, cmake, the
demo portal's python3) replaced by stubs that only record that they were called."""

import os
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "build.sh")
STUBS = {
    "dpkg-query": 'printf "install ok installed"',
    "apt-get": "",
    "cmake": "",
    "python3": "",
}
EXPECTED_FORM = "expected http(s)://HOST[:PORT]"


class BuildScriptRunTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qb-build-script-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        shutil.copy(SCRIPT, self.scratch)
        self.stubs = os.path.join(self.scratch, "stubs")
        self.calls = os.path.join(self.scratch, "calls")
        os.mkdir(self.stubs)
        for name, body in STUBS.items():
            path = os.path.join(self.stubs, name)
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\necho "{name} $*" >> "{self.calls}"\n{body}\n')
            os.chmod(path, 0o755)

    def run_script(self, *args, display=":99"):
        env = {"PATH": f"{self.stubs}:/usr/bin:/bin", "HOME": self.scratch}
        if display is not None:
            env["DISPLAY"] = display
        return subprocess.run(["bash", os.path.join(self.scratch, "build.sh"), "run", *args],
                              env=env, capture_output=True, text=True, timeout=10)

    def called(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().splitlines()

    def assert_refused(self, result, *words):
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, "")
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        for word in words:
            self.assertIn(word, lines[0])
        self.assertEqual(self.called(), [], "nothing installed, built or started")

    def test_a_portal_that_is_not_an_origin_is_refused(self):
        for portal in ["play.example.com", "https://play.example.com/", "https://play.example.com/x",
                       "https://play.example.com?id=1", "ftp://play.example.com", "https://",
                       "https://play example.com", "https://-play.example.com",
                       "https://play.example.com:0", "https://play.example.com:65536",
                       "https://user@play.example.com"]:
            with self.subTest(portal=portal):
                self.assert_refused(self.run_script(portal), f"'{portal}'", EXPECTED_FORM)

    def test_an_origin_goes_on_to_the_build(self):
        for portal in ["https://play.example.com", "http://127.0.0.1:18480", "http://[::1]:8080",
                       "http://localhost"]:
            with self.subTest(portal=portal):
                os.path.exists(self.calls) and os.remove(self.calls)
                result = self.run_script(portal)
                self.assertIn(f"-DQUELLBRAND_PORTAL_ORIGIN={portal}", "\n".join(self.called()),
                              result.stderr)

    def test_no_display_is_refused_with_or_without_a_portal(self):
        for args in [(), ("https://play.example.com",)]:
            for display in [None, ""]:
                with self.subTest(args=args, display=display):
                    self.assert_refused(self.run_script(*args, display=display), "X display")


if __name__ == "__main__":
    unittest.main(verbosity=2)
