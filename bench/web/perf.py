"""Figures of the web build in headless Chromium (software WebGL): the first frame after
navigation (a first visit and a later one), frames per second in the menu and on a ride,
and the compressed size. Prints min / median / max over several launches.
  /usr/bin/python3 bench/web/perf.py SITE_DIR [RUNS]"""
import gzip
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))
from cdp import Browser  # noqa: E402
from test_browser import serve  # noqa: E402


def spread(xs, unit, digits=0):
    return f"{min(xs):.{digits}f} / {statistics.median(xs):.{digits}f} / {max(xs):.{digits}f} {unit}"


def main():
    site = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = serve(site)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    first, later, menu_fps, ride_fps = [], [], [], []
    for _ in range(runs):
        profile = tempfile.mkdtemp(prefix="vantoola-perf-")
        try:
            for visit in (first, later):
                b = Browser(profile)
                try:
                    b.navigate(url)
                    b.wait_for("window.vantoolaFirstFrameAt !== undefined", timeout=90)
                    visit.append(b.eval("window.vantoolaFirstFrameAt"))
                    if visit is later:
                        continue
                    dump = lambda: json.loads(b.eval("Module.ccall('vt_web_dump', 'string')"))
                    time.sleep(1)
                    f0, t0 = dump()["frame"], time.time()
                    time.sleep(4)
                    menu_fps.append((dump()["frame"] - f0) / (time.time() - t0))
                    c = b.eval("Module.ccall('vt_web_ui_centre', 'string', ['string'], ['StartButton'])")
                    x, y = map(float, c.split())
                    scale = b.eval("innerWidth / document.getElementById('canvas').width")
                    b.touch("touchStart", x * scale, y * scale)
                    b.touch("touchEnd", x * scale, y * scale)
                    time.sleep(0.5)
                    b.touch("touchStart", 180, 400)
                    time.sleep(0.5)
                    f0, t0 = dump()["frame"], time.time()
                    time.sleep(4)
                    ride_fps.append((dump()["frame"] - f0) / (time.time() - t0))
                    b.touch("touchEnd", 180, 400)
                finally:
                    b.close()
        finally:
            shutil.rmtree(profile, ignore_errors=True)
    server.shutdown()
    sizes = {f: os.path.getsize(os.path.join(site, f)) for f in ("vantoola.wasm", "vantoola.js", "vantoola.data")}
    gz = {f: len(gzip.compress(open(os.path.join(site, f), "rb").read(), 9)) for f in sizes}
    print(f"web build, headless Chromium, 360x640, {runs} launches (min / median / max)")
    print(f"  first frame after navigation, first visit: {spread(first, 'ms')}")
    print(f"  first frame after navigation, later visit: {spread(later, 'ms')}")
    print(f"  frames per second, main menu: {spread(menu_fps, 'fps', 1)}")
    print(f"  frames per second, riding: {spread(ride_fps, 'fps', 1)}")
    for f in sizes:
        print(f"  {f}: {sizes[f]:,} bytes, {gz[f]:,} gzip")
    print(f"  in all: {sum(sizes.values()):,} bytes, {sum(gz.values()):,} gzip")


if __name__ == "__main__":
    main()
