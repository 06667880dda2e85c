"""The page command channel as a game portal page sees it: refusals, application commands and
requests that do not carry the invoke key."""

import re
import time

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

# Hooks a page can set before it calls the channel, each with a way to undo it. Every hook hands
# `look` whatever it is given; afterwards every short text seen is tried as the invoke key.
STEAL = """
<script>
const seen = new Set();
function look(value) {
  try {
    if (typeof value === 'string') { seen.add(value); return; }
    if (value && typeof value === 'object')
      for (const name of Object.getOwnPropertyNames(value)) {
        const d = Object.getOwnPropertyDescriptor(value, name);
        if (d && typeof d.value === 'string') seen.add(d.value);
      }
  } catch (e) {}
}
function accessor(target, name, kind) {
  return () => {
    Object.defineProperty(target, name, {configurable: true,
        [kind]: function (v) { look(this); look(v); }});
    return () => delete target[name];
  };
}
function wrap(target, name) {
  return () => {
    const original = target[name];
    target[name] = function (...args) {
      look(this);
      args.forEach(look);
      return Reflect.apply(original, this, args);
    };
    return () => { target[name] = original; };
  };
}
const tricks = {
  'toJSON getter on Object.prototype': accessor(Object.prototype, 'toJSON', 'get'),
  'payload setter on Object.prototype': accessor(Object.prototype, 'payload', 'set'),
  'key setter on Object.prototype': accessor(Object.prototype, 'key', 'set'),
  'cmd setter on Object.prototype': accessor(Object.prototype, 'cmd', 'set'),
  'bytes setter on Object.prototype': accessor(Object.prototype, 'bytes', 'set'),
  'toJSON getter on Array.prototype': accessor(Array.prototype, 'toJSON', 'get'),
  'toJSON getter on String.prototype': accessor(String.prototype, 'toJSON', 'get'),
  'JSON.stringify replaced': wrap(JSON, 'stringify'),
  'String replaced': wrap(window, 'String'),
  'Promise then replaced': wrap(Promise.prototype, 'then'),
  'Function apply replaced': wrap(Function.prototype, 'apply'),
  'Function call replaced': wrap(Function.prototype, 'call'),
  'String concat replaced': wrap(String.prototype, 'concat'),
  'btoa replaced': wrap(window, 'btoa'),
};
window.addEventListener('load', async () => {
  const invoke = window.__SHELL__.core.invoke;
  const answered = {};
  for (const [name, set] of Object.entries(tricks)) {
    const undo = set();
    try {
      answered[name] = await Promise.all([invoke('greet', {name: name}),
          invoke('greet', new Uint8Array([1])).catch(() => 'bytes')]);
    } catch (e) { answered[name] = String(e); }
    undo();
  }
  // Every short text the hooks saw, tried as the key: an answer means it was the key.
  const handler = window.webkit.messageHandlers.shellIpc;
  const tried = [...seen].filter((text) => text.length > 0 && text.length <= 64);
  const worked = await Promise.all(tried.map((key) => Promise.race([
      handler.postMessage(JSON.stringify({key: key, cmd: 'greet', payload: {name: 'stolen'}}))
          .then(() => key, () => key),
      new Promise((resolve) => setTimeout(() => resolve(null), 1000))])));
  report('steal', {answered: answered, tried: tried.length,
                   keys: worked.filter((key) => key !== null)});
});
</script>
"""

# A flood of requests without the key, then a report once they are all posted.
FLOOD = """
<script>
window.addEventListener('load', () => {
  const handler = window.webkit.messageHandlers.shellIpc;
  for (let i = 0; i < %d; i++) handler.postMessage('{"cmd":"greet","payload":{}}');
  report('flooded', true);
});
</script>
"""

# Requests of odd sizes and texts, and how each one settled.
ODD = """
<script>
function outcome(promise) {
  return Promise.race([promise.then((v) => ({ok: v}), (e) => ({error: String(e)})),
      new Promise((resolve) => setTimeout(() => resolve('pending'), 8000))]);
}
window.addEventListener('load', async () => {
  const invoke = window.__SHELL__.core.invoke;
  const big = 'x'.repeat(5 * 1024 * 1024);
  const handler = window.webkit.messageHandlers.shellIpc;
  report('odd', {
    surrogate: await outcome(invoke('greet', {name: 'x\\ud800y'})),
    megabyte: await outcome(invoke('greet', {name: 'y'.repeat(1024 * 1024)}).then((v) => v.length)),
    oversized: await outcome(invoke('greet', {name: big})),
    oversizedWithoutKey: await outcome(handler.postMessage(
        '{"key":"FORGED","cmd":"greet","payload":{"name":"' + big + '"}}')),
    after: await outcome(invoke('greet', {name: 'after'})),
  });
});
</script>
"""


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

    def test_hooks_a_page_sets_never_see_the_invoke_key(self):
        self.portal.pages["/game/play/"] = game_page(extra=STEAL)
        client, _ = self.start_and_wait_for_window()
        stolen = wait_for(lambda: self.portal.reports_of("steal"), timeout=60,
                          message="the page's report")[0]["data"]
        # No text any hook saw opens the channel, and the channel works under every hook.
        self.assertGreater(stolen["tried"], 0)
        self.assertEqual(stolen["keys"], [])
        for name, answers in stolen["answered"].items():
            self.assertEqual(answers, [name, "bytes"], name)
        self.assertTrue(client.running())

    def test_a_flood_without_the_key_is_reported_in_a_few_lines(self):
        count = 30000
        self.portal.pages["/game/play/"] = game_page(extra=FLOOD % count)
        client, _ = self.start_and_wait_for_window()
        started = time.monotonic()
        wait_for(lambda: self.portal.reports_of("flooded"), timeout=60, message="the flood")

        def dropped():
            lines = [line for line in client.stderr().splitlines() if "dropped" in line]
            one_by_one = lines.count(DROP_LINE)
            counted = sum(int(m.group(1)) for m in
                          (re.match(r"Quellbrand: dropped (\d+) more command requests? ", line)
                           for line in lines) if m)
            return one_by_one + counted == count and lines
        lines = wait_for(dropped, timeout=60, message="every drop accounted for")
        seconds = time.monotonic() - started
        self.assertEqual(lines[:5], [DROP_LINE] * 5)
        self.assertLessEqual(len(lines), 5 + seconds + 2, lines)
        self.assertTrue(client.running())

    def test_oversized_requests_are_refused_unread_and_lone_surrogates_read(self):
        self.portal.pages["/game/play/"] = game_page(extra=ODD)
        client, _ = self.start_and_wait_for_window()
        odd = wait_for(lambda: self.portal.reports_of("odd"), timeout=90,
                       message="the page's report")[0]["data"]
        self.assertEqual(odd["surrogate"], {"ok": "x\ufffdy"})
        self.assertEqual(odd["megabyte"], {"ok": 1024 * 1024})
        self.assertEqual(odd["oversized"], {
            "error": "the command request is larger than 4194304 bytes, the most the channel reads"})
        self.assertEqual(odd["oversizedWithoutKey"], "pending")
        self.assertEqual(odd["after"], {"ok": "after"})
        self.assertTrue(client.running())


if __name__ == "__main__":
    main()
