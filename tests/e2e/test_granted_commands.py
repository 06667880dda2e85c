"""Every command the page capability grants, called from the client's own start page: the ones
that answer "not found" are exactly those the README lists under what the client does not do.

Each command is called with a raw-bytes payload, which every served command refuses as an
argument error before it acts, so the calls change nothing on the desktop."""

import os
import re

from harness import E2ETest, game_page, main
from inspector import PageInspector, free_port

HERE = os.path.dirname(os.path.abspath(__file__))
GRANTED = os.path.join(HERE, "..", "data", "granted_commands.txt")
README = os.path.join(HERE, "..", "..", "README.md")
START_PAGE = "shell://localhost/index.html"
HOTKEY_PLUGIN = "global-shortcut"

CALL_ALL = """(async () => {
  const answers = {};
  for (const key of %s) {
    try { await window.__SHELL__.core.invoke(key, new Uint8Array([0])); answers[key] = null; }
    catch (e) { answers[key] = String(e); }
  }
  return answers;
})()"""


def granted_keys():
    with open(GRANTED, encoding="utf-8") as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith("#")]


def readme_not_served():
    """The plug-ins and the commands that the README says are not served."""
    with open(README, encoding="utf-8") as f:
        section = f.read().split("## What it does not do", 1)[1].split("\n## ", 1)[0]
    bullet = next(b for b in section.split("\n- ") if "plugin … not found" in b)
    names = re.findall(r"`([^`]+)`", bullet)
    return {n for n in names if "|" not in n}, {n for n in names if "|" in n}


class GrantedCommandsTest(E2ETest):
    def test_the_commands_not_served_are_the_ones_the_readme_lists(self):
        self.portal.pages["/game/play/"] = game_page(extra=f"""<script>
window.addEventListener('load', () => setTimeout(() => {{ location.href = '{START_PAGE}'; }}, 300));
</script>""")
        port = free_port()
        self.start_client(env={"WEBKIT_INSPECTOR_HTTP_SERVER": f"127.0.0.1:{port}"})
        page = PageInspector(port, START_PAGE, timeout=30)
        self.addCleanup(page.close)
        keys = granted_keys()
        answers = page.settle(CALL_ALL % repr(keys), timeout=30)["ok"]
        self.assertEqual(sorted(answers), sorted(keys))

        missing_plugins, missing_commands = set(), set()
        for key, answer in answers.items():
            plugin, command = key[len("plugin:"):].split("|")
            self.assertNotIn("not allowed by ACL", answer or "", key)
            if answer == f"plugin {plugin} not found":
                missing_plugins.add(plugin)
            elif answer == f"Command {command} not found":
                missing_commands.add(f"{plugin}|{command}")
        # The hot-key plug-in is registered by the first game page, which this run never shows.
        self.assertIn(HOTKEY_PLUGIN, missing_plugins)
        missing_plugins.discard(HOTKEY_PLUGIN)
        self.assertEqual(readme_not_served(), (missing_plugins, missing_commands))


if __name__ == "__main__":
    main()
