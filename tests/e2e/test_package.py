"""The Debian package that `cpack -G DEB` makes in a build folder, and what `cmake --install`
puts in place: the stripped client, its desktop entry and icons, and the library packages it
needs declared."""

import os
import shutil
import subprocess
import tempfile
import unittest

BUILD_DIR = os.environ.get("QB_BUILD_DIR", "")

# Installed files, relative to the prefix.
FILES = {
    "bin/quellbrand",
    "share/applications/quellbrand.desktop",
    "share/icons/hicolor/32x32/apps/quellbrand.png",
    "share/icons/hicolor/128x128/apps/quellbrand.png",
    "share/icons/hicolor/256x256/apps/quellbrand.png",
    "share/icons/hicolor/scalable/apps/quellbrand.svg",
}
# Library packages the client links against directly.
LIBRARIES = ["libc6", "libglib2.0-0", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libdbusmenu-glib4",
             "libbrotli1", "libx11-6"]


def run(*argv, cwd=None):
    return subprocess.run(argv, cwd=cwd, check=True, capture_output=True, text=True).stdout


def files_under(root):
    return {os.path.relpath(os.path.join(d, f), root)
            for d, _, names in os.walk(root) for f in names}


class PackageTest(unittest.TestCase):
    def setUp(self):
        if not BUILD_DIR or not shutil.which("cpack") or not shutil.which("dpkg-shlibdeps"):
            self.skipTest("needs QB_BUILD_DIR, cpack and dpkg-shlibdeps (dpkg-dev)")
        self.scratch = tempfile.mkdtemp(prefix="qb-package-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def test_the_debian_package_holds_the_installed_client(self):
        out = os.path.join(self.scratch, "out")
        run("cpack", "-G", "DEB", "-B", out, "--config",
            os.path.join(BUILD_DIR, "CPackConfig.cmake"))
        arch = run("dpkg", "--print-architecture").strip()
        deb = os.path.join(out, f"quellbrand_1.2.2_{arch}.deb")
        self.assertTrue(os.path.exists(deb), os.listdir(out))

        fields = {name: run("dpkg-deb", "-f", deb, name).strip()
                  for name in ("Package", "Version", "Architecture", "Maintainer", "Section",
                               "Depends", "Description")}
        self.assertEqual(fields["Package"], "quellbrand")
        self.assertEqual(fields["Version"], "1.2.2")
        self.assertEqual(fields["Architecture"], arch)
        self.assertRegex(fields["Maintainer"], r"^\S.* <\S+@\S+>$")
        self.assertEqual(fields["Section"], "games")
        self.assertTrue(fields["Description"].startswith("desktop client for one browser game\n"))
        depends = [d.strip().split()[0] for d in fields["Depends"].split(",")]
        for library in LIBRARIES:
            self.assertIn(library, depends)

        root = os.path.join(self.scratch, "root")
        run("dpkg-deb", "-x", deb, root)
        self.assertEqual(files_under(os.path.join(root, "usr")), FILES)
        self.assertEqual(files_under(root), {os.path.join("usr", f) for f in FILES},
                         "nothing outside /usr")
        client = os.path.join(root, "usr", "bin", "quellbrand")
        self.assertTrue(os.access(client, os.X_OK))
        self.assertRegex(run("file", "-b", client), r"ELF .*, stripped")
        with open(os.path.join(root, "usr/share/applications/quellbrand.desktop")) as f:
            entry = f.read()
        self.assertIn("\nExec=quellbrand\n", entry)
        self.assertIn("\nIcon=quellbrand\n", entry)

        # cmake --install puts the same files in place.
        prefix = os.path.join(self.scratch, "prefix")
        run("cmake", "--install", BUILD_DIR, "--prefix", prefix)
        self.assertEqual(files_under(prefix), FILES)


if __name__ == "__main__":
    unittest.main(verbosity=2)
