"""The Debian package that `cpack -G DEB` makes in a build folder, and what `cmake --install`
puts in place: the stripped client among the games, its desktop entry, icons, manual page,
copyright file and changelog, and the packages it needs declared. Debian's checker passes it."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

BUILD_DIR = os.environ.get("QB_BUILD_DIR", "")

# Installed files, relative to the prefix.
FILES = {
    "games/quellbrand",
    "share/applications/quellbrand.desktop",
    "share/icons/hicolor/32x32/apps/quellbrand.png",
    "share/icons/hicolor/128x128/apps/quellbrand.png",
    "share/icons/hicolor/256x256/apps/quellbrand.png",
    "share/icons/hicolor/scalable/apps/quellbrand.svg",
    "share/man/man6/quellbrand.6.gz",
    "share/doc/quellbrand/copyright",
    "share/doc/quellbrand/changelog.gz",
}
# Packages the client needs: the libraries it links against directly, and xdg-open.
DEPENDS = ["libc6", "libglib2.0-0", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libdbusmenu-glib4",
           "libbrotli1", "libx11-6", "xdg-utils"]


def run(*argv, cwd=None):
    return subprocess.run(argv, cwd=cwd, check=True, capture_output=True, text=True).stdout


# What lintian may say: a permission description that the client carries word for word.
ACCEPTED_TAGS = {'I: spelling-error-in-binary "allows to" "allows one to" [usr/games/quellbrand]'}


def lintian_tags(deb):
    """Every tag lintian gives the package, informational ones included: "E: tag [detail]"."""
    result = subprocess.run(["lintian", "-I", "--tag-display-limit", "0", "--color", "never",
                             deb], capture_output=True, text=True)
    # 1 is lintian's answer to an error tag; anything above is lintian itself failing.
    if result.returncode > 1:
        raise RuntimeError(f"lintian failed: {result.stderr}")
    return [line.replace(" quellbrand: ", " ", 1) for line in result.stdout.splitlines()
            if line[:3] in ("E: ", "W: ", "I: ")]


def assert_desktop_entry(test, path, program):
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    test.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
    with open(path) as f:
        entry = f.read()
    test.assertIn(f"\nExec={program}\n", entry)
    test.assertIn("\nIcon=quellbrand\n", entry)


def section_names(binary):
    return set(re.findall(r"\] (\.\S+)", run("readelf", "-SW", binary)))


def files_under(root):
    return {os.path.relpath(os.path.join(d, f), root)
            for d, _, names in os.walk(root) for f in names}


class PackageTest(unittest.TestCase):
    def setUp(self):
        tools = ["cpack", "dpkg-shlibdeps", "lintian", "desktop-file-validate", "readelf"]
        if not BUILD_DIR or not all(map(shutil.which, tools)):
            self.skipTest("needs QB_BUILD_DIR, cpack, dpkg-shlibdeps (dpkg-dev), lintian,"
                          " desktop-file-validate (desktop-file-utils) and readelf")
        if os.environ.get("QB_SANITIZED", "OFF") == "ON":
            self.skipTest("a sanitized build is not one to package: the plain build's run checks it")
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
        for package in DEPENDS:
            self.assertIn(package, depends)
        for line in fields["Description"].splitlines():
            self.assertLess(len(line), 80, "the description fits a terminal")

        root = os.path.join(self.scratch, "root")
        run("dpkg-deb", "-x", deb, root)
        self.assertEqual(files_under(os.path.join(root, "usr")), FILES)
        self.assertEqual(files_under(root), {os.path.join("usr", f) for f in FILES},
                         "nothing outside /usr")
        client = os.path.join(root, "usr", "games", "quellbrand")
        self.assertTrue(os.access(client, os.X_OK))
        self.assertRegex(run("file", "-b", client), r"ELF .*, stripped")
        assert_desktop_entry(self, os.path.join(root, "usr/share/applications/quellbrand.desktop"),
                             "/usr/games/quellbrand")

        # Debian's checker finds nothing to report but that note, and no override hides one.
        self.assertEqual([t for t in lintian_tags(deb) if t not in ACCEPTED_TAGS], [])
        self.assertEqual(run("dpkg-deb", "-c", deb).count("lintian"), 0, "no overrides")

        # cmake --install puts the same files in place under its prefix, stripped on request.
        prefix = os.path.join(self.scratch, "prefix")
        run("cmake", "--install", BUILD_DIR, "--prefix", prefix, "--strip")
        self.assertEqual(files_under(prefix), FILES)
        assert_desktop_entry(self, os.path.join(prefix, "share/applications/quellbrand.desktop"),
                             os.path.join(prefix, "games", "quellbrand"))
        self.assertNotIn(".comment", section_names(os.path.join(prefix, "games", "quellbrand")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
