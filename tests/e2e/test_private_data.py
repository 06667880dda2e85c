"""The game's web data (cookies, local storage, cache) is the player's alone: its folders let no
other user in, whatever the umask the client was started with."""

import json
import os
import stat

from harness import BUILD_DIR, START_PATH, E2ETest, main, wait_for


def identifier():
    with open(os.path.join(BUILD_DIR, "config", "quellbrand.json"), encoding="utf-8") as f:
        return json.load(f)["identifier"]


class PrivateDataTest(E2ETest):
    def web_data_folders(self):
        env = self.desktop.env
        return {"data": os.path.join(env["XDG_DATA_HOME"], identifier()),
                "cache": os.path.join(env["XDG_CACHE_HOME"], identifier())}

    def start_with_umask_022(self):
        old = os.umask(0o022)  # inherited by the client
        try:
            client, _ = self.start_and_wait_for_window()
        finally:
            os.umask(old)
        wait_for(lambda: self.portal.requested(START_PATH), message="the play page request")
        return client

    def assert_private(self, folder):
        mode = stat.S_IMODE(os.stat(folder).st_mode)
        self.assertEqual(mode & 0o077, 0, f"{folder} is {mode:o}")
        self.assertEqual(mode & 0o700, 0o700, f"{folder} is {mode:o}")

    def test_the_web_data_folders_let_no_other_user_in(self):
        def open_to_all(folders):
            for folder in folders.values():
                os.makedirs(folder)
                os.chmod(folder, 0o755)

        def cache_is_a_file(folders):
            os.makedirs(os.path.dirname(folders["cache"]), exist_ok=True)
            with open(folders["cache"], "w"):
                pass

        # (case, what was there before, the folder that cannot be made private)
        cases = [
            ("a first start", lambda folders: None, None),
            ("folders left open to all", open_to_all, None),
            ("a cache folder that cannot be made", cache_is_a_file, "cache"),
        ]
        for name, prepare, failing in cases:
            with self.subTest(name), self.on_desktop("openbox"):
                folders = self.web_data_folders()
                prepare(folders)
                client = self.start_with_umask_022()
                # The engine has made its files in the data folder by then.
                wait_for(lambda: os.path.exists(os.path.join(folders["data"], "cookies.sqlite")),
                         message="the cookie store")
                for kind, folder in folders.items():
                    if kind != failing:
                        self.assert_private(folder)
                # A folder that cannot be made private is reported, and the game goes on.
                self.assertTrue(client.running())
                if failing:
                    self.assertIn(f"the web data is not private: the folder {folders[failing]} "
                                  "could not be created: ", client.stderr())
                else:
                    self.assertNotIn("not private", client.stderr())


if __name__ == "__main__":
    main()
