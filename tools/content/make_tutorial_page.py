#!/usr/bin/env python3
"""Writes the first-play tutorial's page: its letterbox clips under content/clips/tutorial/ and its tree
"Page_Tutorial" under the pages of content/scenes/Main.json (replaced when there, else put after the
cut-scene page), with the menu's slot for the tutorial state.

The letterbox is two black bars sliding in from the top and bottom edges, as the cut-scenes' are; the
show clip switches the blinds on in its first frame and the hide clip off in its last. The skip button
sits in the bottom right corner, above the lower bar.
"""
import json
import pathlib

from content_kit import key

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/tutorial/"
PAGE = "Page_Tutorial"
TUTORIAL_STATE = 18
BLACK = [0, 0, 0, 1]
BAR_HEIGHT = 190
BAR_WIDTH = 8000
IN_Y = 768 - BAR_HEIGHT / 2 + 10
OUT_Y = 768 + BAR_HEIGHT / 2 + 20
SLIDE = 0.4
SKIP_COLOUR = [0.93, 0.55, 0.16, 1]


def clip(name, length, tracks):
    return {"name": name, "length": length, "wrap": "once", "tracks": tracks}


def track(path, prop, *keys):
    return {"path": path, "property": prop, "keys": list(keys)}


def slide(sign, start, end, ease):
    return track("BLINDS/TOP" if sign > 0 else "BLINDS/BOTTOM", "position",
                 key(0, [0, sign * start, 0], ease), key(SLIDE, [0, sign * end, 0]))


CLIP_LIST = [
    clip("letterbox_show", SLIDE, [track("BLINDS", "active", key(0, True)),
                                   slide(1, OUT_Y, IN_Y, "easeOutQuad"), slide(-1, OUT_Y, IN_Y, "easeOutQuad")]),
    clip("letterbox_hide", SLIDE, [track("BLINDS", "active", key(0, True), key(SLIDE, False)),
                                   slide(1, IN_Y, OUT_Y, "easeInQuad"), slide(-1, IN_Y, OUT_Y, "easeInQuad")]),
]


def bar(name, y):
    return {"name": name, "position": [0, y, 0],
            "components": [{"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "spriteType": "Sliced",
                            "width": BAR_WIDTH, "height": BAR_HEIGHT, "color": BLACK, "depth": 0}]}


def skip_button():
    return {
        "name": "BTN_SKIP",
        "components": [
            {"type": "Widget", "width": 300, "height": 96, "anchor": {"point": "BottomRight", "offset": [-190, 250]}},
            {"type": "Panel", "depth": 21},
            {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "spriteType": "Sliced",
             "width": 300, "height": 96, "color": SKIP_COLOUR},
            {"type": "Button", "hoverColor": [1, 0.65, 0.26, 1], "pressedColor": [0.65, 0.38, 0.1, 1],
             "onClick": [{"target": "/Menu/PAGES/" + PAGE, "message": "OnSkip"}]},
        ],
        "children": [
            {"name": "LABEL", "components": [{"type": "Label", "text": "", "fontSize": 48, "alignment": "Center",
                                              "color": [1, 1, 1, 1]}]},
        ],
    }


def page():
    return {
        "name": PAGE,
        "components": [
            {"type": "Page_Tutorial", "pivotBlinds": "BLINDS", "pivotSkip": "BTN_SKIP",
             "labelSkip": "BTN_SKIP/LABEL", "anim": "."},
            {"type": "Animation", "clips": [CLIPS + c["name"] for c in CLIP_LIST], "playAutomatically": False},
        ],
        "children": [
            {"name": "BLINDS", "active": False, "components": [{"type": "Panel", "depth": 20}],
             "children": [bar("TOP", IN_Y), bar("BOTTOM", -IN_Y)]},
            skip_button(),
        ],
    }


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    pages = next(c for c in menu["children"] if c["name"] == "PAGES")["children"]
    names = [c["name"] for c in pages]
    if PAGE in names:
        pages[names.index(PAGE)] = page()
    else:
        pages.insert(names.index("Page_CutScene") + 1, page())
    menu["components"][0]["pages"][TUTORIAL_STATE] = "PAGES/" + PAGE
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    folder = CONTENT / "clips" / "tutorial"
    folder.mkdir(parents=True, exist_ok=True)
    for c in CLIP_LIST:
        (folder / (c["name"] + ".json")).write_text(json.dumps(c, indent=1) + "\n")
    write_scene()


if __name__ == "__main__":
    main()
