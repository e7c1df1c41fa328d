"""The two other browser engines, driven through the interface cdp.Browser offers (navigate,
eval, wait_for, touch, close): Firefox ESR over WebDriver BiDi and WebKitGTK's MiniBrowser over
W3C WebDriver. Both need a display (Xvfb): neither has WebGL 2 headless here."""
import json
import os
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

import websocket

from cdp import Tab, end_process

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def as_json(expression):
    # Every engine hands back the value as JSON text, so that each one's own encoding of
    # objects and undefined never enters the tests.
    return f"Promise.resolve({expression}).then((v) => JSON.stringify(v === undefined ? null : v))"


def touch_source(kind, x, y, finger):
    """A WebDriver touch pointer's steps for cdp's touchStart / touchEnd."""
    steps = {"touchStart": [{"type": "pointerMove", "x": round(x), "y": round(y)},
                            {"type": "pointerDown", "button": 0}],
             "touchEnd": [{"type": "pointerUp", "button": 0}]}[kind]
    return {"type": "pointer", "id": f"finger{finger}", "parameters": {"pointerType": "touch"},
            "actions": steps}


class Firefox:
    name = "firefox"

    def __init__(self, profile, width=360, height=640):
        self.port = free_port()
        self.proc = subprocess.Popen(
            ["firefox-esr", "--no-remote", "--profile", profile,
             f"--remote-debugging-port={self.port}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            try:
                self.ws = websocket.create_connection(f"ws://127.0.0.1:{self.port}/session",
                                                      timeout=60, suppress_origin=True)
                break
            except OSError:
                time.sleep(0.1)
        else:
            self.close()
            raise RuntimeError("Firefox did not open its WebDriver BiDi port")
        self.next_id = 0
        self.events = []
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height})

    call = Tab.call  # the same framing: an id, then a result or an error

    def navigate(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="none")

    def eval(self, expression):
        r = self.call("script.evaluate", expression=as_json(expression),
                      target={"context": self.context}, awaitPromise=True)
        if r.get("type") == "exception":
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return json.loads(r["result"]["value"])

    wait_for = Tab.wait_for

    def touch(self, kind, x, y, finger=0):
        self.call("input.performActions", context=self.context,
                  actions=[touch_source(kind, x, y, finger)])

    def close(self):
        end_process(self.proc, lambda: getattr(self, "ws", None) and self.call("browser.close"))


class WebKit:
    name = "webkit"

    def __init__(self, profile, width=360, height=640):
        del profile  # an automated MiniBrowser keeps its data for the session only
        self.port = free_port()
        # Under Xvfb (no DRM device) the DMA-BUF renderer's web process dies at the shop's
        # first purchase; the shared-memory path draws the same frames.
        env = dict(os.environ, WEBKIT_DISABLE_DMABUF_RENDERER="1")
        self.proc = subprocess.Popen(["WebKitWebDriver", f"--port={self.port}"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        for _ in range(300):
            try:
                self.request("GET", "/status")
                break
            except OSError:
                time.sleep(0.05)
        else:
            self.close()
            raise RuntimeError("WebKitWebDriver did not answer")
        self.session = None
        caps = {"webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}
        self.session = self.request("POST", "/session",
                                    {"capabilities": {"alwaysMatch": caps}})["sessionId"]
        self.request("POST", f"/session/{self.session}/window/rect",
                     {"width": width, "height": height})

    def request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        r = urllib.request.Request(self.base + path, data=data, method=method,
                                   headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(r, timeout=120) as f:
                return json.loads(f.read())["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"{method} {path}: {e.read().decode(errors='replace')}") from None

    def navigate(self, url):
        # The WebDriver command waits for the load; the game's start is waited for by the caller.
        self.request("POST", f"/session/{self.session}/url", {"url": url})

    def eval(self, expression):
        script = ("const done = arguments[arguments.length - 1];"
                  f"{as_json(expression)}.then(done, (e) => done({{vantoolaError: String(e)}}));")
        v = self.request("POST", f"/session/{self.session}/execute/async",
                         {"script": script, "args": []})
        if isinstance(v, dict) and "vantoolaError" in v:
            raise RuntimeError(f"{expression}: {v['vantoolaError']}")
        return json.loads(v)

    wait_for = Tab.wait_for

    def touch(self, kind, x, y, finger=0):
        self.request("POST", f"/session/{self.session}/actions",
                     {"actions": [touch_source(kind, x, y, finger)]})

    def close(self):
        def ask():
            try:
                if self.session:
                    self.request("DELETE", f"/session/{self.session}")
            finally:
                self.proc.terminate()
        end_process(self.proc, ask)


def available():
    """The engines this machine has, by name, with why the others are missing."""
    found, missing = {}, {}
    if shutil.which("firefox-esr"):
        found["firefox"] = Firefox
    else:
        missing["firefox"] = "firefox-esr is not installed"
    if shutil.which("WebKitWebDriver") and os.path.exists(MINIBROWSER):
        found["webkit"] = WebKit
    else:
        missing["webkit"] = "WebKitWebDriver or MiniBrowser is not installed"
    if not os.environ.get("DISPLAY"):
        for name in list(found):
            missing[name] = "no display (run under xvfb-run)"
            del found[name]
    return found, missing
