#!/usr/bin/env python3
"""The round panels' content: the round-complete panel and the rounds panel with its four stars.

Writes content/templates/RoundPanel.json, content/templates/RoundsPanel.json and their clips
content/clips/rounds/*.json. The pages' own components and fields are in content/scenes/Main.json.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from content_kit import Fail, key  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
PAGES = "ui/FrontPages"
BAR = "ui/StatusBar"
STARS = 4
TINY = [0.001, 0.001, 1]
ONE = [1, 1, 1]
WHITE = [0.92, 0.94, 1, 1]
GREEN = [0.3, 0.9, 0.35, 1]
GOLD = [1, 0.8, 0.2, 1]


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def clip(name, length, tracks):
    write(f"clips/rounds/{name}.json", {"name": name, "length": length, "wrap": "once", "tracks": tracks})
    return f"clips/rounds/{name}"


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def label(name, text, size, pos=(0, 0), colour=(1, 1, 1, 1), extra=None):
    c = [{"type": "Label", "text": text, "fontSize": size, "alignment": "Center", "color": list(colour)}]
    return {"name": name, "position": [pos[0], pos[1], 0], "components": c + (extra or [])}


def sprite(name, atlas, spr, w, h, colour, pos=(0, 0), sliced=False, active=True):
    c = {"type": "Sprite", "atlas": atlas, "sprite": spr, "width": w, "height": h, "color": colour}
    if sliced:
        c["spriteType"] = "Sliced"
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [c]}
    if not active:
        o["active"] = False
    return o


def button(name, target, message, w, h, colour, pos, children):
    return {
        "name": name,
        "position": [pos[0], pos[1], 0],
        "components": [
            {"type": "Sprite", "atlas": PAGES, "sprite": "FRAME", "spriteType": "Sliced", "color": colour,
             "width": w, "height": h},
            {"type": "Button", "hoverColor": [min(1, c + 0.1) for c in colour[:3]] + [1],
             "pressedColor": [c * 0.7 for c in colour[:3]] + [1],
             "onClick": [{"target": target, "message": message}]},
        ],
        "children": children,
    }


def gem_price(pos, price_type):
    """A gem icon and its price, kept up to date by an AutoLabel."""
    return {"name": "GEMS", "position": [pos[0], pos[1], 0], "children": [
        sprite("ICON", BAR, "GEM", 56, 56, [1, 1, 1, 1], pos=(-40, 0)),
        label("PRICE", "0", 48, pos=(30, 0), extra=[{"type": "AutoLabel", "kind": price_type}]),
    ]}


def round_panel():
    target = "/Page_Round"
    clips = [
        clip("round_panel_reset", 0.01, [track("PIVOT", "scale", [key(0, TINY)])]),
        clip("round_panel_open", 0.4, [track("PIVOT", "scale", [key(0, [0.6, 0.6, 1], "easeOutBack"), key(0.4, ONE)])]),
        clip("round_panel_react_to_stamp", 0.3, [track("PIVOT", "scale", [
            key(0, ONE, "easeOutQuad"), key(0.1, [1.04, 0.97, 1], "easeInOutQuad"), key(0.3, ONE)])]),
        clip("round_panel_close", 0.3, [track("PIVOT", "scale", [key(0, ONE, "easeInBack"), key(0.3, TINY)])]),
    ]
    stamp = clip("btn_stamp", 0.25, [track("", "scale", [key(0, [2.2, 2.2, 1], "easeInQuad"), key(0.25, ONE)])])
    body = {
        "name": "PIVOT",
        "components": [
            {"type": "Sprite", "atlas": PAGES, "sprite": "FRAME", "spriteType": "Sliced",
             "color": [0.1, 0.22, 0.45, 0.96], "width": 1300, "height": 940, "blocksInput": True},
        ],
        "children": [
            sprite("TOP", PAGES, "FRAME", 1300, 150, [0.18, 0.36, 0.66, 1], pos=(0, 395), sliced=True),
            label("LABEL_COMPLETED", "", 64, pos=(0, 395), colour=(1, 0.95, 0.7, 1)),
            sprite("STAR", BAR, "STAR", 160, 160, GOLD, pos=(0, 220)),
            {"name": "SCORE", "position": [0, 40, 0], "components": [
                {"type": "Widget", "width": 600, "height": 220},
                {"type": "Button", "onClick": [{"target": target, "message": "OnScoreClicked"}]}],
             "children": [
                 label("PERCENT_BG", "", 200, pos=(8, -8), colour=(0.02, 0.06, 0.16, 0.8)),
                 label("PERCENT", "", 200, colour=(1, 1, 1, 1)),
             ]},
            label("WELLDONE_SHADOW", "", 84, pos=(5, -155), colour=(0.02, 0.06, 0.16, 0.8)),
            label("WELLDONE", "", 84, pos=(0, -150), colour=(1, 0.8, 0.2, 1),
                  extra=[{"type": "Animation", "clips": [stamp], "playAutomatically": False}]),
            dict(button("BTN_OK", target, "OnOK", 380, 140, [0.25, 0.7, 0.3, 1], (260, -340),
                        [label("LABEL", "", 64)]), active=False),
            dict(button("BTN_RETRY", target, "OnRetry", 420, 140, [0.9, 0.5, 0.15, 1], (-260, -340),
                        [label("LABEL", "", 56, pos=(-50, 0)), gem_price((130, 0), "GemsToReplayRound")]),
                 active=False),
            {"name": "OPEN_NOW", "active": False, "position": [-260, -340, 0], "children": [label("LABEL", "", 56)]},
            {"name": "TIMER", "active": False, "position": [0, -250, 0], "children": [
                label("LABEL", "", 48, extra=[{"type": "AutoLabel", "kind": "CityTimer"}])]},
        ],
    }
    return {"object": {"name": "Page_Round", "components": [
        {"type": "Panel", "depth": 45},
        {"type": "Animation", "clips": clips, "playAutomatically": False},
        # The panel whole in a narrow window too; its clips scale the body inside.
        {"type": "FitWidth", "width": 1500, "margin": 20},
    ], "children": [
        {"name": "DIM", "components": [{"type": "Sprite", "atlas": PAGES, "sprite": "FRAME", "spriteType": "Sliced",
                                        "color": [0.02, 0.04, 0.1, 0.55], "width": 8000, "height": 8000,
                                        "blocksInput": True, "depth": -10}]},
        body]}}


def round_star(i):
    path = f"/Page_Rounds/PIVOT/STARS/Star{i}"
    return {
        "name": f"Star{i}",
        "active": False,
        "components": [{"type": "RoundStar", "labelPercent": "PERCENT", "labelRetryOrOpen": "RETRY/LABEL",
                        "pivotRetry": "RETRY", "pivotTimer": "TIMER", "pivotClock": "CLOCK", "pivotLock": "LOCK",
                        "sprStarGreen": "STAR_GREEN", "sprStarWhite": "STAR_WHITE", "sprStarGold": "STAR_GOLD",
                        "autoGem": "RETRY/GEMS/PRICE"}],
        "children": [
            sprite("STAR_WHITE", BAR, "STAR", 190, 190, WHITE, active=False),
            sprite("STAR_GREEN", BAR, "STAR", 190, 190, GREEN, active=False),
            sprite("STAR_GOLD", BAR, "STAR", 190, 190, GOLD, active=False),
            label("NUMBER", str(i + 1), 56, pos=(0, -8), colour=(0.1, 0.2, 0.4, 1)),
            dict(label("PERCENT", "", 56, pos=(0, -140)), active=False),
            dict(sprite("LOCK", PAGES, "CIRCLE", 90, 90, [0.35, 0.38, 0.45, 1], pos=(60, -60)), active=False),
            dict(sprite("CLOCK", PAGES, "CLOCK", 90, 90, [1, 1, 1, 1], pos=(60, 60)), active=False),
            {"name": "TIMER", "active": False, "position": [0, -140, 0], "children": [
                label("LABEL", "", 48, extra=[{"type": "AutoLabel", "kind": "CityTimer"}])]},
            dict(button("RETRY", path, "OnRetryOrOpen", 240, 120, [0.9, 0.5, 0.15, 1], (0, -250), [
                label("LABEL", "", 40, pos=(0, 22)), gem_price((0, -28), "GemsToReplayRound")]), active=False),
        ],
    }


def rounds_panel():
    target = "/Page_Rounds"
    clips = [
        clip("rounds_off", 0.01, [track("PIVOT", "scale", [key(0, TINY)])]),
        clip("rounds_open", 0.4, [track("PIVOT", "scale", [key(0, [0.6, 0.6, 1], "easeOutBack"), key(0.4, ONE)])]),
        clip("rounds_close", 0.3, [track("PIVOT", "scale", [key(0, ONE, "easeInBack"), key(0.3, TINY)])]),
    ]
    heading = lambda name: {"name": name, "active": False, "position": [0, 300, 0],
                            "children": [label("LABEL", "", 72, colour=(1, 0.95, 0.7, 1))]}
    body = {
        "name": "PIVOT",
        "components": [{"type": "Sprite", "atlas": PAGES, "sprite": "FRAME", "spriteType": "Sliced",
                        "color": [0.1, 0.22, 0.45, 0.96], "width": 1500, "height": 880, "blocksInput": True}],
        "children": [
            sprite("TOP", PAGES, "FRAME", 1500, 150, [0.18, 0.36, 0.66, 1], pos=(0, 300), sliced=True),
            heading("INCOMPLETE"), heading("COMPLETE"), heading("COMPLETE_AND_PERFECT"),
            {"name": "STARS", "position": [0, 40, 0], "children": [round_star(i) for i in range(STARS)]},
            dict(button("BTN_OK", target, "OnOK", 380, 130, [0.25, 0.7, 0.3, 1], (0, -340), [label("LABEL", "", 64)]),
                 active=False),
            dict(button("BTN_CONTINUE", target, "OnOK", 380, 130, [0.95, 0.7, 0.15, 1], (0, -340),
                        [label("LABEL", "", 64)]), active=False),
        ],
    }
    return {"object": {"name": "Page_Rounds", "components": [
        {"type": "Panel", "depth": 45},
        {"type": "Animation", "clips": clips, "playAutomatically": False},
        # The panel whole in a narrow window too; its clips scale the body inside.
        {"type": "FitWidth", "width": 1500, "margin": 20},
    ], "children": [
        {"name": "DIM", "components": [{"type": "Sprite", "atlas": PAGES, "sprite": "FRAME", "spriteType": "Sliced",
                                        "color": [0.02, 0.04, 0.1, 0.55], "width": 8000, "height": 8000,
                                        "blocksInput": True, "depth": -10}]},
        body]}}


def main():
    write("templates/RoundPanel.json", round_panel())
    write("templates/RoundsPanel.json", rounds_panel())


if __name__ == "__main__":
    try:
        main()
    except Fail as e:
        sys.exit(f"make_round_panels: {e}")
