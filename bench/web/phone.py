#!/usr/bin/python3
"""Figures of the web build in headless Chromium, each over several launches (min / median /
max), with a second build measured alternately in the same call as the reference:
  first frame after navigation at CPU slowdowns 1x, 4x, 6x, first visit (fresh profile) and a
    later one (the service worker's cache);
  frames a second riding at 412 x 915, device-pixel ratio 2.625, 6x slowdown;
  bytes over the wire for a first visit, as scripts/web-serve sends them;
  after a purchase, acting 0.3 s later: kept by a reload, a tab close, a browser close.
  /usr/bin/python3 bench/web/phone.py SITE [REFERENCE_SITE] [--runs N] [--tries N]
                                      [--plain-reference] [--only frames,fps,bytes,close]
--plain-reference serves the reference as a plain file server (no compression, no
Cache-Control), as scripts/web --serve did before it sent compressed files.
Needs the desktop build (build/vantoola) for the store it hands the page."""
import argparse
import os
import sys
import tempfile
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "web"))
import test_browser as T  # noqa: E402
from cdp import Browser  # noqa: E402
from perf import spread  # noqa: E402


class Site:
    def __init__(self, name, folder, plain=False):
        self.name, self.folder = name, folder
        self.server = T.serve(folder, T.PlainHandler if plain else T.TestHandler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/index.html"


def launch(profile, throttle=1, **kw):
    b = Browser(profile, **kw)
    if throttle > 1:
        b.call("Emulation.setCPUThrottlingRate", rate=throttle)
    return b


def first_frames(site, throttle):
    """Seconds from navigation to the first frame: a first visit, then a later one."""
    with tempfile.TemporaryDirectory() as profile:
        b = launch(profile, throttle)
        try:
            T.Page(b, site.url)
            first = b.eval("window.vantoolaFirstFrameAt") / 1000
            T.BrowserTest.wait_for_cache(b, files=8)
            b.navigate("about:blank")
            T.Page(b, site.url)
            later = b.eval("window.vantoolaFirstFrameAt") / 1000
        finally:
            b.close()
    return first, later


def riding_fps(site):
    with tempfile.TemporaryDirectory() as profile:
        b = launch(profile, 6, width=412, height=915)
        try:
            b.call("Emulation.setDeviceMetricsOverride", width=412, height=915,
                   deviceScaleFactor=2.625, mobile=True)
            page = T.Page(b, site.url)
            page.tap("StartButton")
            page.seconds(1.0)
            x, y = b.eval("[innerWidth / 2, innerHeight * 0.6]")
            b.touch("touchStart", x, y)
            page.seconds(0.5)
            f0, t0 = page.dump()["frame"], b.eval("performance.now()")
            time.sleep(3)
            f1, t1 = page.dump()["frame"], b.eval("performance.now()")
            b.touch("touchEnd", x, y)
            return (f1 - f0) / ((t1 - t0) / 1000)
        finally:
            b.close()


def wire_bytes(site):
    """Bytes the network carried for a first visit, up to the first frame and the worker's
    cache filled."""
    with tempfile.TemporaryDirectory() as profile:
        b = launch(profile)
        try:
            b.call("Network.enable")
            b.call("Network.setCacheDisabled", cacheDisabled=False)
            T.Page(b, site.url)
            T.BrowserTest.wait_for_cache(b, files=8)
            # The worker's requests are its own target's; those of the page are here.
            total = sum(e["params"]["encodedDataLength"] for e in b.events
                        if e.get("method") == "Network.loadingFinished")
            return total
        finally:
            b.close()


def kept_after_purchase(site, how):
    """True when a purchase acted on 0.3 s later is there after the page goes `how`."""
    with tempfile.TemporaryDirectory() as profile:
        b = launch(profile)
        try:
            T.Page(b, site.url).put_store(T.store_with(coin="25"))
            b.navigate("about:blank")
            tab = b.open_tab(site.url)
            page = T.Page(tab, site.url, navigate=False)
            page.tap("ShopButton")
            x, y = page.centre_of("ZebraButton")
            tab.touch("touchStart", x, y)
            page.frames(3)
            tab.touch("touchEnd", x, y)
            page.b.wait_for("JSON.parse(Module.ccall('vt_web_dump','string'))"
                            ".statics.ModelZebra.zebraBought", what="the purchase")
            time.sleep(0.3)
            if how == "reload":
                tab.navigate(site.url)
            elif how == "tab close":
                tab.close_tab()
                tab = b.open_tab(site.url)
            else:
                b.close()
                b = launch(profile)
                tab = b.open_tab(site.url)
            # A page made before a second tab waited for the first says "open in another tab"
            # while the closed one still holds the lock: it is reloaded until it starts.
            for _ in range(50):
                tab.wait_for("window.vantoolaFirstFrameAt !== undefined || "
                             "window.vantoolaElsewhere === true", timeout=90, what="a start")
                if not tab.eval("window.vantoolaElsewhere === true"):
                    break
                time.sleep(0.2)
                tab.navigate(site.url)
            return bool(T.Page(tab, site.url, navigate=False).dump()
                        ["statics"]["ModelZebra"]["zebraBought"])
        finally:
            b.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("reference", nargs="?")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--tries", type=int, default=10)
    ap.add_argument("--plain-reference", action="store_true")
    ap.add_argument("--only", default="frames,fps,bytes,close")
    a = ap.parse_args()
    T.NATIVE = os.path.join(REPO, "build", "vantoola")
    sites = [Site("this", a.site)]
    if a.reference:
        sites.append(Site("reference", a.reference, plain=a.plain_reference))
    only = a.only.split(",")
    print(f"load average at start: {os.getloadavg()}; {os.cpu_count()} cores")
    if "frames" in only:
        for throttle in (1, 4, 6):
            res = {s.name: ([], []) for s in sites}
            for _ in range(a.runs):
                for s in sites:  # alternated
                    f, l = first_frames(s, throttle)
                    res[s.name][0].append(f)
                    res[s.name][1].append(l)
            for s in sites:
                print(f"first frame {throttle}x {s.name}: first visit {spread(res[s.name][0], 's', 2)},"
                      f" later visit {spread(res[s.name][1], 's', 2)}", flush=True)
    if "fps" in only:
        fps = {s.name: [] for s in sites}
        for _ in range(a.runs):
            for s in sites:  # alternated
                fps[s.name].append(riding_fps(s))
        for s in sites:
            print(f"riding fps 412x915 @2.625 6x {s.name}: {spread(fps[s.name], 'fps', 1)}",
                  flush=True)
    if "bytes" in only:
        for s in sites:
            print(f"first visit bytes over the wire {s.name}: {wire_bytes(s)}", flush=True)
    if "close" in only:
        for how in ("reload", "tab close", "browser close"):
            for s in sites:
                kept = sum(kept_after_purchase(s, how) for _ in range(a.tries))
                print(f"purchase then {how} 0.3 s later, {s.name}: kept {kept} of {a.tries}",
                      flush=True)
    print(f"load average at end: {os.getloadavg()}")
    for s in sites:
        s.server.shutdown()


if __name__ == "__main__":
    main()
