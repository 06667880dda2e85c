#!/usr/bin/env python3
"""Quellbrand against its peers, side by side in one run, on one page served from loopback.

Launch: from starting the program to the page's load event, which the page reports with a POST
that the server timestamps. Idle memory: PSS summed over every process of the program (its web
and network processes included), a few seconds after the load event, read while no other
WebKit or Chromium process runs on the machine, and its private part (pages no other process
maps), which does not move with what else runs. Channel throughput:
awaited window.__SHELL__.core.invoke("greet", ...) calls per second in Quellbrand against the
same loop over a bare script-message-with-reply echo. Each run gets its own Xvfb, window
manager and session bus. Prints medians and ratios; --json keeps every sample.

The game page carries the tool bar that Quellbrand hides at every page load. Idle memory is
also read on the same page without the bar, for Quellbrand and the bare window, and for the
bare window running Quellbrand's page-load scripts itself at the load's end: the control that
shows what the engine itself costs for the same work.

The Quellbrand binary must be built with QUELLBRAND_PORTAL_ORIGIN=http://127.0.0.1:<port>:
it always opens the portal's play page, which this script serves.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from harness import Desktop, send_page  # noqa: E402  (Xvfb + openbox + session bus)

PLAY_PATH = "/game/play/?id=595&unid=kewt"
WATCHER = os.path.join(HERE, "..", "tests", "e2e", "watcher_stub.py")

# A small game-like page: the element the client hides, some text, and the load report.
LAUNCH_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Game</title></head>
<body style="background:#203040;color:#fff;font-family:sans-serif">
<div id="full-tools" style="background:#c33;height:40px">tools</div>
<h1>游戏</h1><p>A page served from loopback.</p>
<script>
window.addEventListener('load', () => {
  fetch('/report', {method: 'POST', body: JSON.stringify({what: 'load', token: '%(token)s'})});
});
</script>
</body></html>
"""

# The same page without the tool bar.
NO_BAR_PAGE = LAUNCH_PAGE.replace(
    '<div id="full-tools" style="background:#c33;height:40px">tools</div>\n', "")
assert NO_BAR_PAGE != LAUNCH_PAGE

# Awaited calls in a loop, timed over a fixed span after a warm-up. The echo gets the same
# envelope text the core page interface sends, and its answer is parsed like the core's.
THROUGHPUT_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Channel</title></head><body>
<script>
const token = '%(token)s';
const seconds = %(seconds)s;
function caller() {
  if (window.__SHELL__)
    return () => window.__SHELL__.core.invoke('greet', {name: 'bench'});
  const echo = window.webkit.messageHandlers.echo;
  const envelope = JSON.stringify({key: 'rr91j[ruBqT1dNQ(KYv]', cmd: 'greet',
                                   payload: {name: 'bench'}});
  return () => echo.postMessage(envelope).then((answer) => JSON.parse(answer));
}
async function run() {
  const call = caller();
  for (let i = 0; i < 300; ++i) await call();
  let calls = 0;
  const start = performance.now();
  let now = start;
  while (now - start < seconds * 1000) {
    for (let i = 0; i < 100; ++i) await call();
    calls += 100;
    now = performance.now();
  }
  fetch('/report', {method: 'POST', body: JSON.stringify(
      {what: 'throughput', token: token, calls: calls, ms: now - start})});
}
window.addEventListener('load', () => { run().catch((e) => fetch('/report', {method: 'POST',
    body: JSON.stringify({what: 'error', token: token, error: String(e)})})); });
</script></body></html>
"""


class Server:
    """Serves the current page at the play address and collects timestamped reports."""

    def __init__(self, port):
        self.page = ""
        self.reports = []
        self.cond = threading.Condition()
        server = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                if not self.path.startswith("/game/play/"):
                    self.send_response(404)
                    self.end_headers()
                    return
                send_page(self, server.page)

            def do_POST(self):
                received = time.monotonic()
                data = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                self.send_response(204)
                self.end_headers()
                try:
                    report = json.loads(data)
                except ValueError:
                    return
                report["received"] = received
                with server.cond:
                    server.reports.append(report)
                    server.cond.notify_all()

        ThreadingHTTPServer.allow_reuse_address = True
        self.httpd = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def wait_report(self, token, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for r in self.reports:
                    if r.get("token") == token:
                        return r
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def environment_home(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            for item in f.read().split(b"\0"):
                if item.startswith(b"HOME="):
                    return item[5:].decode(errors="replace")
    except OSError:
        pass
    return None


def executable_folder(pid):
    try:
        return os.path.dirname(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return None


def processes_of(session, home=None, infrastructure=()):
    """The program's processes: its session (it was started as a session leader) and every
    descendant of it; with `home`, also the helpers it started from its own folder that went
    off on their own (Chromium's crash handlers), but not the desktop's services (`home` is the
    desktop's, `infrastructure` its own processes)."""
    stats = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                text = f.read()
        except OSError:
            continue
        fields = text[text.rindex(")") + 2:].split()
        stats[int(name)] = (int(fields[1]), int(fields[3]))  # ppid, session
    found = {pid for pid, (_, sid) in stats.items() if sid == session}
    found.add(session)
    if home:
        folders = {executable_folder(pid) for pid in found if pid in stats} - {None}
        found |= {pid for pid, (ppid, _) in stats.items()
                  if pid not in infrastructure and ppid not in infrastructure
                  and executable_folder(pid) in folders and environment_home(pid) == home}
    grew = True
    while grew:
        grew = False
        for pid, (ppid, _) in stats.items():
            if ppid in found and pid not in found:
                found.add(pid)
                grew = True
    return sorted(p for p in found if p in stats)


def memory_kib(pids, show=False):
    """(PSS, private) in KiB summed over the processes. PSS shares each shared page among every
    process on the machine that maps it, so it moves with what else runs; the private part
    (Private_Clean + Private_Dirty) does not."""
    pss = private = 0
    for pid in pids:
        if show:
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().split(b"\0")[0].decode(errors="replace")[:70]
            except OSError:
                command = "?"
        fields = {}
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    name, _, rest = line.partition(":")
                    if name in ("Pss", "Private_Clean", "Private_Dirty"):
                        fields[name] = int(rest.split()[0])
        except OSError:
            continue
        own = fields.get("Private_Clean", 0) + fields.get("Private_Dirty", 0)
        pss += fields.get("Pss", 0)
        private += own
        if show:
            print(f"    {pid:>7} PSS {fields.get('Pss', 0) / 1024:7.1f} MB, "
                  f"private {own / 1024:7.1f} MB {command}")
    return pss, private


# PSS splits a shared page among every process that maps it, so another browser engine running
# on the machine lowers the reading. Memory is read only while no process outside the measured
# program maps one of these.
ENGINE_FILES = ("libjavascriptcoregtk-4.1.so", "libwebkit2gtk-4.1.so", "/usr/lib/chromium/")


def foreign_engine_processes(own):
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) in own:
            continue
        try:
            with open(f"/proc/{name}/maps") as f:
                maps = f.read()
        except OSError:
            continue
        if any(engine in maps for engine in ENGINE_FILES):
            found.append(int(name))
    return found


def quiet_memory_kib(own_processes, show, wait=120):
    """(PSS, private) of the program once no other engine process is about, or None after
    `wait` s."""
    deadline = time.monotonic() + wait
    while True:
        pids = own_processes()
        foreign = foreign_engine_processes(set(pids))
        if not foreign:
            return memory_kib(pids, show)
        if time.monotonic() > deadline:
            print(f"    memory not read: other engine processes kept running: {foreign}",
                  file=sys.stderr)
            return None
        time.sleep(1)


def stop(proc, home=None, infrastructure=()):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = processes_of(proc.pid, home, infrastructure)
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        try:
            proc.wait(timeout=5)
            if not any(os.path.exists(f"/proc/{p}")
                       for p in processes_of(proc.pid, home, infrastructure)):
                return
        except subprocess.TimeoutExpired:
            pass
        time.sleep(0.5)


class Program:
    def __init__(self, name, argv_for_url, needs_profile=False, page=LAUNCH_PAGE):
        self.name = name
        self.argv_for_url = argv_for_url
        self.needs_profile = needs_profile
        self.page = page


def programs(args, url):
    found = []
    found.append(Program("Quellbrand", lambda _url, _p: [args.quellbrand]))
    found.append(Program("bare WebKitGTK window", lambda u, _p: [args.bare_window, u]))
    if os.path.exists(args.minibrowser):
        found.append(Program("MiniBrowser", lambda u, _p: [args.minibrowser, u]))
    else:
        print(f"MiniBrowser not found at {args.minibrowser}: left out", file=sys.stderr)
    if shutil.which(args.chromium):
        found.append(Program("Chromium --app", lambda u, profile: [
            args.chromium, f"--app={u}", "--no-sandbox", "--disable-gpu",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--password-store=basic",
            "--start-maximized", f"--user-data-dir={profile}"], needs_profile=True))
    else:
        print(f"{args.chromium} not found: left out", file=sys.stderr)
    return found


QB_NO_BAR = "Quellbrand, no bar"
BARE_NO_BAR = "bare window, no bar"
BARE_SCRIPTS = "bare window + load scripts"


def memory_controls(args):
    """Memory-only rows: the page without the bar, and the bare window doing what Quellbrand's
    page-load handler does at the end of the load."""
    return [
        Program(QB_NO_BAR, lambda _u, _p: [args.quellbrand], page=NO_BAR_PAGE),
        Program(BARE_NO_BAR, lambda u, _p: [args.bare_window, u], page=NO_BAR_PAGE),
        Program(BARE_SCRIPTS, lambda u, _p: [args.bare_window, "--page-load-scripts", u]),
    ]


def one_run(server, program, url, page, token, timeout, settle, show=False):
    """Starts the program in a fresh desktop; returns (launch seconds, report, (PSS, private)
    KiB or None)."""
    server.page = page
    with Desktop() as desktop:
        watcher = subprocess.Popen([sys.executable, WATCHER], env=desktop.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        profile = tempfile.mkdtemp(prefix="qb-bench-profile-")
        time.sleep(0.5)
        started = time.monotonic()
        proc = subprocess.Popen(program.argv_for_url(url, profile), env=desktop.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            report = server.wait_report(token, timeout)
            if report is None:
                raise RuntimeError(f"{program.name}: no report within {timeout}s")
            launch = report["received"] - started
            memory = None
            if settle is not None:
                time.sleep(settle)
                infrastructure = {p.pid for p in desktop.procs} | {watcher.pid}
                memory = quiet_memory_kib(
                    lambda: processes_of(proc.pid, desktop.home, infrastructure), show)
            return launch, report, memory
        finally:
            stop(proc, desktop.home, {p.pid for p in desktop.procs} | {watcher.pid})
            watcher.terminate()
            watcher.wait()
            shutil.rmtree(profile, ignore_errors=True)


def median(values):
    return statistics.median(values) if values else float("nan")


def spread(values, scale, digits):
    return f"{min(values) * scale:.{digits}f}–{max(values) * scale:.{digits}f}" if values else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    build = os.path.join(HERE, "..", "build-bench")
    parser.add_argument("--quellbrand", default=os.path.join(build, "quellbrand"))
    parser.add_argument("--bare-window", default=os.path.join(build, "bench", "bare_window"))
    parser.add_argument("--bare-echo", default=os.path.join(build, "bench", "bare_echo"))
    parser.add_argument("--minibrowser",
                        default="/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--port", type=int, default=18446,
                        help="the loopback port Quellbrand's portal origin names")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--launch-runs", type=int, default=20,
                        help="further launches of Quellbrand and the bare window, taking turns, "
                             "with no memory reading: a single launch varies by up to a tenth")
    parser.add_argument("--settle", type=float, default=5.0,
                        help="seconds after the load event before memory is read")
    parser.add_argument("--throughput-seconds", type=float, default=3.0)
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--json", help="write every sample to this file")
    parser.add_argument("--verbose", action="store_true", help="show PSS process by process")
    args = parser.parse_args()
    # Stopped from outside, it still ends every program and desktop it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    url = f"http://127.0.0.1:{args.port}{PLAY_PATH}"
    server = Server(args.port)
    peers = programs(args, url)
    controls = memory_controls(args)
    launch = {p.name: [] for p in peers + controls}
    pss = {p.name: [] for p in peers + controls}
    private = {p.name: [] for p in peers + controls}
    rates = {"Quellbrand": [], "bare echo": []}
    echo = Program("bare echo", lambda u, _p: [args.bare_echo, u])
    counter = 0
    try:
        for run in range(args.runs):
            # Interleaved, so that a slow spell of the machine touches every program alike.
            for program in peers + controls:
                counter += 1
                token = f"t{counter}"
                seconds, _, kib = one_run(server, program, url, program.page % {"token": token},
                                          token, args.timeout, args.settle, args.verbose)
                launch[program.name].append(seconds)
                if kib is not None:
                    pss[program.name].append(kib[0])
                    private[program.name].append(kib[1])
                memory = (f"{kib[0] / 1024:.1f} MB, private {kib[1] / 1024:.1f} MB"
                          if kib is not None else "not read")
                print(f"run {run + 1}: {program.name}: launch {seconds * 1000:.0f} ms, "
                      f"PSS {memory}", flush=True)
            for name, program in (("Quellbrand", peers[0]), ("bare echo", echo)):
                counter += 1
                token = f"t{counter}"
                page = THROUGHPUT_PAGE % {"token": token, "seconds": args.throughput_seconds}
                _, report, _ = one_run(server, program, url, page, token,
                                       args.timeout + args.throughput_seconds, None)
                if report.get("what") != "throughput":
                    raise RuntimeError(f"{name}: the page failed: {report}")
                rate = report["calls"] / (report["ms"] / 1000.0)
                rates[name].append(rate)
                print(f"run {run + 1}: {name}: {rate:.0f} calls/s", flush=True)
        bare_window = next(p for p in peers if p.name == "bare WebKitGTK window")
        for run in range(args.launch_runs):
            for program in (peers[0], bare_window):
                counter += 1
                token = f"t{counter}"
                seconds, _, _ = one_run(server, program, url, LAUNCH_PAGE % {"token": token},
                                        token, args.timeout, None)
                launch[program.name].append(seconds)
                print(f"launch {run + 1}: {program.name}: {seconds * 1000:.0f} ms", flush=True)
    finally:
        server.close()

    q = "Quellbrand"
    print("\nMedians over", args.runs, "runs; launch of Quellbrand and the bare window over",
          args.runs + args.launch_runs)
    print(f"{'program':<24}{'launch → load (ms)':>20}{'(range)':>13}{'PSS (MB)':>10}"
          f"{'(range)':>14}{'private (MB)':>14}{'(range)':>14}")
    for p in peers:
        print(f"{p.name:<24}{median(launch[p.name]) * 1000:>20.0f}"
              f"{spread(launch[p.name], 1000, 0):>13}{median(pss[p.name]) / 1024:>10.1f}"
              f"{spread(pss[p.name], 1 / 1024, 1):>14}{median(private[p.name]) / 1024:>14.1f}"
              f"{spread(private[p.name], 1 / 1024, 1):>14}")
    bare = "bare WebKitGTK window"
    print(f"\nlaunch: Quellbrand / bare window = {median(launch[q]) / median(launch[bare]):.3f}"
          " (target ≤ 1.03)")
    if "Chromium --app" in launch:
        print(f"launch: Quellbrand / Chromium = "
              f"{median(launch[q]) / median(launch['Chromium --app']):.3f} (target ≤ 0.95)")
    if "MiniBrowser" in launch:
        print(f"launch: Quellbrand / MiniBrowser = "
              f"{median(launch[q]) / median(launch['MiniBrowser']):.3f}")
    def over(name, floor):
        return (f"{(median(pss[name]) - median(pss[floor])) / 1024:+.1f} MB PSS, "
                f"{(median(private[name]) - median(private[floor])) / 1024:+.1f} MB private")

    print(f"\n{'idle memory, medians':<28}{'PSS (MB)':>10}{'(range)':>14}{'private (MB)':>14}"
          f"{'(range)':>14}")
    for name in controls:
        print(f"{name.name:<28}{median(pss[name.name]) / 1024:>10.1f}"
              f"{spread(pss[name.name], 1 / 1024, 1):>14}{median(private[name.name]) / 1024:>14.1f}"
              f"{spread(private[name.name], 1 / 1024, 1):>14}")
    print(f"idle memory over the bare window, game page (with the tool bar): {over(q, bare)}"
          " (target ≤ +5 MB PSS, ≤ +3 MB private)")
    print(f"idle memory over the bare window, page without the tool bar: "
          f"{over(QB_NO_BAR, BARE_NO_BAR)}")
    print(f"engine's own cost of the load scripts (bare window running them - bare window): "
          f"{over(BARE_SCRIPTS, bare)}")
    print(f"channel: Quellbrand {median(rates[q]):.0f} calls/s ({spread(rates[q], 1, 0)}), "
          f"bare echo {median(rates['bare echo']):.0f} calls/s "
          f"({spread(rates['bare echo'], 1, 0)}), ratio "
          f"{median(rates[q]) / median(rates['bare echo']):.3f} (target ≥ 0.9)")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"launch_s": launch, "pss_kib": pss, "private_kib": private,
                       "calls_per_s": rates}, f, indent=1)


if __name__ == "__main__":
    main()
