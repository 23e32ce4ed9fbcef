#!/usr/bin/env python3
"""Writes the lock panel: its template content/templates/RegionLock.json and its sprite atlas
content/ui/RegionLock.png with content/ui/RegionLock.json.

The atlas has four white 32x32 cells, tinted by the widgets: a rounded frame for 9-slicing, a check
mark, a padlock and a gem. Shapes are drawn as distance fields so their edges come out smooth.

The rows' clips "objective_blink" and "objective_shine" are make_region_unlock_page.py's.

The panel: a title tag (TITLE_BG, LOCK, TITLE) that pops up over the region, and below it the FRAME
that opens when the tag is tapped, with three objective rows and the gem-unlock button.
"""
import json
import math
import pathlib

from content_kit import png, polygon, rounded_box, segment

CELL = 32
NAMES = ["FRAME", "CHECK", "LOCK", "GEM"]
CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
ROOT = CONTENT / "ui"
ATLAS = "ui/RegionLock"
CLIPS = "clips/region/"
INK = [0.16, 0.22, 0.36, 1]


def frame(x, y):
    return rounded_box(x, y, 16, 16, 15, 15, 9)


def check(x, y):
    return min(segment(x, y, 6, 17, 13, 24), segment(x, y, 13, 24, 26, 8)) - 3


def lock(x, y):
    body = max(rounded_box(x, y, 16, 21, 10, 8, 2), -(math.hypot(x - 16, y - 20) - 2.4))
    if y < 13:
        shackle = abs(math.hypot(x - 16, y - 13) - 6.5) - 2
    else:
        shackle = max(abs(abs(x - 16) - 6.5) - 2, y - 14)
    return min(body, shackle)


def gem(x, y):
    return polygon(x, y, [(3, 12), (10, 5), (22, 5), (29, 12), (16, 28)])


SHAPES = [frame, check, lock, gem]


def pixels():
    rows = []
    for py in range(CELL):
        row = bytearray([0])
        for shape in SHAPES:
            for px in range(CELL):
                d = shape(px + 0.5, py + 0.5)
                alpha = max(0.0, min(1.0, 0.5 - d))
                row += bytes([255, 255, 255, round(alpha * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def sprite(name, width, height, color, depth, sliced=False, **extra):
    component = {"type": "Sprite", "atlas": ATLAS, "sprite": name, "width": width, "height": height,
                 "color": color, "depth": depth}
    if sliced:
        component["spriteType"] = "Sliced"
    component.update(extra)
    return component


def label(size, depth, color, text="", **extra):
    component = {"type": "Label", "text": text, "fontSize": size, "color": color, "depth": depth,
                 "alignment": "Center", "verticalAlignment": "Middle"}
    component.update(extra)
    return component


# Every recipe counts kilometres in its second row and answers in its third; those words give a row no
# category, text or icon of their own, so the template's rows carry them: the category, and the count so
# far in a text of its own (keys of make_region_unlock_page.py).
ROW_CATEGORIES = {1: "DISTANCE_TRAVELLED", 2: "NUM_QUESTIONS"}
ROW_COUNTS = {1: ("TotalTravelledKM", "objective_km_so_far"), 2: ("QuestionCount", "objective_answers_so_far")}


def row(index):
    objective = {"type": "Objective", "labelObjective": "TEXT", "labelNumber": "NUMBER", "texture": "ICON",
                 "pivotCheckmark": "CHECK", "anim": "."}
    text = [label(32, 3, INK, alignment="Left", overflow="Shrink", width=300, height=64)]
    if index in ROW_CATEGORIES:
        objective["category"] = ROW_CATEGORIES[index]
        kind, key_name = ROW_COUNTS[index]
        text.append({"type": "AutoLabel", "kind": kind, "translation_key": key_name})
    return {
        "name": f"ROW{index}", "position": [0, 80 - 80 * index, 0],
        "components": [
            {"type": "Animation", "clips": [CLIPS + c for c in ("objective_check", "objective_blink", "objective_shine")],
             "playAutomatically": False},
            objective,
        ],
        "children": [
            {"name": "NUMBER", "position": [-235, 0, 0], "components": [label(38, 3, INK, str(index + 1))]},
            {"name": "ICON", "position": [-175, 0, 0], "components": [{"type": "UiTexture", "width": 60, "height": 60, "depth": 3}]},
            {"name": "TEXT", "position": [25, 0, 0], "components": text},
            {"name": "BOX", "position": [225, 0, 0], "components": [sprite("FRAME", 52, 52, [0.82, 0.86, 0.92, 1], 2, True)]},
            {"name": "CHECK", "active": False, "position": [225, 0, 0],
             "components": [sprite("CHECK", 56, 56, [0.2, 0.68, 0.25, 1], 4)]},
        ],
    }


def template():
    clips = [CLIPS + name for name in ("objective_popup", "objective_close", "objective_maximize",
                                       "objective_minimize", "objective_unlock")]
    gems = {
        "name": "BTN_GEMS", "position": [0, -125, 0],
        "components": [sprite("FRAME", 220, 64, [0.25, 0.62, 0.3, 1], 2, True),
                       {"type": "Button", "onClick": [{"target": "/RegionLock", "message": "OnCheat"}]}],
        "children": [{"name": "GEM", "components": [sprite("GEM", 48, 48, [0.55, 0.9, 1, 1], 3)]}],
    }
    frame = {
        "name": "FRAME", "active": False, "position": [0, -215, 0],
        "components": [sprite("FRAME", 580, 330, [0.96, 0.97, 1, 0.97], 1, True, blocksInput=True)],
        "children": [{"name": "ROWS", "position": [0, 35, 0], "children": [row(i) for i in range(3)]}, gems],
    }
    lock = {
        "type": "RegionLock", "widget": ".", "anim": ".", "labelTitle": "TITLE",
        "objectives": [f"FRAME/ROWS/ROW{i}" for i in range(3)],
        "pivotCheatUnlock": "FRAME/BTN_GEMS", "pivotFrame": "FRAME", "pivotTitleBG": "TITLE_BG",
    }
    return {"object": {
        "name": "RegionLock",
        "components": [
            {"type": "Panel", "depth": 30, "alpha": 0},
            {"type": "Widget", "width": 300, "height": 80},
            {"type": "Button", "onClick": [{"target": ".", "message": "OnClick"}]},
            {"type": "Animation", "clips": clips, "playAutomatically": False},
            lock,
        ],
        "children": [
            {"name": "TITLE_BG", "active": False, "components": [sprite("FRAME", 300, 80, [0.1, 0.17, 0.33, 0.92], 0, True)]},
            {"name": "LOCK", "position": [-118, 0, 0], "components": [sprite("LOCK", 44, 44, [1, 0.8, 0.25, 1], 2)]},
            {"name": "TITLE", "position": [22, 0, 0],
             "components": [label(36, 3, [1, 1, 1, 1], overflow="Shrink", width=220, height=60)]},
            frame,
        ],
    }}


def main():
    ROOT.mkdir(parents=True, exist_ok=True)
    width = CELL * len(NAMES)
    (ROOT / "RegionLock.png").write_bytes(png(width, CELL, pixels()))
    sprites = {name: {"rect": [i * CELL, 0, CELL, CELL]} for i, name in enumerate(NAMES)}
    sprites["FRAME"]["border"] = [10, 10, 10, 10]
    atlas = {"texture": "ui/RegionLock.png", "size": [width, CELL], "pixelSize": 1, "sprites": sprites}
    (ROOT / "RegionLock.json").write_text(json.dumps(atlas, indent=1) + "\n")
    (CONTENT / "templates" / "RegionLock.json").write_text(json.dumps(template(), indent=1) + "\n")


if __name__ == "__main__":
    main()
