#!/usr/bin/env python3
"""The profile page in content/scenes/Main.json, the two selection looks under
content/materials/profile/ and the page's texts in content/data/translation.csv.

The profile page holds the panel (title, palette, random and OK buttons, one tap area over each avatar)
and, apart from it, the stage: both avatars from their templates, on the layer only the page's own
camera draws, far from the globe. The camera draws after the interface's, so the figures stand over the
panel. Each avatar's skin in its model is white (make_characters.py), the base colour listed here.
The menu's page list names the page at its state; the language notice after it is make_quiz_bonuses.py's. Run after make_characters.py, which writes the
avatars' templates. Running it again writes the same files.
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_kit import Fail, write_texts  # noqa: E402

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
PAGE = "/Menu/PAGES/Page_Profile"
# Menu::State number of the page.
STATE_PROFILE = 3
AVATARS = ["Explorer", "Adventurer"]
BASE_SKIN = [1, 1, 1, 1]
LAYER = "3DUI"
STAGE_POSITION = [0, 5000, 0]
AVATAR_X = 0.2
INK = [0.1, 0.17, 0.33, 1]
# Light to dark skin tones, as 0..255 RGB.
PALETTE = ["ffe0c4", "f6cba6", "eebb94", "e0a77e", "d19a6e", "c08660",
           "a9704c", "94603f", "7d4f33", "6b4129", "583421", "45281a"]
TEXTS = [
    ("profile_title", "Choose your traveller", "Wähle deine Reisefigur"),
    ("profile_skin", "Skin colour", "Hautfarbe"),
    ("profile_random", "Surprise me", "Überrasch mich"),
    ("profile_ok", "Let's go!", "Los geht's!"),
]


def hex_colour(text):
    return [round(int(text[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [1]


def label(name, position, size, width, height, colour=INK):
    return {"name": name, "position": position, "components": [
        {"type": "Label", "text": "", "fontSize": size, "color": colour, "depth": 3, "alignment": "Center",
         "verticalAlignment": "Middle", "overflow": "Shrink", "width": width, "height": height}]}


def button(name, position, width, height, colour, message, children=()):
    shade = [round(c * 0.75, 3) for c in colour[:3]]
    light = [round(min(1, c * 1.15), 3) for c in colour[:3]]
    return {"name": name, "position": position, "components": [
        {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "width": width, "height": height,
         "color": colour, "depth": 2, "spriteType": "Sliced", "blocksInput": True},
        {"type": "Button", "normalColor": colour[:3], "hoverColor": light, "pressedColor": shade,
         "onClick": [{"target": PAGE, "message": message}]}], "children": list(children)}


def swatch(index, colour):
    """The swatch keeps its colour, which the page reads; the ring behind it shows the button's state."""
    column, row = index % 6, index // 6
    return {"name": f"COLOR_{index + 1:02d}", "position": [-375 + 150 * column, -110 - 130 * row, 0],
            "components": [
                {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "CIRCLE", "width": 104, "height": 104,
                 "color": hex_colour(colour), "depth": 4, "blocksInput": True},
                {"type": "Button", "target": "RING", "normalColor": [1, 1, 1], "hoverColor": [1, 0.85, 0.4],
                 "pressedColor": [0.95, 0.6, 0.2], "onClick": [{"target": PAGE, "message": "OnColor"}]}],
            "children": [{"name": "RING", "components": [
                {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "CIRCLE", "width": 124, "height": 124,
                 "color": [1, 1, 1, 1], "depth": 3}]}]}


def slot(index):
    """A clear tap area over one avatar of the stage."""
    return {"name": f"BTN_SLOT{index + 1}", "position": [(-1 if index == 0 else 1) * 345, 255, 0], "components": [
        {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "width": 300, "height": 390,
         "color": [1, 1, 1, 0.01], "depth": 1, "spriteType": "Sliced", "blocksInput": True},
        {"type": "Button", "onClick": [{"target": PAGE, "message": f"OnSlot{index + 1}"}]}]}


def panel():
    frame = {"name": "FRAME", "components": [
        {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "width": 1240, "height": 1180,
         "color": [0.96, 0.97, 1, 0.97], "depth": 0, "spriteType": "Sliced", "blocksInput": True},
        {"type": "FitWidth", "width": 1240, "margin": 20}],
        "children": [
            label("TITLE", [0, 520, 0], 66, 1000, 100),
            slot(0), slot(1),
            label("SKIN", [0, 0, 0], 44, 800, 70),
            {"name": "PALETTE", "children": [swatch(i, c) for i, c in enumerate(PALETTE)]},
            button("BTN_RANDOM", [-280, -480, 0], 440, 100, [0.3, 0.45, 0.8, 1], "OnRandomize",
                   [label("LABEL", [0, 0, 0], 40, 410, 80, [1, 1, 1, 1])]),
            button("BTN_OK", [280, -480, 0], 440, 100, [0.25, 0.62, 0.3, 1], "OnOK",
                   [label("LABEL", [0, 0, 0], 44, 410, 80, [1, 1, 1, 1])]),
        ]}
    return {"name": "ANIM", "components": [
        {"type": "Panel", "depth": 30},
        {"type": "Animation", "clips": ["clips/settings/panel_open", "clips/settings/panel_close"],
         "playAutomatically": False}],
        "children": [
            {"name": "DIM", "components": [
                {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "width": 8000, "height": 4000,
                 "color": [0.02, 0.04, 0.1, 0.45], "depth": -10, "spriteType": "Sliced", "blocksInput": True}]},
            frame]}


def stage():
    avatars = [{"name": name, "template": "characters/" + name, "layer": LAYER,
                "position": [(-1 if i == 0 else 1) * AVATAR_X, 0, 0], "rotation": [0, 180 + (15 if i == 0 else -15), 0],
                "components": [{"type": "CharacterController"}]}
               for i, name in enumerate(AVATARS)]
    camera = {"name": "CAM", "layer": LAYER, "position": [0, -0.037, -1.65], "components": [
        {"type": "Camera", "fieldOfView": 30, "near": 0.05, "far": 10, "depth": 60, "clearFlags": "Depth",
         "cullingMask": [LAYER]}]}
    return {"name": "STAGE", "layer": LAYER, "position": STAGE_POSITION, "children": avatars + [camera]}


def text_labels():
    paths = ["ANIM/FRAME/TITLE", "ANIM/FRAME/SKIN", "ANIM/FRAME/BTN_RANDOM/LABEL", "ANIM/FRAME/BTN_OK/LABEL"]
    return paths, ["profile_title", "profile_skin", "profile_random", "profile_ok"]


def pages():
    paths, keys = text_labels()
    profile = {"type": "Page_Profile", "anim": "ANIM", "characters": ["STAGE/" + n for n in AVATARS],
               "skinnedMeshes": ["STAGE/" + n + "/ANIM/Body" for n in AVATARS],
               "origColors": BASE_SKIN * len(AVATARS), "cam3DUI": "STAGE/CAM",
               "fitFrame": "ANIM/FRAME",
               "matOn": "materials/profile/AvatarOn", "matOff": "materials/profile/AvatarOff",
               "textLabels": paths, "textKeys": keys}
    return [{"name": "Page_Profile", "components": [profile], "children": [panel(), stage()]}]


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    children = next(c for c in menu["children"] if c["name"] == "PAGES")["children"]
    ours = pages()
    names = {p["name"] for p in ours}
    children[:] = [c for c in children if c["name"] not in names]
    at = [c["name"] for c in children].index("Page_Pause") + 1
    children[at:at] = ours
    listed = next(c for c in menu["components"] if c["type"] == "Menu")["pages"]
    listed[STATE_PROFILE] = "PAGES/Page_Profile"
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def write_materials():
    folder = CONTENT / "materials" / "profile"
    folder.mkdir(parents=True, exist_ok=True)
    looks = {"AvatarOn": [1, 1, 1, 1], "AvatarOff": [0.5, 0.52, 0.6, 1]}
    for name, colour in looks.items():
        document = {"name": name, "shader": "AvatarShader", "colors": {"_Color": colour}}
        (folder / (name + ".json")).write_text(json.dumps(document, indent=1) + "\n")


def main():
    for name in AVATARS:
        if not (CONTENT / "characters" / (name + ".json")).exists():
            raise Fail(f"no template characters/{name}: run make_characters.py first")
    write_materials()
    write_texts(CONTENT, TEXTS)
    write_scene()


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_profile_page: " + str(failure))
