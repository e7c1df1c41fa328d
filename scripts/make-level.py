#!/usr/bin/env python3
"""Writes assets/level.json: the four ground blocks of one 4863-unit lap.

Deterministic (fixed seed), so the committed file can be regenerated exactly. Coordinates are
lap-local: z from the lap origin, x across the track (middle at 0), y up (ground top at 0).
"""
import json
import random
import sys
from pathlib import Path

LAP = 4863
# Block spans along the lap; B1 starts a little before the origin so the rider never looks
# back at the void, and B4 ends where the next lap's B1 begins.
BLOCKS = [("B1", -100, 1215), ("B2", 1215, 2430), ("B3", 2430, 3645), ("B4", 3645, LAP - 100)]
MARKERS = {"B1": ("p1", "p2"), "B2": ("p3", "p4"), "B3": ("p5", "p6"), "B4": ("p7", "p8")}
SLOPE_RUN, WATER_Y = 14.0, -8.0


def block(rng, name, z0, z1):
    pieces = []
    z = z0
    # Ground in segments of varying width, each with its valley slopes and water.
    while z < z1:
        length = min(rng.choice([80, 100, 120, 140]), z1 - z)
        if z1 - (z + length) < 40:
            length = z1 - z
        near_start = name == "B1" and z < 150
        half = 29.0 if near_start else rng.choice([29.0, 29.0, 27.0, 25.0, 23.0, 21.0])
        pieces.append({"kind": "ground", "z0": z, "z1": z + length, "half": half})
        z += length
    # Obstacles: rocks, trees and logs, fewer near the start and in the first lap's opening.
    z = z0 + (200 if name == "B1" else 30)
    while z < z1 - 20:
        kind = rng.choices(["rock", "tree", "log", "bush"], [4, 3, 2, 2])[0]
        x = rng.uniform(-24, 24)
        if kind == "log":
            pieces.append({"kind": "log", "x": round(x, 1), "z": round(z, 1),
                           "length": rng.choice([6, 8, 10]), "yaw": rng.choice([80, 90, 100])})
        elif kind == "bush":
            pieces.append({"kind": "bush", "x": round(x, 1), "z": round(z, 1),
                           "size": round(rng.uniform(1.2, 2.0), 2)})
        else:
            pieces.append({"kind": kind, "x": round(x, 1), "z": round(z, 1),
                           "size": round(rng.uniform(1.4, 2.6), 2), "yaw": rng.randrange(360)})
        z += rng.uniform(14, 34)
    # Stretches of wall reaching in from one edge.
    for _ in range(3):
        zw = rng.uniform(z0 + 250, z1 - 100)
        side = rng.choice([-1, 1])
        length = rng.choice([10, 14, 18])
        pieces.append({"kind": "wall", "x": side * (29 - length / 2), "z": round(zw, 1),
                       "length": length})
    # Coin-box stacks with their trigger in front.
    for _ in range(4):
        zc = rng.uniform(z0 + 150, z1 - 60)
        pieces.append({"kind": "coinBoxes", "x": round(rng.uniform(-18, 18), 1),
                       "z": round(zc, 1), "rows": rng.choice([2, 3])})
    # Scenery outside the track: trees and rocks on the far banks.
    for _ in range((z1 - z0) // 12):
        side = rng.choice([-1, 1])
        pieces.append({"kind": rng.choice(["farTree", "farTree", "farRock"]),
                       "x": round(side * rng.uniform(62, 110), 1),
                       "z": round(rng.uniform(z0, z1), 1), "size": round(rng.uniform(1.5, 3.5), 2)})
    first, second = MARKERS[name]
    pieces.append({"kind": "marker", "tag": first, "z": z0 + (110 if name == "B1" else 80)})
    pieces.append({"kind": "marker", "tag": second, "z": z0 + 200})
    return {"name": name, "z0": z0, "z1": z1, "pieces": pieces}


def main():
    rng = random.Random(4863)
    level = {"lap": LAP, "slopeRun": SLOPE_RUN, "waterY": WATER_Y,
             "blocks": [block(rng, *b) for b in BLOCKS]}
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent.parent / "assets/level.json"
    out.write_text(json.dumps(level, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
