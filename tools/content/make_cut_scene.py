#!/usr/bin/env python3
"""Writes the cut-scene page: its letterbox clips under content/clips/cutscene/ and its tree
"Page_CutScene" under the pages of content/scenes/Main.json (replaced when there, else put after the
travel page), with the menu's slot for the cut-scene state and the runner's reference to the item
pop-up player that the page holds.

The letterbox is two black bars that slide in from the top and bottom edges (content_kit's letterbox).
"""
import json
import pathlib

from content_kit import letterbox_blinds, letterbox_clips, put_menu_page, write_clips

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/cutscene/"
PAGE = "Page_CutScene"
CUT_SCENE_STATE = 20
CLIP_LIST = letterbox_clips()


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
            letterbox_blinds(),
            {"name": "StartMission", "components": [{"type": "CutScene_StartMission"}]},
            {"name": "CompleteMission", "components": [{"type": "CutScene_CompleteMission"}]},
            {"name": "SpawnItems", "components": [{"type": "CutScene_SpawnItems"}]},
            {"name": "SpawnWonder", "components": [{"type": "CutScene_SpawnWonder"}]},
        ],
    }


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    put_menu_page(scene, page(), "Page_Travel", CUT_SCENE_STATE)
    runner = next(o for o in scene["objects"] if o["name"] == "ActionController")
    runner["components"][0]["cutsceneSpawnItems"] = "/Menu/PAGES/" + PAGE + "/SpawnItems"
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    write_clips(CONTENT / "clips" / "cutscene", CLIP_LIST)
    write_scene()


if __name__ == "__main__":
    main()
