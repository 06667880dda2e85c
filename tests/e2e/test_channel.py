"""The page command channel as a game portal page sees it: refusals, application commands and
requests that do not carry the invoke key."""

from harness import E2ETest, game_page, main, wait_for

# Calls the channel the way a page does and reports every outcome; then posts two envelopes of
# its own to the message handler, one with a forged key and one with none, and reports whether
# their promises settled within a second.
CALLS = """
<script>
async function outcome(promise) {
  try { return {ok: true, value: await promise}; }
  catch (e) { return {ok: false, value: (e instanceof Error) ? 'Error: ' + e.message : e}; }
}
window.addEventListener('load', async () => {
  const invoke = window.__SHELL__.core.invoke;
  const results = {};
  for (const [name, cmd, payload] of [
      ['title', 'plugin:window|title', undefined],
      ['execute', 'plugin:shell|execute', {program: 'sh'}],
      ['nope', 'nope', {}],
      ['plug', 'plug', undefined],
      ['plugin', 'plugin', undefined],
      ['greet', 'greet', {name: '双线 "一区"'}],
      ['greet_bytes', 'greet', new Uint8Array([1, 2, 3])],
      ['greet_buffer', 'greet', new Uint8Array([1, 2, 3]).buffer],
      ['greet_none', 'greet', undefined]]) {
    results[name] = await outcome(invoke(cmd, payload));
  }
  report('invoke', results);

  const handler = window.webkit.messageHandlers.shellIpc;
  const forged = [
      JSON.stringify({key: 'FORGED-KEY-0123456789', cmd: 'nope', payload: {}}),
      JSON.stringify({cmd: 'nope', payload: {}})];
  const settled = await Promise.all(forged.map((text) => Promise.race([
      handler.postMessage(text).then(() => 'resolved', () => 'rejected'),
      new Promise((resolve) => setTimeout(() => resolve('pending'), 1000))])));
  report('forged', settled);
});
</script>
"""

DROP_LINE = "Quellbrand: dropped a command request that did not carry the invoke key"


class ChannelTest(E2ETest):
    def test_a_portal_page_is_refused_plugin_commands_and_reaches_the_handler(self):
        self.portal.pages["/game/play/"] = game_page(extra=CALLS)
        client, _ = self.start_and_wait_for_window()
        results = wait_for(lambda: self.portal.reports_of("invoke"), timeout=30,
                           message="the page's invoke report")[0]["data"]
        self.assertEqual(results["title"],
                         {"ok": False, "value": "Command plugin:window|title not allowed by ACL"})
        self.assertEqual(results["execute"],
                         {"ok": False, "value": "Command plugin:shell|execute not allowed by ACL"})
        # Application commands are not tested against the capability; "plug" and "plugin" are
        # too short to name a plug-in.
        for name in ("nope", "plug", "plugin"):
            self.assertEqual(results[name], {"ok": False, "value": f"Command {name} not found"})
        # "greet" is handed to the command handler from any page that holds the key; raw bytes
        # reach it as bytes.
        self.assertEqual(results["greet"], {"ok": True, "value": '双线 "一区"'})
        bytes_error = ("invalid args `name` for command `greet`: command greet expected a value "
                       "for key name but the IPC call used a bytes payload")
        self.assertEqual(results["greet_bytes"], {"ok": False, "value": bytes_error})
        self.assertEqual(results["greet_buffer"], {"ok": False, "value": bytes_error})
        self.assertEqual(results["greet_none"], {
            "ok": False,
            "value": "invalid args `name` for command `greet`: command greet missing required key name"})

    def test_requests_without_the_invoke_key_are_dropped_unanswered(self):
        self.portal.pages["/game/play/"] = game_page(extra=CALLS)
        client, _ = self.start_and_wait_for_window()
        forged = wait_for(lambda: self.portal.reports_of("forged"), timeout=30,
                          message="the page's forged-request report")[0]["data"]
        self.assertEqual(forged, ["pending", "pending"])
        stderr = client.stderr()
        drops = [line for line in stderr.splitlines() if "invoke key" in line]
        self.assertEqual(drops, [DROP_LINE, DROP_LINE], stderr)
        self.assertNotIn("FORGED-KEY", stderr)


if __name__ == "__main__":
    main()
