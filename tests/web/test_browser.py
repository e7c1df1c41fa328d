"""The web build in real browsers with touch: the menu, a ride paid by a release, a purchase,
the store across a reload, a tab close, a browser restart and a kill, sound while hidden, a
second tab, offline play and updates, and the compressed files the server sends. Headless
Chromium runs every test; Firefox ESR and WebKitGTK run the main path (under Xvfb).
  /usr/bin/python3 tests/web/test_browser.py SITE_DIR NATIVE_BINARY"""
import functools
import gzip
import http.client
import importlib.machinery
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
import engines  # noqa: E402

SITE = None
NATIVE = None
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
web_serve = importlib.machinery.SourceFileLoader(
    "web_serve", os.path.join(REPO, "scripts", "web-serve")).load_module()

SCENARIOS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenarios")


class TestHandler(web_serve.Handler):
    """The site as scripts/web-serve sends it, and the input scripts under /scenarios/."""

    def resolve(self, path):
        if path.startswith("/scenarios/"):
            full = os.path.join(SCENARIOS, os.path.basename(path))
            return full if os.path.isfile(full) else None
        return super().resolve(path)


class PlainHandler(TestHandler):
    """A plain file server: no compression, no Cache-Control, only Last-Modified, so that a
    browser keeps what it fetched as long as the file's age suggests."""

    cache_control = None
    compressed = False


def serve(directory, handler=TestHandler):
    server = web_serve.make_server(directory, handler=handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def store_with(**values):
    """A preference store file written by the desktop build (the same format)."""
    with tempfile.TemporaryDirectory() as folder:
        for key, value in values.items():
            kind = "--int" if isinstance(value, int) else "--string"
            subprocess.run([NATIVE, "prefs", "set", key, kind, str(value), "--data-dir", folder],
                           check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "prefs.db"), "rb") as f:
            return f.read()


class Page:
    """One tab of the game: touches at UI objects, the state dump through the test hook."""

    def __init__(self, browser, url, navigate=True):
        self.b = browser
        if navigate:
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

    def ride_and_release(self):
        """START, hold, release: the coins before the release and the ridden kind's value."""
        self.tap("StartButton")
        self.seconds(1.0)
        x, y = self.b.eval("[innerWidth / 2, innerHeight * 0.6]")
        self.b.touch("touchStart", x, y)
        self.seconds(1.5)
        before = self.dump()
        kind = before["ridden"]["kind"]
        value = int(before["statics"][f"Model{kind}"][kind[0].lower() + kind[1:] + "Value"])
        self.b.touch("touchEnd", x, y)
        self.frames(5)
        return coins(before), value

    def saved(self):
        """Waits until every copy of the store the game asked for is in IndexedDB."""
        self.b.wait_for("!Module.vantoolaSaving()", timeout=30, what="the store's save")

    def put_store(self, data):
        """Replaces the page's store with a file's bytes and saves it."""
        self.b.eval(f"""(() => {{ for (const f of ['prefs.db-wal', 'prefs.db-shm'])
                       try {{ FS.unlink('/data/' + f); }} catch (e) {{}}
                   FS.writeFile('/data/prefs.db', new Uint8Array({list(data)}));
                   return new Promise((ok) => FS.syncfs(false, () => ok(true))); }})()""")

    def quit(self):
        """QUIT, as closing the window would be: the page says when IndexedDB has the store."""
        self.b.eval("Module.ccall('vt_web_quit', null)")
        self.b.wait_for("window.vantoolaSaved !== undefined", what="the last save")
        return self.b.eval("[window.vantoolaSaved, document.getElementById('status').textContent]")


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
        self.server.server_close()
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
        before, value = page.ride_and_release()
        self.assertEqual(coins(page.dump()), before + value)
        earned = coins(page.dump())
        self.assertGreaterEqual(earned, 1)
        # QUIT's save comes after the store closed, and the page says so only once it is kept.
        self.assertEqual(page.quit(), [True, "Saved. Reload the page to play again."])
        self.assertFalse([t for t in b.console() if "saving the store failed" in t])

        page = Page(b, self.url)  # a reload: what QUIT saved is there
        self.assertEqual(coins(page.dump()), earned)
        # A balance for the shop, written by the desktop build, replaces the page's store.
        page.put_store(store_with(coin="25", bestDistanse=42))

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
        # The page's data folder is the player's alone from the start: no launch warns of it.
        self.assertFalse([t for t in b.console() if "open to other users" in t])

    def test_a_purchase_and_a_runs_coins_are_kept_when_the_page_goes_right_after(self):
        # Each way a page can go, acted on as soon as the game shows the change and the page
        # has no copy of the store under way: nothing waits for a timer.
        def reload(b, tab):
            tab.navigate(self.url)
            return b, tab

        def tab_close(b, tab):
            tab.close_tab()
            return b, b.open_tab(self.url)

        def browser_close(b, tab):
            self.close(b)
            b = self.browser()
            return b, b.open_tab(self.url)

        def kill(b, tab):
            b.kill()
            self.browsers.remove(b)
            b = self.browser()
            return b, b.open_tab(self.url)

        for how in (reload, tab_close, browser_close, kill):
            with self.subTest(how.__name__):
                shutil.rmtree(self.profile, ignore_errors=True)
                os.makedirs(self.profile)
                b = self.browser()
                Page(b, self.url).put_store(store_with(coin="25"))
                b.navigate("about:blank")
                # The game runs in a tab of its own, which the tab close can close.
                tab = b.open_tab(self.url)
                page = Page(tab, self.url, navigate=False)
                page.tap("ShopButton")
                page.tap("ZebraButton")
                self.assertTrue(page.dump()["statics"]["ModelZebra"]["zebraBought"])
                page.saved()
                b, tab = how(b, tab)
                page = Page(tab, self.url, navigate=False)
                d = page.dump()
                self.assertTrue(d["statics"]["ModelZebra"]["zebraBought"])
                self.assertEqual(coins(d), 0)

                before, value = page.ride_and_release()
                page.saved()
                b, tab = how(b, tab)
                self.assertEqual(coins(Page(tab, self.url, navigate=False).dump()), before + value)
                self.close(b)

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

    def test_sound_is_suspended_while_the_page_is_hidden(self):
        b = self.browser(extra_args=["--mute-audio"])
        page = Page(b, self.url)
        page.tap("StartButton")  # the touch that lets sound start
        b.wait_for("window.vantoolaSound().length > 0 && "
                   "window.vantoolaSound().every((s) => s === 'running')", what="sound")
        b.set_hidden(True)
        b.wait_for("document.visibilityState === 'hidden'", what="the hidden page")
        b.wait_for("window.vantoolaSound().every((s) => s === 'suspended')",
                   what="the sound suspended")
        b.set_hidden(False)
        b.wait_for("window.vantoolaSound().every((s) => s === 'running')",
                   what="the sound running again")

    def test_after_the_first_visit_it_plays_offline(self):
        b = self.browser()
        Page(b, self.url)
        self.wait_for_cache(b)
        self.server.shutdown()
        self.server.server_close()
        page = Page(b, self.url)  # a reload with the server gone
        self.assertTrue(page.dump()["ui"]["active"]["MainMenu"])
        self.server = serve(SITE)  # for tearDown

    @staticmethod
    def wait_for_cache(b, files=9):
        # Every file is in the cache once the worker is active.
        b.wait_for(f"""navigator.serviceWorker.ready.then(() => caches.keys())
                   .then((k) => k.length === 1 && caches.open(k[0]))
                   .then((c) => c && c.keys()).then((r) => r && r.length >= {files})""",
                   what="the cached files")

    def test_an_update_arrives_even_where_the_http_cache_keeps_the_old_files(self):
        # A server that lets the browser keep files it fetched: no Cache-Control, and files
        # last changed long ago, which the HTTP cache takes as fresh for weeks.
        with tempfile.TemporaryDirectory() as site:
            for f in os.listdir(SITE):
                shutil.copy(os.path.join(SITE, f), site)
                os.utime(os.path.join(site, f), (time.time() - 400 * 86400,) * 2)
            self.server.shutdown()
            self.server.server_close()
            self.server = serve(site, PlainHandler)
            self.url = f"http://127.0.0.1:{self.server.server_address[1]}/index.html"
            b = self.browser()
            Page(b, self.url)
            self.wait_for_cache(b)
            old = b.eval("caches.keys()")

            # The next build: another version, and its script and wasm differ from the old.
            with open(os.path.join(site, "sw.js")) as f:
                worker = f.read()
            with open(os.path.join(site, "sw.js"), "w") as f:
                f.write(worker.replace("const VERSION = 'vantoola-", "const VERSION = 'next-"))
            with open(os.path.join(site, "vantoola.js"), "a") as f:
                f.write("\nwindow.vantoolaBuild = 'next';\n")
            with open(os.path.join(site, "vantoola.wasm"), "ab") as f:
                f.write(bytes([0, 5, 4]) + b"next")  # a custom section the engine ignores
            wasm_size = os.path.getsize(os.path.join(site, "vantoola.wasm"))

            Page(b, self.url)  # the old build, from its cache; the new worker installs
            b.wait_for(f"caches.keys().then((k) => k.length === 1 && k[0] !== {json.dumps(old[0])})",
                       what="the new build's cache alone")
            self.assertEqual(b.eval("""caches.match('vantoola.wasm').then((r) => r.arrayBuffer())
                                    .then((a) => a.byteLength)"""), wasm_size)
            Page(b, self.url)  # one reload later: the new build
            self.assertEqual(b.eval("window.vantoolaBuild"), "next")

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

    def test_a_second_tab_waits_and_starts_once_the_first_is_closed(self):
        b = self.browser()  # its own tab stays blank
        first = b.open_tab(self.url)
        Page(first, self.url, navigate=False)
        other = b.open_tab(self.url)
        other.wait_for("window.vantoolaElsewhere === true", timeout=30,
                       what="the second tab's message")
        self.assertIn("another tab", other.eval("document.getElementById('status').textContent"))
        first.close_tab()
        page = Page(other, self.url, navigate=False)
        self.assertTrue(page.dump()["ui"]["active"]["MainMenu"])


class MainPathInEveryEngine(unittest.TestCase):
    """First launch, START, hold and release pays, a purchase, a reload keeps it, and offline
    play after one visit, in each engine: Chromium, Firefox ESR, WebKitGTK."""

    def test_main_path(self):
        found, missing = engines.available()
        found = {"chromium": Browser, **found}
        print(f"\n  engines: {', '.join(found)}" +
              "".join(f"; {name} not run ({why})" for name, why in missing.items()),
              file=sys.stderr, flush=True)
        for name, engine in found.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as profile:
                server = serve(SITE)
                url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
                b = engine(profile)
                try:
                    page = Page(b, url)
                    d = page.dump()
                    self.assertTrue(d["ui"]["active"]["MainMenu"])
                    self.assertEqual(coins(d), 0)
                    before, value = page.ride_and_release()
                    self.assertEqual(coins(page.dump()), before + value)

                    page.put_store(store_with(coin="25"))
                    page = Page(b, url)
                    page.tap("ShopButton")
                    page.tap("ZebraButton")
                    self.assertTrue(page.dump()["statics"]["ModelZebra"]["zebraBought"])
                    page.saved()
                    page = Page(b, url)  # a reload keeps it
                    d = page.dump()
                    self.assertTrue(d["statics"]["ModelZebra"]["zebraBought"])
                    self.assertEqual(coins(d), 0)

                    BrowserTest.wait_for_cache(b)
                    server.shutdown()
                    server.server_close()
                    page = Page(b, url)  # offline
                    self.assertTrue(page.dump()["statics"]["ModelZebra"]["zebraBought"])
                finally:
                    b.close()
                    server.shutdown()
                    server.server_close()


class ServerTest(unittest.TestCase):
    """What scripts/web-serve sends: a compressed twin where the browser takes it, the file's
    own type, and revalidation that answers 304 while nothing changed."""

    def setUp(self):
        self.server = serve(SITE)
        self.port = self.server.server_address[1]

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()

    def get(self, path, **headers):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request("GET", path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_compressed_twins_types_and_cache_headers(self):
        with open(os.path.join(SITE, "vantoola.wasm"), "rb") as f:
            wasm = f.read()
        has_br = os.path.exists(os.path.join(SITE, "vantoola.wasm.br"))
        for accept, coding in [("", None), ("identity", None), ("gzip, deflate", "gzip"),
                               ("br;q=0, gzip", "gzip"), ("gzip;q=0", None),
                               ("gzip, deflate, br", "br" if has_br else "gzip")]:
            with self.subTest(accept=accept):
                r, body = self.get("/vantoola.wasm", **({"Accept-Encoding": accept} if accept else {}))
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Type"), "application/wasm")
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(r.getheader("Cache-Control"), "no-cache")
                self.assertEqual(int(r.getheader("Content-Length")), len(body))
                if coding == "gzip":
                    body = gzip.decompress(body)
                if coding != "br":
                    self.assertEqual(body, wasm)
        r, _ = self.get("/vantoola.wasm", **{"Accept-Encoding": "gzip"})
        again, body = self.get("/vantoola.wasm", **{"Accept-Encoding": "gzip",
                                                     "If-None-Match": r.getheader("ETag")})
        self.assertEqual((again.status, body), (304, b""))
        for path, ctype in [("/", "text/html; charset=utf-8"),
                            ("/manifest.webmanifest", "application/manifest+json"),
                            ("/vantoola.js", "text/javascript; charset=utf-8")]:
            self.assertEqual(self.get(path)[0].getheader("Content-Type"), ctype, path)
        for path in ("/../etc/passwd", "/missing.js"):
            self.assertEqual(self.get(path)[0].status, 404, path)


if __name__ == "__main__":
    SITE, NATIVE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)  # then test names, if any
