"""A small DevTools-protocol client: starts headless Chromium on 127.0.0.1 with a profile
folder, opens pages, evaluates script, dispatches touches and takes screenshots."""
import base64
import json
import os
import shutil
import subprocess
import time
import urllib.request

import websocket


def find_chromium():
    for name in (os.environ.get("VANTOOLA_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise RuntimeError("no Chromium found (install Debian's chromium or set VANTOOLA_CHROMIUM)")


class Tab:
    """One page of the browser."""

    def __init__(self, browser, page):
        self.browser = browser
        self.id = page["id"]
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=browser.width,
                  height=browser.height, deviceScaleFactor=1, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my:
                if "error" in msg:  # DevTools and WebDriver BiDi alike
                    raise RuntimeError(f"{method}: {msg['error']} {msg.get('message', '')}")
                return msg.get("result", {})
            self.events.append(msg)

    def eval(self, expression, await_promise=True):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout=60, what=None):
        end = time.time() + timeout
        while time.time() < end:
            try:
                v = self.eval(expression)
            except RuntimeError:
                v = None
            if v:
                return v
            time.sleep(0.1)
        raise AssertionError(f"timed out waiting for {what or expression}")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def touch(self, kind, x, y, finger=0):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": finger}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def console(self):
        """The console lines the page wrote so far."""
        out = []
        for e in self.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                out.append(" ".join(str(a.get("value", a.get("description", "")))
                                    for a in e["params"]["args"]))
        return out

    def close_tab(self):
        self.browser.call("Target.closeTarget", targetId=self.id)
        self.ws.close()

class Browser(Tab):
    def __init__(self, profile, width=360, height=640, extra_args=()):
        self.profile = profile
        args = [find_chromium(), "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
                "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic",
                "--disable-features=Translate,MediaRouter", "--password-store=basic",
                f"--window-size={width},{height}", f"--user-data-dir={profile}"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        args += list(extra_args)
        args.append("about:blank")
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.unlink(port_file)  # left by the last browser on this profile
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split("\n")
                if lines and lines[0].strip():
                    self.port = int(lines[0])
                    break
            time.sleep(0.05)
        else:
            self.close()
            raise RuntimeError("Chromium did not open its debugging port")
        self.width, self.height = width, height
        Tab.__init__(self, self, self._page())

    def _json(self, path):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=10) as r:
            return json.loads(r.read())

    def _page(self, target_id=None):
        for _ in range(100):
            pages = [t for t in self._json("/json") if t["type"] == "page"
                     and (target_id is None or t["id"] == target_id)]
            if pages:
                return pages[0]
            time.sleep(0.05)
        raise RuntimeError("Chromium shows no page")

    def open_tab(self, url):
        """A second tab on url, in front."""
        target = self.call("Target.createTarget", url=url)["targetId"]
        return Tab(self, self._page(target))

    def set_hidden(self, hidden):
        """Minimises the window (the page is hidden) or shows it again."""
        window = self.call("Browser.getWindowForTarget")["windowId"]
        self.call("Browser.setWindowBounds", windowId=window,
                  bounds={"windowState": "minimized" if hidden else "normal"})

    def kill(self):
        """Ends the browser as a crash or the system would: no chance to save anything."""
        self.proc.kill()
        self.proc.wait()
        self.ws = None

    def close(self):
        end_process(self.proc, lambda: getattr(self, "ws", None) and self.call("Browser.close"))


def end_process(proc, ask, timeout=20):
    """Asks a browser to close (ask), waits for it, and kills it if it does not end."""
    try:
        ask()
    except Exception:
        pass
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
