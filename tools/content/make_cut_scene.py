#!/usr/bin/env python3
"""Writes the cut-scene page: its letterbox clips under content/clips/cutscene/ and its tree
"Page_CutScene" under the pages of content/scenes/Main.json (replaced when there, else put after the
travel page), with the menu's slot for the cut-scene state and the runner's reference to the item
pop-up player that the page holds.

The letterbox is two black bars that slide in from the top and bottom edges. The show clip switches
the blinds on in its first frame and the hide clip switches them off in its last, so the blinds being
on is the letterbox being down.
"""
import json
import pathlib

from content_kit import key

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/cutscene/"
PAGE = "Page_CutScene"
CUT_SCENE_STATE = 20
BLACK = [0, 0, 0, 1]
BAR_HEIGHT = 190
BAR_WIDTH = 8000
IN_Y = 768 - BAR_HEIGHT / 2 + 10
OUT_Y = 768 + BAR_HEIGHT / 2 + 20
SLIDE = 0.4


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


def page():
    return {
        "name": PAGE,
        "components": [
            {"type": "Page_CutScene",
             "matConnectionUnlock": "materials/route/RouteUnlock",
             "pivotBlinds": "BLINDS",
             "cutsceneStartMission": "StartMission",
             "cutsceneCompleteMission": "CompleteMission",
             "cutsceneSpawnItems": "SpawnItems",
             "cutsceneSpawnWonder": "SpawnWonder"},
            {"type": "Animation", "clips": [CLIPS + c["name"] for c in CLIP_LIST], "playAutomatically": False},
        ],
        "children": [
            {"name": "BLINDS", "active": False, "components": [{"type": "Panel", "depth": 20}],
             "children": [bar("TOP", IN_Y), bar("BOTTOM", -IN_Y)]},
            {"name": "StartMission", "components": [{"type": "CutScene_StartMission"}]},
            {"name": "CompleteMission", "components": [{"type": "CutScene_CompleteMission"}]},
            {"name": "SpawnItems", "components": [{"type": "CutScene_SpawnItems"}]},
            {"name": "SpawnWonder", "components": [{"type": "CutScene_SpawnWonder"}]},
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
        pages.insert(names.index("Page_Travel") + 1, page())
    menu["components"][0]["pages"][CUT_SCENE_STATE] = "PAGES/" + PAGE
    runner = next(o for o in scene["objects"] if o["name"] == "ActionController")
    runner["components"][0]["cutsceneSpawnItems"] = "/Menu/PAGES/" + PAGE + "/SpawnItems"
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    folder = CONTENT / "clips" / "cutscene"
    folder.mkdir(parents=True, exist_ok=True)
    for c in CLIP_LIST:
        (folder / (c["name"] + ".json")).write_text(json.dumps(c, indent=1) + "\n")
    write_scene()


if __name__ == "__main__":
    main()
