#!/usr/bin/env python3
"""Drives headless Chromium over its DevTools pipe (no extra Python packages): open a page, read
its console, wait for a line, take a screenshot, reload. Real time, not the browser's virtual
clock: a page compiling WebAssembly in the background would otherwise be judged idle.

    browser.py URL OUT-DIR STEP...

The page is loaded before the first step that needs it (after any inject: and size: steps).
Steps, run in order (a failing step ends the run with status 1 and the page's console printed):
    wait:TEXT[@SECONDS]   wait until a console line holds TEXT (default 120 s)
    shot:NAME             write OUT-DIR/NAME.png
    reload                reload the page (the same browser profile, so its storage stays)
    goto:URL              load another address
    absent:TEXT           fail when a console line so far holds TEXT
    sleep:SECONDS         let the page run
    inject:JS             run JS in every page loaded from now on, before its own scripts
    size:WxH[@SCALE]      give the page another size and pixel ratio
    eval:JS               evaluate JS in the page and write its value to the console log
    touch:FILE            play the touches of a --script timeline (FILE) as a finger on the page would:
                          DevTools touch events, paced by the page's own frame count, the first
                          event now, positions turned from the game's pixels into the page's
Every console line is written to OUT-DIR/console.log as it arrives."""
import base64
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time


class Browser:
    def __init__(self, profile, width, height, scale):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise RuntimeError("no chromium on PATH")
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        args = [chromium, "--headless", "--remote-debugging-pipe", "--disable-gpu", "--use-gl=swiftshader",
                "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required", "--no-first-run",
                "--disable-extensions", "--mute-audio", f"--user-data-dir={profile}", f"--window-size={width},{height}",
                "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def plumb():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=plumb, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.out = os.fdopen(to_browser_w, "wb", buffering=0)
        self.inp = os.fdopen(from_browser_r, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 0
        self.console = []
        self.listeners = []
        self.session = None
        self.mark = 0
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Runtime.enable", "Page.enable", "Log.enable"):
            self.call(domain)
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=False)

    def send(self, method, params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if self.session and not method.startswith(("Target.", "Browser.")):
            message["sessionId"] = self.session
        self.out.write(json.dumps(message).encode() + b"\0")
        return self.next_id

    def read(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                return None
            ready, _, _ = select.select([self.inp], [], [], max(0.0, min(0.5, deadline - time.monotonic())))
            if ready:
                chunk = self.inp.read(1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        message = json.loads(message)
        self.handle(message)
        return message

    def handle(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            parts = [str(a.get("value", a.get("description", ""))) for a in params.get("args", [])]
            self.note(f"{params.get('type', 'log')}: {' '.join(parts)}")
        elif method == "Log.entryAdded":
            # The browser's own words about the page: WebGL's complaints, failed loads.
            entry = params.get("entry", {})
            self.note(f"browser {entry.get('level', '')}: {entry.get('text', '')}")
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "")
            self.note(f"uncaught: {text}")

    def note(self, line):
        self.console.append(line)
        for listener in self.listeners:
            listener(line)

    def call(self, method, timeout=60, **params):
        wanted = self.send(method, params)
        deadline = time.monotonic() + timeout
        while True:
            message = self.read(deadline)
            if message is None:
                raise RuntimeError(f"{method}: no answer in {timeout} s")
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def wait_for(self, text, timeout):
        start = len(self.console)
        deadline = time.monotonic() + timeout
        # Lines already seen since the last navigation count too.
        if any(text in line for line in self.console[self.mark:]):
            return True
        while time.monotonic() < deadline:
            self.read(deadline)
            if any(text in line for line in self.console[start:]):
                return True
        return False

    def navigate(self, url):
        self.mark = len(self.console)
        self.call("Page.navigate", url=url)

    def reload(self):
        self.mark = len(self.console)
        self.call("Page.reload", ignoreCache=True)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def evaluate(self, expression):
        return self.call("Runtime.evaluate", expression=expression, returnByValue=True).get("result", {}).get("value")

    def play_touches(self, path, timeout=120):
        with open(path) as f:
            events = [e for e in json.load(f)["events"] if "touch" in e]
        if not events:
            raise RuntimeError(f"{path}: no touch events")
        # The game counts pixels from the bottom-left of its drawable; the page from the top-left
        # in CSS pixels.
        height, ratio = self.evaluate("[window.innerHeight, window.devicePixelRatio]")
        frame = "Browser.mainLoop.currentFrameNumber"
        start, first = self.evaluate(frame), events[0]["frame"]
        deadline = time.monotonic() + timeout
        down = {}
        kinds = {"began": "touchStart", "moved": "touchMove", "ended": "touchEnd", "cancelled": "touchCancel"}
        for e in events:
            while self.evaluate(frame) < start + e["frame"] - first:
                if time.monotonic() > deadline:
                    raise RuntimeError(f"{path}: the page's frames stopped before its touches were played")
                time.sleep(0.004)
            point = {"x": e["x"] / ratio, "y": height - e["y"] / ratio, "id": e["id"]}
            if e["touch"] in ("ended", "cancelled"):
                down.pop(e["id"], None)
            else:
                down[e["id"]] = point
            self.call("Input.dispatchTouchEvent", type=kinds[e["touch"]], touchPoints=list(down.values()))
        self.note(f"touch: {len(events)} touch events of {path} played")

    def close(self):
        try:
            self.send("Browser.close", {})
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    url, out_dir, steps = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    profile = os.environ.get("BROWSER_PROFILE") or tempfile.mkdtemp(prefix="tether-browser-")
    log = open(os.path.join(out_dir, "console.log"), "w")
    browser = Browser(profile, 540, 960, 2)
    browser.listeners.append(lambda line: (log.write(line + "\n"), log.flush()))
    status = 0
    try:
        loaded = False
        for step in steps:
            kind, _, arg = step.partition(":")
            if not loaded and kind not in ("inject", "size", "goto"):
                browser.navigate(url)
                loaded = True
            if kind == "goto":
                loaded = True
            if kind == "wait":
                text, _, seconds = arg.rpartition("@") if "@" in arg else (arg, "", "120")
                if not browser.wait_for(text, float(seconds)):
                    raise RuntimeError(f"no console line with \"{text}\" within {seconds} s")
            elif kind == "shot":
                browser.screenshot(os.path.join(out_dir, arg + ".png"))
            elif kind == "sleep":
                browser.wait_for("\0never\0", float(arg))
            elif kind == "inject":
                browser.call("Page.addScriptToEvaluateOnNewDocument", source=arg)
            elif kind == "size":
                dims, _, scale = arg.partition("@")
                w, _, h = dims.partition("x")
                browser.call("Emulation.setDeviceMetricsOverride", width=int(w), height=int(h),
                             deviceScaleFactor=float(scale or 1), mobile=False)
            elif kind == "eval":
                result = browser.call("Runtime.evaluate", expression=arg, returnByValue=True)
                browser.note(f"eval: {arg} = {result.get('result', {}).get('value')}")
            elif kind == "touch":
                browser.play_touches(arg)
            elif kind == "reload":
                browser.reload()
            elif kind == "goto":
                browser.navigate(arg)
            elif kind == "absent":
                if any(arg in line for line in browser.console):
                    raise RuntimeError(f"the console has \"{arg}\"")
            else:
                raise RuntimeError(f"unknown step \"{step}\"")
    except RuntimeError as e:
        print(f"browser: {e}", file=sys.stderr)
        print("browser: the page's console:\n  " + "\n  ".join(browser.console[-40:]), file=sys.stderr)
        status = 1
    finally:
        browser.close()
    return status


if __name__ == "__main__":
    sys.exit(main())
