#!/usr/bin/env python3
"""The cross-promotion library's object in content/scenes/Main.json and its feed address on GameSettings.

- TolvoCrossPromo: the library's one component, after the settings it reads the address from: the game's id
  in the publisher's feed "globetrail", no informational log, not in the publisher's test mode.
- GameSettings.urlCrossPromoFeed: empty. The repository names no publisher's server, so the shipped game
  keeps the library off; tests give a local server's address.

Running it again writes the same file.
"""
import json
import pathlib

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"

LIBRARY = {"name": "TolvoCrossPromo", "components": [
    {"type": "TolvoCrossPromo", "gameId": "globetrail", "showLog": False, "testCrossPromo": False}]}


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    settings = next(o for o in scene["objects"] if o["name"] == "GameSettings")
    values = next(c for c in settings["components"] if c["type"] == "GameSettings")
    values["urlCrossPromoFeed"] = ""
    names = [o["name"] for o in scene["objects"]]
    if "TolvoCrossPromo" in names:
        scene["objects"][names.index("TolvoCrossPromo")] = LIBRARY
    else:
        scene["objects"].insert(names.index("GameSettings") + 1, LIBRARY)
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    write_scene()


if __name__ == "__main__":
    main()
