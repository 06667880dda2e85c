"""The page command channel as a game portal page sees it: refusals, application commands and
requests that do not carry the invoke key."""

import re
import time

from harness import SANITIZED, E2ETest, game_page, main, wait_for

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

# Calls "greet" for `seconds` without awaiting, as fast as the page can: runs of calls a second
# long, with a moment between them for the answers to come in. Long names make the client read
# more slowly than the page posts (as short ones do on a busier machine). The page holds itself to
# `cap` unsettled calls, so that its own memory stays sane; with names of 32 KB that is some
# 300 MB, which a channel without a bound piles up in the client. It reports how every call
# settled, and whether in call order.
FLOOD_AWAITING_NOTHING = """
<script>
window.addEventListener('load', () => setTimeout(async () => {
  const invoke = window.__SHELL__.core.invoke;
  const pad = 'x'.repeat(%(pad)d);
  let made = 0, resolved = 0, rejected = 0, next = 0, disorder = 0, wrong = 0;
  const settle = (i) => { if (i !== next) disorder++; next = i + 1; };
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const tick = () => pause(0);
  report('flooding', true);
  await pause(1000);  // for the memory before
  const start = performance.now();
  while (performance.now() - start < %(seconds)d * 1000) {
    const run = performance.now();
    while (performance.now() - run < 1000 && made - resolved - rejected < %(cap)d) {
      const i = made++;
      invoke('greet', {name: pad + i}).then(
          (value) => { resolved++; if (value !== pad + i) wrong++; settle(i); },
          () => { rejected++; settle(i); });
    }
    await tick();
  }
  report('flooded', {made: made, unsettled: made - resolved - rejected});
  while (resolved + rejected < made) await tick();
  report('settled', {made: made, resolved: resolved, rejected: rejected, disorder: disorder,
                     wrong: wrong});
}, 3000));  // after the page-load handler and the report of the state
</script>
"""

# A request of 200 MB, then requests whose envelope is exactly the channel's limit in bytes of
# UTF-8 and one byte more, in characters of one to four bytes (the last two UTF-16 code units
# each). Each outcome says whether it was there at once: an answer from the client takes a round
# trip between processes, a refusal in the page is there two microtasks later.
SIZES = """
<script>
const LIMIT = 4 * 1024 * 1024;
async function outcome(promise) {
  const settled = promise.then((value) => ({value: value}), (error) => ({error: String(error)}));
  const later = Promise.resolve().then(() => 0).then(() => null);
  const first = await Promise.race([settled, later]);
  return Object.assign({atOnce: first !== null}, await settled);
}
window.addEventListener('load', () => setTimeout(async () => {
  const invoke = window.__SHELL__.core.invoke;
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  report('huge', 'calling');
  await pause(1000);  // for the memory before
  const huge = await outcome(invoke('greet', {name: 'x'.repeat(200 * 1024 * 1024)}));
  report('huge', huge);
  await pause(1000);  // for the memory during, before the requests of 4 MB
  const utf8 = (text) => new TextEncoder().encode(text).length;
  const room = LIMIT - utf8('{"key":"' + 'k'.repeat(20) + '","cmd":"greet","payload":{"name":""}}');
  const rows = {};
  for (const character of ['x', 'é', '双', '😀']) {
    const width = utf8(character);
    for (const [row, bytes] of [['at the limit', room], ['one byte over', room + 1]]) {
      const name = character.repeat(Math.floor(bytes / width)) + 'x'.repeat(bytes % width);
      const got = await outcome(invoke('greet', {name: name}));
      if ('value' in got) got.value = got.value === name ? 'the name' : 'another text';
      rows[character + ' ' + row] = got;
    }
  }
  report('limits', rows);
}, 3000));  // after the page-load handler and the report of the state
</script>
"""

TOO_LARGE = "the command request is larger than 4194304 bytes, the most the channel reads"


def ui_memory_mb(client):
    """VmRSS of the client's own process (its web and network processes are children)."""
    with open(f"/proc/{client.proc.pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:")) / 1024


def peak_memory_mb(client, until, timeout):
    """The highest VmRSS seen, twice a second, until `until()` holds."""
    peak = ui_memory_mb(client)
    deadline = time.monotonic() + timeout
    while not until():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout}s")
        time.sleep(0.5)
        peak = max(peak, ui_memory_mb(client))
    return peak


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

    def test_a_page_that_never_awaits_its_calls_does_not_swell_the_client(self):
        # A sanitized client reads several times slower: a shorter flood of fewer calls still
        # finds every call settled in order.
        seconds, cap = (15, 4000) if SANITIZED else (60, 10000)
        self.portal.pages["/game/play/"] = game_page(
            extra=FLOOD_AWAITING_NOTHING % {"seconds": seconds, "cap": cap, "pad": 32000})
        client, _ = self.start_and_wait_for_window()
        wait_for(lambda: self.portal.reports_of("flooding"), timeout=30, message="the flood")
        before = ui_memory_mb(client)
        peak = peak_memory_mb(client, lambda: self.portal.reports_of("settled"),
                              timeout=seconds + 90)
        flooded = self.portal.reports_of("flooded")[0]["data"]
        settled = self.portal.reports_of("settled")[0]["data"]
        # The page did flood: thousands of its calls were still waiting when it stopped.
        self.assertGreater(flooded["unsettled"], 2500, flooded)
        # AddressSanitizer keeps up to 256 MB of freed memory aside: the bound holds in a plain
        # build, where freed memory is used again.
        if not SANITIZED:
            self.assertLessEqual(peak - before, 150, (before, peak, settled))
        self.assertEqual(settled, {"made": settled["made"], "resolved": settled["made"],
                                   "rejected": 0, "disorder": 0, "wrong": 0})
        self.assertTrue(client.running())

    def test_requests_over_the_size_limit_are_refused_in_the_page(self):
        self.portal.pages["/game/play/"] = game_page(extra=SIZES)
        client, _ = self.start_and_wait_for_window()
        wait_for(lambda: self.portal.reports_of("huge"), timeout=30, message="the huge call")
        before = ui_memory_mb(client)
        peak = peak_memory_mb(client, lambda: len(self.portal.reports_of("huge")) == 2,
                              timeout=60)
        self.assertEqual(self.portal.reports_of("huge")[1]["data"],
                         {"atOnce": True, "error": TOO_LARGE})
        self.assertLess(peak - before, 10, (before, peak))
        limits = wait_for(lambda: self.portal.reports_of("limits"), timeout=60,
                          message="the requests at the limit")[0]["data"]
        self.assertEqual(limits, {
            f"{character} {row}": outcome
            for character in ("x", "é", "双", "😀")
            for row, outcome in (("at the limit", {"atOnce": False, "value": "the name"}),
                                 ("one byte over", {"atOnce": True, "error": TOO_LARGE}))})
        self.assertTrue(client.running())


if __name__ == "__main__":
    main()
