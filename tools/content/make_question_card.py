#!/usr/bin/env python3
"""The question card's content: its template, clips, reward icon meshes and materials.

Writes content/templates/QuestionCard.json (the page object's children: the layout "LayoutB_1", the
reward icon templates and the 3D interface camera), content/clips/question/*.json, the meshes
content/meshes/quiz/{Coin,Token,Gem}.json and the materials content/materials/quiz/*.json. Every shape
is made here; nothing is read.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from content_kit import Fail, key  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
LAYER = "3DUI"
ATLAS = "ui/FrontPages"
# The column of the question, its explanation and the prize stacks, right of the picture (whose frame ends
# at x 115 on a 16:9 screen); 860 wide, it spans 130 to 990.
COLUMN_X = 560
COLUMN_WIDTH = 860
STACKS = 4


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def clip(name, length, tracks, events=None, wrap="once"):
    c = {"name": name, "length": length, "wrap": wrap, "tracks": tracks}
    if events:
        c["events"] = events
    write(f"clips/question/{name}.json", c)
    return f"clips/question/{name}"


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def disc(radius, thickness, segments, top, rim):
    """A flat coin facing the camera (-z), its rim darker."""
    pos, col, tris = [], [], []
    for face_z, colour in ((-thickness / 2, top), (thickness / 2, rim)):
        centre = len(pos) // 3
        pos += [0, 0, face_z]
        col += colour
        for i in range(segments):
            a = 2 * math.pi * i / segments
            pos += [radius * math.cos(a), radius * math.sin(a), face_z]
            col += colour
        for i in range(segments):
            a, b = centre + 1 + i, centre + 1 + (i + 1) % segments
            # Clockwise seen from the camera for the front face, the other way for the back.
            tris += [centre, a, b] if face_z < 0 else [centre, b, a]
    front, back = 1, segments + 2
    for i in range(segments):
        j = (i + 1) % segments
        tris += [front + i, back + i, back + j, front + i, back + j, front + j]
    return pos, col, tris


def gem(size, colour, dark):
    pos = [0, size, 0, 0, -size, 0, size * 0.8, 0, 0, 0, 0, -size * 0.5, -size * 0.8, 0, 0, 0, 0, size * 0.5]
    col = colour * 2 + colour + dark + colour + dark
    ring = [2, 3, 4, 5]
    tris = []
    for i in range(4):
        a, b = ring[i], ring[(i + 1) % 4]
        tris += [0, b, a, 1, a, b]
    return pos, col, tris


def mesh(name, shape):
    pos, col, tris = shape
    if len(pos) // 3 * 4 != len(col) or max(tris) >= len(pos) // 3:
        raise Fail(f"mesh {name}: attribute counts do not match")
    write(f"meshes/quiz/{name}.json", {"name": name, "positions": pos, "colors": col, "submeshes": [tris]})
    return f"meshes/quiz/{name}"


def label(name, text, size, pos=(0, 0), width=None, align="Center", colour=(1, 1, 1, 1)):
    c = {"type": "Label", "text": text, "fontSize": size, "alignment": align, "color": list(colour)}
    if width:
        c.update({"overflow": "ResizeHeight", "width": width})
    return {"name": name, "position": [pos[0], pos[1], 0], "components": [c]}


def option(n, clips):
    return {
        "name": f"Option{n}",
        "children": [{
            "name": "Button",
            "components": [
                {"type": "Sprite", "atlas": ATLAS, "sprite": "FRAME", "spriteType": "Sliced",
                 "color": [0.16, 0.36, 0.62, 1], "width": 600, "height": 180},
                {"type": "AutoOptionPlacer", "optionNum": n},
                {"type": "Button", "hoverColor": [0.24, 0.46, 0.75, 1], "pressedColor": [0.1, 0.25, 0.45, 1],
                 "disabledColor": [0.3, 0.3, 0.34, 1],
                 "onClick": [{"target": "/Page_Question", "message": "OnAnswer"}]},
                {"type": "Animation", "clips": clips, "playAutomatically": False},
                {"type": "QuestionButtonAnimator"},
            ],
            # The marks first, so the answer's text stays readable over them.
            "children": [
                {"name": "Wrong", "active": False, "components": [
                    {"type": "Sprite", "atlas": ATLAS, "sprite": "CIRCLE", "color": [0.85, 0.2, 0.2, 0.5],
                     "width": 120, "height": 120}]},
                {"name": "Right", "active": False, "components": [
                    {"type": "Sprite", "atlas": ATLAS, "sprite": "FRAME", "spriteType": "Sliced",
                     "color": [0.3, 0.85, 0.35, 0.6]}]},
                label("Label", "", 56, width=560),
            ],
        }],
    }


def stack(i, clips):
    return {
        "name": f"Stack{i}",
        "layer": LAYER,
        "position": [-330 + 220 * i, 0, 0],
        "components": [{"type": "Animation", "clips": clips, "playAutomatically": False}],
        "children": [
            {"name": "OFFSET", "layer": LAYER, "scale": [1, 1, 1]},
            label("Prize", "0", 48, pos=(0, -90)),
        ],
    }


def main():
    coin = mesh("Coin", disc(55, 12, 24, [1.0, 0.8, 0.2, 1], [0.7, 0.5, 0.1, 1]))
    token = mesh("Token", disc(50, 12, 6, [0.45, 0.7, 1.0, 1], [0.2, 0.4, 0.7, 1]))
    gem_mesh = mesh("Gem", gem(60, [0.3, 1.0, 0.6, 1], [0.1, 0.6, 0.35, 1]))
    write("materials/quiz/Reward.json", {"name": "QuizReward", "shader": "Vertex Color Only",
                                         "colors": {"_Color": [1, 1, 1, 1]}})
    write("materials/quiz/Overlay.json", {"name": "QuizOverlay", "shader": "Unlit/Color",
                                          "colors": {"_Color": [1, 1, 1, 1]}})

    s = (0.001, 0.001, 0.001)
    one = [1, 1, 1]
    stack_clips = [
        clip("coins_reset", 0.01, [track("OFFSET", "scale", [key(0, list(s))]), track("OFFSET", "position", [key(0, [0, 0, 0])])]),
        clip("coins_start", 0.4, [track("OFFSET", "scale", [key(0, list(s), "easeOutBack"), key(0.4, one)])]),
        clip("coins_drop", 0.6, [track("OFFSET", "position", [key(0, [0, 0, 0], "easeInQuad"), key(0.6, [0, -900, 0])]),
                                 track("OFFSET", "rotation", [key(0, [0, 0, 0]), key(0.6, [0, 0, 120])])]),
        clip("coins_win", 0.4, [track("OFFSET", "position", [key(0, [0, 0, 0], "easeOutQuad"), key(0.2, [0, 60, 0], "easeInQuad"), key(0.4, [0, 0, 0])])]),
        clip("coins_win_idle", 2.0, [track("OFFSET", "rotation", [key(0, [0, 0, 0]), key(2.0, [0, 360, 0])])], wrap="loop"),
        clip("coins_win_dissolve", 0.3, [track("OFFSET", "scale", [key(0, one, "easeInBack"), key(0.3, list(s))])]),
    ]
    option_clips = [
        clip("option_enter", 0.3, [track("", "scale", [key(0, [0.6, 0.6, 1], "easeOutBack"), key(0.3, one)])],
             [{"time": 0, "function": "OnReset"}]),
        clip("option_leave", 0.3, [track("", "scale", [key(0, one, "easeInQuad"), key(0.3, [0.9, 0.9, 1])]),
                                   track("Label", "alpha", [key(0, 1), key(0.3, 0.35)])],
             [{"time": 0, "function": "OnUnusedWrong"}]),
        clip("option_correct", 0.5, [track("", "scale", [key(0, one, "easeOutQuad"), key(0.25, [1.12, 1.12, 1], "easeInQuad"), key(0.5, one)])],
             [{"time": 0, "function": "OnCorrect"}, {"time": 0.25, "function": "OnCorrectHitTop"}]),
        clip("option_wrong", 0.5, [track("Wrong", "active", [key(0, True)])], [{"time": 0, "function": "OnWrong"}]),
    ]
    layout_clips = [
        clip("question_fadein", 0.3, [track("", "alpha", [key(0, 0), key(0.3, 1)])]),
        clip("question_fadeout", 0.4, [track("", "alpha", [key(0, 1), key(0.4, 0)])]),
    ]
    answer_clips = [
        clip("question_enter", 0.4, [track("", "position", [key(0, [0, -300, 0], "easeOutBack"), key(0.4, [0, 0, 0])])]),
        clip("question_showanswer", 0.4, [track("Label_LongAnswer", "active", [key(0, True)]),
                                          track("Label_LongAnswer", "alpha", [key(0, 0), key(0.4, 1)])]),
    ]
    overlay_clips = [
        clip("question_overlay_fadein", 0.2, [track("", "active", [key(0, True)])]),
        clip("question_overlay_fadeout", 0.4, [track("", "active", [key(0, True), key(0.4, False)])]),
    ]

    icon = lambda name, m: {"name": name, "layer": LAYER, "components": [
        {"type": "MeshRenderer", "mesh": m, "material": "materials/quiz/Reward"}]}
    layout = {
        "name": "LayoutB_1",
        "active": False,
        "components": [
            {"type": "Panel", "depth": 40},
            {"type": "Sprite", "atlas": ATLAS, "sprite": "FRAME", "spriteType": "Sliced", "color": [0.03, 0.07, 0.16, 0.8],
             "width": 2730, "height": 1536, "blocksInput": True},
            {"type": "AutoLayout"},
            {"type": "Button", "onClick": [{"target": "/Page_Question", "message": "OnContinueBG"}]},
            {"type": "Animation", "clips": layout_clips, "playAutomatically": False},
        ],
        "children": [
            {"name": "SLIDE", "children": [
                {"name": "QuestionAndAnswers",
                 "components": [{"type": "Animation", "clips": answer_clips, "playAutomatically": False}],
                 "children": [
                     {"name": "QuestionPivot", "children": [{"name": "QuestionFrame"}]},
                     {"name": "PIVOT_QUESTION", "position": [COLUMN_X, 560, 0],
                      "children": [label("Label_Question", "", 60, width=COLUMN_WIDTH)]},
                     dict(label("Label_LongAnswer", "", 44, pos=(COLUMN_X, 300), width=COLUMN_WIDTH, colour=(0.85, 0.95, 1, 1)), active=False),
                     option(1, option_clips), option(2, option_clips), option(3, option_clips), option(4, option_clips),
                     {"name": "BTN_CONTINUE", "position": [940, -700, 0], "components": [
                         {"type": "Sprite", "atlas": ATLAS, "sprite": "ARROW", "width": 96, "height": 96},
                         {"type": "Button", "onClick": [{"target": "/Page_Question", "message": "OnContinue"}]}]},
                 ]},
                {"name": "PIVOT_PICTURE", "children": [
                    {"name": "PictureFrame", "scale": [0.5, 0.5, 1], "position": [0, 330, 0], "children": [
                        {"name": "PIVOT_FLOAT", "children": [
                            {"name": "FRAME_LO", "components": [
                                {"type": "Sprite", "atlas": ATLAS, "sprite": "FRAME", "spriteType": "Sliced",
                                 "color": [0.95, 0.93, 0.88, 1]}],
                             "children": [dict(label("CREDIT", "", 36, colour=(0.3, 0.3, 0.3, 1)), position=[0, -640, 0])]},
                            {"name": "Picture", "components": [{"type": "UiTexture"}], "children": [
                                {"name": "Unesco", "active": False},
                                {"name": "OVERLAY_PIVOT", "children": [
                                    {"name": "Overlay", "active": False, "layer": LAYER, "components": [
                                        {"type": "MeshRenderer", "material": "materials/quiz/Overlay"},
                                        {"type": "Animation", "clips": overlay_clips, "playAutomatically": False}]}]}]},
                        ]}]}]},
            ]},
            dict(label("CityName", "", 72, pos=(0, 690), colour=(1, 0.9, 0.5, 1)), active=False),
            {"name": "AnimReward", "position": [COLUMN_X, 80, 0], "children": [
                {"name": "Pivot", "children": [stack(i, stack_clips) for i in range(STACKS)]}]},
            {"name": "MIROVANE", "position": [-940, -700, 0], "components": [
                {"type": "Sprite", "atlas": ATLAS, "sprite": "CIRCLE", "width": 96, "height": 96},
                {"type": "Button", "onClick": [{"target": "/Page_Question", "message": "OnMirovane"}]}]},
        ],
    }
    template = {"object": {
        "name": "Page_Question",
        "children": [
            layout,
            {"name": "REWARD_TEMPLATES", "active": False, "children": [
                icon("COIN", coin), icon("TOKEN", token), icon("GEM", gem_mesh)]},
            {"name": "CAM_3DUI", "active": False, "position": [0, 0, -1000], "components": [
                {"type": "Camera", "orthographic": True, "orthographicSize": 768, "near": 1, "far": 2000,
                 "depth": 60, "clearFlags": "Depth", "cullingMask": [LAYER]}]},
        ],
    }}
    write("templates/QuestionCard.json", template)


if __name__ == "__main__":
    try:
        main()
    except Fail as e:
        sys.exit(f"make_question_card: {e}")
