"""The web build in headless Chromium with touch: the menu, a ride paid by a release, a
purchase, and the store across a reload and a browser restart.
  /usr/bin/python3 tests/web/test_browser.py SITE_DIR NATIVE_BINARY"""
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from cdp import Browser  # noqa: E402

SITE = None
NATIVE = None
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


SCENARIOS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenarios")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The site, and the input scripts under /scenarios/."""

    def translate_path(self, path):
        if path.startswith("/scenarios/"):
            return os.path.join(SCENARIOS, os.path.basename(path.split("?")[0]))
        return super().translate_path(path)

    def log_message(self, *args):
        pass


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    """One tab of the game: touches at UI objects, the state dump through the test hook."""

    def __init__(self, browser, url):
        self.b = browser
        self.b.navigate(url)
        self.b.wait_for("window.vantoolaFirstFrameAt !== undefined", timeout=90,
                        what="the first frame")

    def dump(self):
        return json.loads(self.b.eval("Module.ccall('vt_web_dump', 'string')"))

    def css_point(self, x, y):
        # Canvas pixels to page pixels.
        return self.b.eval(f"""(() => {{ const c = document.getElementById('canvas');
            const r = c.getBoundingClientRect();
            return [r.left + {x} * r.width / c.width, r.top + {y} * r.height / c.height]; }})()""")

    def centre_of(self, name):
        text = self.b.eval(f"Module.ccall('vt_web_ui_centre', 'string', ['string'], ['{name}'])")
        if not text:
            raise AssertionError(f"no UI object {name}")
        x, y = map(float, text.split())
        return self.css_point(x, y)

    def tap(self, name):
        x, y = self.centre_of(name)
        self.b.touch("touchStart", x, y)
        self.frames(3)
        self.b.touch("touchEnd", x, y)
        self.frames(3)

    def frames(self, n):
        """Waits until the game has run n more frames (the page's own clock)."""
        start = self.dump()["frame"]
        self.b.wait_for(f"JSON.parse(Module.ccall('vt_web_dump','string')).frame >= {start + n}",
                        timeout=60, what=f"{n} frames")

    def seconds(self, s):
        """Waits until s seconds of game time have passed."""
        start = self.dump()["time"]
        self.b.wait_for(f"JSON.parse(Module.ccall('vt_web_dump','string')).time >= {start + s}",
                        timeout=120, what=f"{s} s of game time")

    def quit(self):
        self.b.eval("Module.ccall('vt_web_quit', null)")
        self.b.wait_for("window.vantoolaExitCode !== undefined", what="the quit step")
        # The quit step's checkpoint asks for a save; wait until IndexedDB has it.
        self.b.eval("new Promise((ok) => FS.syncfs(false, () => ok(true)))")


def coins(d):
    return int(d["statics"]["GameManager"]["Coin"])


class BrowserTest(unittest.TestCase):
    def setUp(self):
        self.server = serve(SITE)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/index.html"
        self.profile = tempfile.mkdtemp(prefix="vantoola-chromium-")
        self.browsers = []

    def tearDown(self):
        for b in self.browsers:
            b.close()
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)

    def browser(self, **kw):
        b = Browser(self.profile, **kw)
        self.browsers.append(b)
        return b

    def close(self, b):
        b.close()
        self.browsers.remove(b)

    def test_first_launch_ride_purchase_and_the_store_survives_reload_and_restart(self):
        b = self.browser()
        page = Page(b, self.url)
        d = page.dump()
        self.assertTrue(d["ui"]["active"]["MainMenu"])
        self.assertEqual(coins(d), 0)

        # START, then hold: the rider rides; a release pays the ridden kind's value.
        page.tap("StartButton")
        page.seconds(1.0)
        x, y = b.eval("[innerWidth / 2, innerHeight * 0.6]")
        b.touch("touchStart", x, y)
        page.seconds(1.5)
        before = page.dump()
        kind = before["ridden"]["kind"]
        value = int(before["statics"][f"Model{kind}"][kind[0].lower() + kind[1:] + "Value"])
        b.touch("touchEnd", x, y)
        page.frames(5)
        self.assertEqual(coins(page.dump()), coins(before) + value)
        earned = coins(page.dump())
        page.quit()

        # A balance for the shop, written by the desktop build into a store of the same
        # format, replaces the page's store.
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([NATIVE, "prefs", "set", "coin", "--string", "25", "--data-dir", folder],
                           check=True, stdout=subprocess.DEVNULL)
            subprocess.run([NATIVE, "prefs", "set", "bestDistanse", "--int", "42",
                            "--data-dir", folder], check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(folder, "prefs.db"), "rb") as f:
                store = f.read()
        b.eval(f"""(() => {{ for (const f of ['prefs.db-wal', 'prefs.db-shm'])
                       try {{ FS.unlink('/data/' + f); }} catch (e) {{}}
                   FS.writeFile('/data/prefs.db', new Uint8Array({list(store)}));
                   return new Promise((ok) => FS.syncfs(false, () => ok(true))); }})()""")
        self.assertGreaterEqual(earned, 1)

        page = Page(b, self.url)  # a reload
        d = page.dump()
        self.assertEqual(coins(d), 25)
        page.tap("ShopButton")
        page.tap("ZebraButton")
        d = page.dump()
        self.assertTrue(d["statics"]["ModelZebra"]["zebraBought"])
        self.assertEqual(coins(d), 0)
        page.quit()

        page = Page(b, self.url)  # a reload
        d = page.dump()
        self.assertTrue(d["statics"]["ModelZebra"]["zebraBought"])
        self.assertEqual(coins(d), 0)

        self.close(b)  # a browser restart on the same profile
        b = self.browser()
        page = Page(b, self.url)
        d = page.dump()
        self.assertTrue(d["statics"]["ModelZebra"]["zebraBought"])
        self.assertEqual(coins(d), 0)
        self.assertEqual(d["ui"]["texts"]["MainMenuDistance"], "42m")

    def test_an_input_script_plays_to_the_same_dump_as_on_the_desktop(self):
        # Scripts that stay in the menus: the herd's exact path (floating point on another
        # machine) does not enter them.
        for name, frames in [("menus", 240)]:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                out = os.path.join(folder, "dump.json")
                subprocess.run([NATIVE, "--headless", "--input", os.path.join(SCENARIOS, name + ".json"),
                                "--frames", str(frames), "--dump-state", out,
                                "--data-dir", os.path.join(folder, "data")],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                with open(out) as f:
                    desktop = json.load(f)
                b = self.browser()
                b.navigate(f"{self.url}?input=/scenarios/{name}.json&frames={frames}")
                b.wait_for("window.vantoolaExitCode !== undefined", timeout=120, what="the script's end")
                self.assertEqual(b.eval("window.vantoolaExitCode"), 0)
                web = json.loads(b.eval("FS.readFile('/dump.json', {encoding: 'utf8'})"))
                self.close(b)
                self.assertEqual(web["frame"], desktop["frame"])
                self.assertEqual(web["statics"], desktop["statics"])
                for part in ("active", "texts", "buttons"):
                    self.assertEqual(web["ui"][part], desktop["ui"][part], part)
                self.assertEqual([e["name"] for e in web["analytics"]],
                                 [e["name"] for e in desktop["analytics"]])

    def test_plays_without_sound_and_without_the_vibration_call(self):
        b = self.browser(extra_args=["--autoplay-policy=user-gesture-required", "--mute-audio"])
        b.call("Page.addScriptToEvaluateOnNewDocument",
               source="delete Navigator.prototype.vibrate; window.AudioContext = undefined;"
                      "window.webkitAudioContext = undefined;")
        page = Page(b, self.url)
        page.tap("StartButton")
        x, y = b.eval("[innerWidth / 2, innerHeight * 0.6]")
        b.touch("touchStart", x, y)
        page.seconds(1.0)
        b.touch("touchEnd", x, y)
        page.seconds(3.0)
        d = page.dump()
        self.assertGreaterEqual(coins(d), 1)
        self.assertFalse(b.eval("document.getElementById('loading').style.display !== 'none'"))

    def test_after_the_first_visit_it_plays_offline(self):
        b = self.browser()
        Page(b, self.url)
        b.wait_for("navigator.serviceWorker.controller !== null || "
                   "navigator.serviceWorker.ready.then(() => true)", what="the service worker")
        # Every file is in the cache once the worker is active.
        b.wait_for("caches.keys().then((k) => k.length > 0 && caches.open(k[0]))"
                   ".then((c) => c && c.keys()).then((r) => r && r.length >= 8)",
                   what="the cached files")
        self.server.shutdown()
        self.server.server_close()
        page = Page(b, self.url)  # a reload with the server gone
        self.assertTrue(page.dump()["ui"]["active"]["MainMenu"])
        self.server = serve(SITE)  # for tearDown

    def test_escape_asks_nothing_in_a_page_and_the_settings_have_no_fullscreen(self):
        b = self.browser()
        page = Page(b, self.url)
        page.frames(10)

        def escape():
            for kind in ("keyDown", "keyUp"):
                b.call("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape",
                       windowsVirtualKeyCode=27)
                page.frames(3)

        escape()
        d = page.dump()
        self.assertFalse(d["ui"]["active"]["QuitConfirm"])
        self.assertTrue(d["ui"]["active"]["MainMenu"])
        page.tap("MainMenuSettingsButton")
        d = page.dump()
        self.assertTrue(d["ui"]["active"]["Settings"])
        self.assertFalse(d["ui"]["active"]["FullscreenRow"])
        # The key does reach the game: it closes the settings.
        escape()
        self.assertFalse(page.dump()["ui"]["active"]["Settings"])

    def test_a_second_tab_says_the_game_is_open_elsewhere(self):
        b = self.browser()
        Page(b, self.url)
        target = b.call("Target.createTarget", url=self.url)
        self.assertTrue(target["targetId"])
        pages = []
        for _ in range(100):
            pages = [t for t in b._json("/json") if t["type"] == "page" and t["id"] == target["targetId"]]
            if pages:
                break
            time.sleep(0.05)
        import websocket
        ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=30)
        try:
            other = Browser.__new__(Browser)
            other.ws, other.next_id, other.events = ws, 0, []
            other.wait_for("window.vantoolaElsewhere === true", timeout=30,
                           what="the second tab's message")
            self.assertIn("another tab", other.eval("document.getElementById('status').textContent"))
        finally:
            ws.close()


if __name__ == "__main__":
    SITE, NATIVE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
