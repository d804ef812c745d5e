#!/usr/bin/env python3
"""Writes the AngryBowl stage files (assets/stages/angrybowl/) from the layouts below.

The files are the game's data; this script is only how they were laid out: each stage is built
from a few helpers that stack pieces exactly on each other, so nothing starts inside another
piece or hangs in the air. Run it, then prove the stages with
`sixtyfeet-tool stages solve --game AngryBowl` and `stages still`.
"""
import json
import os
import sys

Z = 18.3          # the middle of the deck's front (the hundred-pin head pin's spot)
BOX = 0.3         # the common corrugated box, 30 cm a side (27 litres, 5.4 kg)
SMALL = 0.25
PLANK_T = 0.03    # a 30 mm pine board
PLANK_W = 0.2
DRUM_D, DRUM_H = 0.31, 0.41   # a 30-litre steel drum
BIG_D, BIG_H = 0.572, 0.851   # the 208-litre drum
TRUSS_W = 0.29


class Stage:
    def __init__(self, name, hint=None):
        self.name = name
        self.hint = hint  # one short line on screen for the first stages
        self.pins = []
        self.blocks = []

    def block(self, kind, size, x, y0, z, rot=None, static=False, yc=None):
        """A piece whose bottom is at y0 (or whose centre is at yc); returns its top."""
        cy = yc if yc is not None else y0 + size[1] / 2
        b = {"kind": kind, "size": [round(s, 4) for s in size], "position": [round(x, 4), round(cy, 4), round(z, 4)]}
        if rot:
            b["rotation"] = rot
        if static:
            b["static"] = True
        self.blocks.append(b)
        return cy + size[1] / 2

    def box(self, x, y0, z, sx=BOX, sy=BOX, sz=BOX, yaw=0):
        return self.block("CardboardBox", [sx, sy, sz], x, y0, z, [0, yaw, 0] if yaw else None)

    def tower(self, x, z, n, s=BOX):
        y = 0
        for _ in range(n):
            y = self.box(x, y, z, s, s, s)
        return y

    def plank(self, x, y0, z, length, along="x", width=PLANK_W):
        size = [length, PLANK_T, width] if along == "x" else [width, PLANK_T, length]
        return self.block("WoodPlank", size, x, y0, z)

    def drum(self, x, y0, z, d=DRUM_D, h=DRUM_H):
        return self.block("MetalBarrel", [d, h, d], x, y0, z)

    def drum_lying(self, x, y0, z, axis="x", d=DRUM_D, h=DRUM_H):
        # Rolled onto its side: a quarter turn about z lays the drum's axis along x, about x along z.
        rot = [0, 0, 90] if axis == "x" else [90, 0, 0]
        self.blocks.append({"kind": "MetalBarrel", "size": [d, h, d], "position": [x, round(y0 + d / 2, 4), z],
                            "rotation": rot})
        return y0 + d

    def truss_leg(self, x, z, height, w=TRUSS_W):
        return self.block("MetalTruss", [w, height, w], x, 0, z)

    def truss_beam(self, x, y0, z, length, along="x", w=TRUSS_W):
        size = [length, w, w] if along == "x" else [w, w, length]
        return self.block("MetalTruss", size, x, y0, z)

    def wall(self, x0, x1, z, height, depth=0.15):
        return self.block("Static", [x1 - x0, height, depth], (x0 + x1) / 2, 0, z, static=True)

    def pin(self, x, y, z):
        self.pins.append({"position": [round(x, 4), round(y, 4), round(z, 4)]})

    def json(self):
        head = {"name": self.name}
        if self.hint:
            head["hint"] = self.hint
        return {**head, "pins": self.pins, "blocks": self.blocks}


def stages():
    out = []

    s = Stage("Three Behind Boxes", "Roll through the boxes to the pins")
    for x in (-0.32, 0, 0.32):
        s.box(x, 0, Z - 0.1)
    for x in (-0.15, 0, 0.15):
        s.pin(x, 0, Z + 0.35)
    out.append(s)

    s = Stage("On the Boxes")
    for x in (-0.35, 0, 0.35):
        s.pin(x, s.box(x, 0, Z), Z)
    out.append(s)

    s = Stage("Box Wall")
    for row in range(2):
        for x in (-0.45, -0.15, 0.15, 0.45):
            s.box(x, row * BOX, Z)
    for x in (-0.3, 0, 0.3):
        s.pin(x, 0, Z + 0.4)
    out.append(s)

    s = Stage("Little Pyramid")
    for x in (-0.31, 0, 0.31):
        s.box(x, 0, Z)
    for x in (-0.155, 0.155):
        s.box(x, BOX, Z)
    s.pin(0, s.box(0, 2 * BOX, Z), Z)
    s.pin(-0.6, 0, Z + 0.1)
    s.pin(0.6, 0, Z + 0.1)
    out.append(s)

    # The first stage: its two boxes stand side by side in the middle of the lane, so the straight
    # ball a new player rolls first knocks the legs out from under the plank.
    s = Stage("Plank Bridge", "Knock the legs out")
    for x in (-0.15, 0.15):
        s.box(x, 0, Z)
    top = s.plank(0, BOX, Z, 1.1)
    for x in (-0.3, 0, 0.3):
        s.pin(x, top, Z)
    out.append(s)

    s = Stage("Drums")
    for x in (-0.4, 0, 0.4):
        s.pin(x, s.drum(x, 0, Z + 0.2), Z + 0.2)
    out.append(s)

    s = Stage("Both Sides")
    for side in (-1, 1):
        s.pin(side * 0.75, s.box(side * 0.75, 0, Z), Z)
        s.pin(side * 0.6, 0, Z + 0.4)
    out.append(s)

    s = Stage("Truss Table", "Drag across the middle to aim at a leg")
    for x in (-0.4, 0.4):
        s.truss_leg(x, Z + 0.2, 0.5)
    top = s.plank(0, 0.5, Z + 0.2, 1.2, width=0.3)
    for x in (-0.3, 0, 0.3):
        s.pin(x, top, Z + 0.2)
    out.append(s)

    s = Stage("Behind the Wall")
    s.wall(-1.15, -0.28, Z - 0.2, 0.6)
    s.wall(0.28, 1.15, Z - 0.2, 0.6)
    for x in (-0.5, 0.5):
        s.box(x, 0, Z + 0.3)
    for x in (-0.12, 0.12):
        s.pin(x, 0, Z + 0.3)
    s.pin(0, 0, Z + 0.55)
    out.append(s)

    s = Stage("Box Tower")
    s.pin(0, s.tower(0, Z, 4), Z)
    for x in (-0.25, 0.25):
        s.pin(x, 0, Z + 0.45)
    out.append(s)

    s = Stage("Twin Towers")
    for x in (-0.45, 0.45):
        s.pin(x, s.tower(x, Z, 3), Z)
    s.pin(0, 0, Z + 0.3)
    out.append(s)

    s = Stage("Drum on a Shelf")
    for x in (-0.45, 0.45):
        s.box(x, 0, Z)
    top = s.plank(0, BOX, Z, 1.2, width=0.3)
    s.drum_lying(0, top, Z, axis="z")
    for x in (-0.85, 0.85):
        s.pin(x, 0, Z)
        s.pin(x, 0, Z + 0.25)
    out.append(s)

    s = Stage("Upper Floor")
    for x in (-0.35, 0.35):
        for z in (Z - 0.15, Z + 0.35):
            s.box(x, 0, z, SMALL, 0.4, SMALL)
    top = s.plank(0, 0.4, Z + 0.1, 1.0, width=0.72)
    for x in (-0.3, 0, 0.3):
        s.pin(x, top, Z + 0.1)
    out.append(s)

    s = Stage("Truss Gate")
    for x in (-0.55, 0.55):
        s.tower(x, Z, 2)
    top = s.truss_beam(0, 2 * BOX, Z, 1.4)
    for x in (-0.35, 0, 0.35):
        s.pin(x, top, Z)
    s.pin(0, 0, Z + 0.5)
    out.append(s)

    s = Stage("Drum Line")
    for i, x in enumerate((-0.7, -0.35, 0, 0.35, 0.7)):
        top = s.drum(x, 0, Z)
        if i % 2 == 0:
            s.pin(x, top, Z)
    for x in (-0.2, 0.2):
        s.pin(x, 0, Z + 0.45)
    out.append(s)

    s = Stage("Staircase")
    for i, x in enumerate((-0.45, -0.15, 0.15, 0.45)):
        top = s.tower(x, Z, i + 1)
        s.pin(x, top, Z)
    out.append(s)

    s = Stage("Long Bridge")
    for x in (-0.8, 0, 0.8):
        s.box(x, 0, Z)
    for x in (-0.4, 0.4):
        top = s.plank(x, BOX, Z, 0.78)
    for x in (-0.6, -0.25, 0.25, 0.6):
        s.pin(x, top, Z)
    s.pin(0, top, Z)
    out.append(s)

    s = Stage("Fortress")
    s.wall(-1.1, -0.75, Z + 0.2, 0.5, depth=0.8)
    s.wall(0.75, 1.1, Z + 0.2, 0.5, depth=0.8)
    for x in (-0.45, -0.15, 0.15, 0.45):
        s.box(x, 0, Z - 0.1)
    for x in (-0.3, 0.3):
        s.pin(x, s.box(x, 0, Z + 0.4), Z + 0.4)
    s.pin(0, 0, Z + 0.45)
    out.append(s)

    s = Stage("Drum Pyramid")
    s.block("Static", [0.1, 0.1, 0.5], -0.52, 0, Z, static=True)
    s.block("Static", [0.1, 0.1, 0.5], 0.52, 0, Z, static=True)
    for x in (-0.31, 0, 0.31):
        s.drum_lying(x, 0, Z, axis="z")
    for x in (-0.155, 0.155):
        s.drum_lying(x, DRUM_D * 0.866, Z, axis="z")
    s.pin(0, 0, Z + 0.45)
    for x in (-0.35, 0.35):
        s.pin(x, 0, Z + 0.45)
    out.append(s)

    s = Stage("Pins Upstairs")
    for x in (-0.4, 0.4):
        s.box(x, 0, Z, SMALL, 0.35, SMALL)
    f1 = s.plank(0, 0.35, Z, 1.05, width=0.3)
    for x in (-0.25, 0.25):
        s.box(x, f1, Z, SMALL, 0.3, SMALL)
    f2 = s.plank(0, f1 + 0.3, Z, 0.75, width=0.3)
    for x in (-0.45, 0.45):
        s.pin(x, f1, Z)
    s.pin(0, f2, Z)
    s.pin(0, 0, Z + 0.4)
    out.append(s)

    s = Stage("The Vault")
    s.wall(-1.15, -0.3, Z - 0.3, 0.7)
    s.wall(0.3, 1.15, Z - 0.3, 0.7)
    for x in (-0.3, 0.3):
        s.pin(x, s.box(x, 0, Z + 0.2), Z + 0.2)
    s.pin(0, s.box(0, 0, Z + 0.55), Z + 0.55)
    s.pin(-0.6, 0, Z + 0.5)
    s.pin(0.6, 0, Z + 0.5)
    out.append(s)

    s = Stage("Scatter")
    for x, dz in ((-0.8, 0), (-0.4, 0.3), (0, 0), (0.4, 0.3), (0.8, 0)):
        s.pin(x, s.box(x, 0, Z + dz, SMALL, SMALL, SMALL), Z + dz)
    for x in (-0.6, 0.6, -0.2, 0.2):
        s.pin(x, 0, Z + 0.75)
    out.append(s)

    s = Stage("Truss Tower")
    for x in (-0.3, 0.3):
        for z in (Z - 0.1, Z + 0.3):
            s.truss_leg(x, z, 0.45, w=0.1)
    f1 = s.plank(0, 0.45, Z - 0.1, 0.8)
    f1 = s.plank(0, 0.45, Z + 0.3, 0.8)
    s.block("WoodPlank", [0.8, PLANK_T, 0.6], 0, f1, Z + 0.1)
    f2 = f1 + PLANK_T
    for x in (-0.25, 0.25):
        s.pin(x, f2, Z + 0.1)
    s.pin(0, f2, Z + 0.1)
    for x in (-0.7, 0.7):
        s.pin(x, 0, Z + 0.3)
    out.append(s)

    s = Stage("Drums Behind the Wall")
    s.wall(-1.15, -0.62, Z - 0.3, 0.6)
    s.wall(-0.1, 0.1, Z - 0.3, 0.6)
    s.wall(0.62, 1.15, Z - 0.3, 0.6)
    for x in (-0.35, 0.35):
        s.pin(x, s.drum(x, 0, Z + 0.1), Z + 0.1)
    for x in (-0.42, 0.42):
        s.pin(x, 0, Z + 0.55)
    out.append(s)

    s = Stage("Crates and Barrels")
    s.drum(-0.6, 0, Z)
    s.pin(-0.6, s.box(-0.6, DRUM_H, Z, SMALL, SMALL, SMALL), Z)
    s.pin(0, s.tower(0, Z, 2), Z)
    s.box(0.6, 0, Z)
    s.pin(0.6, s.drum(0.6, BOX, Z), Z)
    for x in (-0.3, 0.3):
        s.pin(x, 0, Z + 0.5)
    out.append(s)

    s = Stage("Three Towers")
    for x in (-0.6, 0, 0.6):
        s.pin(x, s.tower(x, Z, 4), Z)
    for x in (-0.3, 0.3):
        s.pin(x, 0, Z + 0.4)
    out.append(s)

    s = Stage("Bridge over the Wall")
    s.wall(-1.15, -0.4, Z - 0.5, 0.12, depth=0.1)
    s.wall(0.4, 1.15, Z - 0.5, 0.12, depth=0.1)
    for x in (-0.36, 0.36):
        s.tower(x, Z, 2)
    top = s.plank(0, 2 * BOX, Z, 1.05, width=0.3)
    for x in (-0.36, -0.12, 0.12, 0.36):
        s.pin(x, top, Z)
    s.pin(0, 0, Z + 0.45)
    out.append(s)

    s = Stage("Castle")
    for x in (-0.7, 0.7):
        s.pin(x, s.tower(x, Z - 0.2, 3), Z - 0.2)
        s.pin(x, s.tower(x, Z + 0.5, 3), Z + 0.5)
    for x in (-0.35, 0, 0.35):
        s.box(x, 0, Z - 0.2)
    s.pin(0, s.box(0, 0, Z + 0.2), Z + 0.2)
    out.append(s)

    s = Stage("Skyline")
    for x in (-0.7, -0.23, 0.23, 0.7):
        top = s.tower(x, Z, 4 if abs(x) < 0.5 else 3)
        s.pin(x, top, Z)
    for x in (-0.465, 0.465):
        s.box(x, 0, Z + 0.35, SMALL, SMALL, SMALL)
    s.pin(0, 0, Z + 0.45)
    out.append(s)

    s = Stage("Upper Deck and Drums")
    s.wall(-1.15, -0.8, Z - 0.35, 0.5)
    s.wall(0.8, 1.15, Z - 0.35, 0.5)
    for x in (-0.3, 0.3):
        s.box(x, 0, Z, SMALL, 0.4, SMALL)
    f1 = s.plank(0, 0.4, Z, 0.9, width=0.3)
    for x in (-0.3, 0, 0.3):
        s.pin(x, f1, Z)
    for x in (-0.6, 0.6):
        s.pin(x, s.drum(x, 0, Z + 0.35), Z + 0.35)
    s.pin(0, s.tower(0, Z + 0.55, 3), Z + 0.55)
    for x in (-0.4, 0.4):
        s.pin(x, 0, Z + 0.7)
    out.append(s)
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "stages", "angrybowl")
    os.makedirs(root, exist_ok=True)
    order = sys.argv[1:]  # optional: layout names in play order (after solving)
    layouts = stages()
    if order:
        byname = {s.name: s for s in layouts}
        layouts = [byname[n] for n in order]
    names = []
    for i, s in enumerate(layouts):
        name = "stage_%02d.json" % (i + 1)
        with open(os.path.join(root, name), "w") as f:
            json.dump(s.json(), f, indent=1)
            f.write("\n")
        names.append(name)
    with open(os.path.join(root, "game.json"), "w") as f:
        json.dump({"MaxBallCount": 10, "StageClearBonusBallCount": 3, "stages": names}, f, indent=1)
        f.write("\n")
    print("%d stages written to %s" % (len(layouts), os.path.normpath(root)))


if __name__ == "__main__":
    main()
