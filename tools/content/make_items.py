#!/usr/bin/env python3
"""Writes the items: the sheet, a template, mesh and icon per row, three piece models per souvenir, the
clips every item plays and the two item looks.

content/data/items.csv                    name, file, hat ("1"), size, use
content/items/<Name>.json                 per row (name without blanks and dots): "PivotAnim" (with the
                                          flying-object blend) > "Pivot" > "Model" with the mesh and its
                                          collider, and "PivotGround", "PivotCenter", "PivotDiorama" (hats
                                          also "PivotHead")
content/items/models/<Name>.json          low-poly vertex-coloured meshes, seeded by the name
content/items/icons/Missing, Arrow_City   64 x 64 flat icons; each item's own icon is drawn from its model
                                          by tools/content/capture_item_icons
content/souvenirs/icons/<Name>_Part_0<n>  an icon per piece, and "Missing"
content/souvenirs/<Name>_Part_0<n>.json   three pieces per souvenir of content/data/souvenirs.csv, the
content/souvenirs/models/...              same layout, a third of the souvenir each
content/clips/items/*.json                the twelve item clips, none looping
content/materials/items/*.json            "Item" and "EquippedItem"

Our own shapes and colours; seeded, so running it again writes the same files."""

import csv
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from content_kit import MeshBuilder as KitMeshBuilder, key, png  # noqa: E402

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
SEED = 1912

# name, hat, size, shape
ROWS = [
    ("Compass", "", "", "compass"), ("Sextant", "", "", "wedge"), ("Spyglass", "", "", "tube"),
    ("Pocket Watch", "", "", "disc"), ("Lantern", "", "", "box"), ("Map Scroll", "", "", "tube"),
    ("Ship Bell", "", "", "cone"), ("Anchor", "", "1.5", "wedge"), ("Kettle", "", "", "box"),
    ("Fishing Rod", "", "", "tube"), ("Telescope", "", "1.5", "tube"), ("Kite", "", "", "wedge"),
    ("Straw Hat", "1", "", "hat"), ("Top Hat", "1", "", "hat"), ("Bowler Hat", "1", "", "hat"),
    ("Beret", "1", "", "hat"), ("Sailor Cap", "1", "", "hat"),
    ("Gem", "", "", "cone"), ("Star", "", "", "disc"), ("ARROW_CITY", "", "", "cone"),
]
CLIPS = {
    "item_popup": [("scale", [key(0, [0, 0, 0]), key(0.35, [1, 1, 1], "easeOutBack")])],
    "item_popup_from_pivot": [("scale", [key(0, [0, 0, 0]), key(0.5, [1, 1, 1], "easeOutBack")]),
                              ("progressToPivot", [key(0, 1), key(0.5, 0)])],
    "item_idle": [("position", [key(0, [0, 0, 0]), key(0.6, [0, 0.01, 0]), key(1.2, [0, 0, 0])])],
    "item_hide": [("scale", [key(0, [1, 1, 1]), key(0.3, [0, 0, 0], "easeInBack")])],
    "item_pickup": [("position", [key(0, [0, 0, 0]), key(0.25, [0, 0.08, 0]), key(0.5, [0, 0, 0])])],
    "item_shrinkto_pivot": [("progressToPivot", [key(0, 0), key(0.5, 1)]),
                            ("scale", [key(0, [1, 1, 1]), key(0.5, [0, 0, 0], "easeInQuad")])],
    "item_moveto_pivot": [("progressToPivot", [key(0, 0), key(0.6, 1)])],
    "item_moveto_player": [("progressToCamFront", [key(0, 0), key(0.8, 1, "easeInOutQuad")])],
    "item_collect_piece": [("progressToItems", [key(0, 0), key(0.7, 1, "easeInQuad")]),
                           ("scale", [key(0, [1, 1, 1]), key(0.7, [0.3, 0.3, 0.3])])],
    "item_equip": [("progressToPivot", [key(0, 0), key(0.5, 1)])],
    "item_walk": [("rotation", [key(0, [0, 0, -6]), key(0.2, [0, 0, 6]), key(0.4, [0, 0, -6])])],
    "item_stand_at_ease": [("rotation", [key(0, [0, 0, -3]), key(0.2, [0, 0, 0])])],
}


def stripped(name):
    return name.replace(" ", "").replace(".", "")


def write(path, document):
    full = os.path.join(CONTENT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def write_png(path, data):
    full = os.path.join(CONTENT, path + ".png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as out:
        out.write(data)


class MeshBuilder(KitMeshBuilder):
    def prism(self, bottom, top, r0, r1, sides, side_color, cap_color):
        # The rings run clockwise seen from above, so every face is wound and lit from outside.
        ring = lambda r, y: [(r * math.cos(2 * math.pi * k / sides), y, -r * math.sin(2 * math.pi * k / sides))
                             for k in range(sides)]
        lo, hi = ring(r0, bottom), ring(r1, top)
        for k in range(sides):
            j = (k + 1) % sides
            self.triangle(lo[k], hi[k], hi[j], side_color)
            self.triangle(lo[k], hi[j], lo[j], side_color)
            self.triangle((0, top, 0), hi[j], hi[k], cap_color)
            self.triangle((0, bottom, 0), lo[k], lo[j], cap_color)

    def document(self, name):
        return {"name": name, "positions": self.positions, "normals": self.normals, "colors": self.colors,
                "submeshes": [self.indices]}


STRAW = [0.93, 0.82, 0.48, 1]
BRASS, FACE, NEEDLE = [0.85, 0.66, 0.25, 1], [0.96, 0.95, 0.9, 1], [0.85, 0.12, 0.1, 1]


def compass(m):
    """A brass case with a white face and a red needle pointing north: the errand's item must read as
    a compass from the board's height, not as a coloured dot."""
    m.prism(0, 0.02, 0.065, 0.06, 16, BRASS, BRASS)
    m.prism(0.02, 0.023, 0.052, 0.052, 16, FACE, FACE)
    y, w, r = 0.025, 0.012, 0.046
    m.triangle((-w, y, 0), (w, y, 0), (0, y, r), NEEDLE)
    m.triangle((w, y, 0), (-w, y, 0), (0, y, -r), BRASS)


def colour(rng):
    return [round(rng.uniform(0.25, 0.95), 3) for _ in range(3)] + [1]


def shape_mesh(name, shape, rng):
    m = MeshBuilder()
    a, b = colour(rng), colour(rng)
    if name.endswith("StrawHat"):
        a = STRAW
    if shape == "compass":
        compass(m)
    elif shape == "disc":
        m.prism(0, 0.015, 0.04, 0.04, 10, a, b)
    elif shape == "tube":
        m.prism(0, 0.09, 0.012, 0.01, 6, a, b)
    elif shape == "cone":
        m.prism(0, 0.07, 0.035, 0.004, 6, a, b)
    elif shape == "wedge":
        m.prism(0, 0.05, 0.04, 0.015, 3, a, b)
    elif shape == "hat":
        m.prism(0, 0.006, 0.05, 0.05, 12, a, a)
        m.prism(0.006, 0.045, 0.028, 0.025, 12, b, a)
    else:
        m.prism(0, 0.05, 0.03, 0.03, 4, a, b)
    return m.document(name)


def piece_mesh(name, n, rng):
    m = MeshBuilder()
    m.prism(0.02 * (n - 1), 0.02 * n, 0.045 - 0.01 * n, 0.04 - 0.01 * n, 5 + n, colour(rng), colour(rng))
    return m.document(name)


def template(name, mesh, hat):
    model = {"name": "Model", "components": [
        {"type": "MeshRenderer", "mesh": mesh, "material": "materials/items/EquippedItem" if hat else "materials/items/Item"},
        {"type": "MeshCollider", "mesh": mesh}]}
    # The trunk's turntable carries the item at its diorama pivot: the item stands on it.
    pivots = [{"name": "PivotGround"}, {"name": "PivotCenter", "position": [0, 0.025, 0]}, {"name": "PivotDiorama"}]
    if hat:
        # The head bone sits at the base of the head: a hat goes about a head's height above it.
        pivots.append({"name": "PivotHead", "position": [0, -0.052, 0]})
    return {"object": {"name": name, "children": [
        {"name": "PivotAnim", "components": [{"type": "MultiLerp", "camFrontLocalPos": [0, -0.2, 0.95]}],
         "children": [{"name": "Pivot", "children": [model] + pivots}]}]}}


def icon(rgb, mark):
    rows = []
    for yy in range(64):
        row = bytearray([0])
        for xx in range(64):
            inside = (xx - 32) ** 2 + (yy - 32) ** 2 < 28 ** 2
            edge = mark and abs(xx - yy) < 3 and inside
            c = [255, 255, 255] if edge else rgb
            row += bytes(c + [255 if inside else 0])
        rows.append(bytes(row))
    return png(64, 64, b"".join(rows))


def souvenirs():
    with open(os.path.join(CONTENT, "data", "souvenirs.csv"), newline="") as f:
        rows = list(csv.reader(f))[1:]
    return [r[0] for r in rows if len(r) > 5 and r[0] and r[5]]


def main():
    rng = random.Random(SEED)
    sheet = [["name", "file", "hat", "size", "use"]]
    for name, hat, size, shape in ROWS:
        file = stripped(name)
        sheet.append([name, file if file != name else "", hat, size, "x"])
        write("items/models/" + file, shape_mesh(file, shape, rng))
        write("items/" + file, template(name, "items/models/" + file, hat == "1"))
        # Drawn once for the flat icon the capture has replaced; kept so the colours after it stay the same.
        colour(rng)
    write_png("items/icons/Missing", icon([128, 128, 128], True))
    write_png("items/icons/Arrow_City", icon([230, 80, 60], False))
    with open(os.path.join(CONTENT, "data", "items.csv"), "w", newline="") as out:
        csv.writer(out, lineterminator="\n").writerows(sheet)
    for souvenir in souvenirs():
        for n in (1, 2, 3):
            file = stripped(souvenir) + "_Part_0" + str(n)
            write("souvenirs/models/" + file, piece_mesh(file, n, rng))
            write("souvenirs/" + file, template(souvenir + " " + str(n), "souvenirs/models/" + file, False))
            write_png("souvenirs/icons/" + file, icon([int(255 * x) for x in colour(rng)[:3]], False))
    write_png("souvenirs/icons/Missing", icon([128, 128, 128], True))
    for name, tracks in CLIPS.items():
        length = max(k["time"] for _, keys in tracks for k in keys)
        write("clips/items/" + name, {"name": name, "length": length, "wrap": "once", "tracks": [
            {"path": "PivotAnim", "property": prop, "keys": keys} for prop, keys in tracks],
            "events": [{"time": round(length / 2, 3), "function": "OnAnimEvent"}] if name in ("item_hide", "item_collect_piece") else []})
    write("materials/items/Item", {"name": "Item", "shader": "Lit/Color", "colors": {"_Color": [1, 1, 1, 1]}})
    write("materials/items/EquippedItem", {"name": "EquippedItem", "shader": "Lit/Color",
                                          "colors": {"_Color": [1, 0.95, 0.9, 1]}})


if __name__ == "__main__":
    main()
