#!/usr/bin/env python3
"""Writes the status bar: its sprite atlas content/ui/StatusBar.png with content/ui/StatusBar.json, its
clips under content/clips/gamestate/, and its tree "Page_GameState" under the pages of
content/scenes/Main.json (replaced when there, else put before the settings page).

The atlas has white 32x32 cells, tinted by the widgets, drawn as distance fields so their edges come
out smooth: a rounded frame and a bar for 9-slicing, a disc, a coin, a token, a star, a gem, a trunk,
a shop bag, a cup and a plus.

The bar sits at the top of the screen: coins, tokens with their dial, the level star, the star area
(bar, five star icons, the count), gems, and the trunk, shop and achievement buttons with their badges.
The counters, the level star and the three buttons send their handlers' names to the page when tapped.
The banner hangs below it, under the page itself, so it shows while the bar is away. Below the bar's
counters hangs the streak bar (the current run of right first-try answers against its next target), driven
by its own page "Page_Streaks", put after the status bar's page and bound to no menu state.
"""
import json
import math
import pathlib

from content_kit import key, png, polygon, rounded_box

CELL = 32
NAMES = ["FRAME", "BAR", "DISC", "COIN", "TOKEN", "STAR", "GEM", "TRUNK", "BAG", "CUP", "PLUS"]
CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
ATLAS = "ui/StatusBar"
CLIPS = "clips/gamestate/"
PAGE = "/Menu/PAGES/Page_GameState"
WHITE = [1, 1, 1, 1]
INK = [0.12, 0.15, 0.25, 1]
PANEL = [0.1, 0.17, 0.33, 0.85]
GOLD = [1, 0.8, 0.2, 1]
OUT = [0, 260, 0]
IN = [0, -85, 0]
PIVOTS = ["PIVOT_MONEY", "PIVOT_TOKENS", "PIVOT_LEVELS", "PIVOT_STARS", "PIVOT_GEMS", "PIVOT_INVENTORY",
          "PIVOT_SHOP", "PIVOT_ACHIEVEMENTS"]


def disc(x, y, r=14):
    return math.hypot(x - 16, y - 16) - r


def star_points():
    points = []
    for i in range(10):
        angle = math.pi * i / 5 - math.pi / 2
        r = 15 if i % 2 == 0 else 6.5
        points.append((16 + r * math.cos(angle), 17 + r * math.sin(angle)))
    return points


STAR = star_points()


def coin(x, y):
    ring = abs(math.hypot(x - 16, y - 16) - 10) - 1.2
    return max(disc(x, y), -ring)


def token(x, y):
    hole = math.hypot(x - 16, y - 16) - 4
    notches = min(math.hypot(x - 16 - 11 * math.cos(a), y - 16 - 11 * math.sin(a)) - 1.6
                  for a in (i * math.pi / 3 for i in range(6)))
    return max(disc(x, y), -hole, -notches)


def trunk(x, y):
    body = rounded_box(x, y, 16, 18, 14, 10, 3)
    lid = abs(y - 13) - 1
    lock = rounded_box(x, y, 16, 15, 3, 3, 1)
    return max(body, -min(lid, lock))


def bag(x, y):
    body = polygon(x, y, [(5, 12), (27, 12), (29, 29), (3, 29)])
    handle = max(abs(math.hypot(x - 16, y - 12) - 6) - 1.8, y - 12)
    return min(body, handle)


def cup(x, y):
    bowl = max(math.hypot(x - 16, y - 6) - 12, 6 - y)
    stem = rounded_box(x, y, 16, 22, 2.5, 5, 0.5)
    foot = rounded_box(x, y, 16, 28, 8, 2, 1)
    handles = abs(math.hypot(x - 16, y - 10) - 13) - 1.5
    return min(bowl, stem, foot, max(handles, y - 14, 6 - y))


SHAPES = {
    "FRAME": lambda x, y: rounded_box(x, y, 16, 16, 15, 15, 9),
    "BAR": lambda x, y: rounded_box(x, y, 16, 16, 15, 15, 12),
    "DISC": disc,
    "COIN": coin,
    "TOKEN": token,
    "STAR": lambda x, y: polygon(x, y, STAR),
    "GEM": lambda x, y: polygon(x, y, [(3, 12), (10, 5), (22, 5), (29, 12), (16, 28)]),
    "TRUNK": trunk,
    "BAG": bag,
    "CUP": cup,
    "PLUS": lambda x, y: min(rounded_box(x, y, 16, 16, 12, 3.5, 1.5), rounded_box(x, y, 16, 16, 3.5, 12, 1.5)),
}


def pixels():
    rows = []
    for py in range(CELL):
        row = bytearray([0])
        for name in NAMES:
            for px in range(CELL):
                alpha = max(0.0, min(1.0, 0.5 - SHAPES[name](px + 0.5, py + 0.5)))
                row += bytes([255, 255, 255, round(alpha * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


# Widgets

def sprite(name, width, height, color, depth, kind=None, **extra):
    component = {"type": "Sprite", "atlas": ATLAS, "sprite": name, "width": width, "height": height,
                 "color": color, "depth": depth}
    if kind:
        component["spriteType"] = kind
    component.update(extra)
    return component


def label(size, depth, color, text="", width=200, height=60, alignment="Center"):
    return {"type": "Label", "text": text, "fontSize": size, "color": color, "depth": depth,
            "alignment": alignment, "verticalAlignment": "Middle", "overflow": "Shrink",
            "width": width, "height": height}


def player(*clips):
    return {"type": "Animation", "clips": [CLIPS + c for c in clips], "playAutomatically": False}


def node(name, position=None, components=(), children=(), active=True):
    entry = {"name": name}
    if not active:
        entry["active"] = False
    if position:
        entry["position"] = position
    if components:
        entry["components"] = list(components)
    if children:
        entry["children"] = list(children)
    return entry


def badge(name, position, text=None):
    children = [node("LABEL", components=[label(26, 9, WHITE, text or "!", 40, 34)])]
    return node(name, position, [sprite("DISC", 40, 40, [0.9, 0.2, 0.2, 1], 8)], children, active=False)


def note(position):
    return node("NOTE", position, [sprite("FRAME", 70, 50, WHITE, 8, "Sliced")],
                [node("DOT", components=[sprite("DISC", 16, 16, INK, 9)])], active=False)


def tap(message):
    """A button that sends its handler's name to the page."""
    return {"type": "Button", "pressedColor": [0.8, 0.85, 0.95], "onClick": [{"target": PAGE, "message": message}]}


def counter(pivot, x, icon, icon_color, label_name, width, anim_clips, extra=(), message=None):
    frame = [sprite("FRAME", width, 84, PANEL, 0, "Sliced")] + ([tap(message)] if message else [])
    anim = node("ANIM", components=[player(*anim_clips)], children=[
        node("FRAME", components=frame),
        node("ICON", [-width / 2 + 45, 0, 0], [sprite(icon, 66, 66, icon_color, 2)]),
        node(label_name, [30, 0, 0], [label(44, 3, WHITE, "0", width - 110, 64)]),
        *extra,
    ])
    return node(pivot, [x, 0, 0], children=[anim])


def star_area():
    icons = []
    for i in range(5):
        icons.append(node(f"STAR{i}", [-120 + 60 * i, 20, 0], [sprite("STAR", 44, 44, [0.35, 0.4, 0.55, 1], 2),
                                                               player("star_reset")],
                          [node("Stars_Earned", components=[sprite("STAR", 44, 44, GOLD, 3)], active=False)]))
    bar = node("BAR", [-190, -22, 0], [
        sprite("BAR", 300, 24, GOLD, 3, "Filled", fillAmount=0, pivot=[0, 0.5]),
        {"type": "ProgressBar", "value": 0},
    ])
    return node("PIVOT_STARS", [40, 0, 0], [player("starbar_flash_gold")], [
        node("FRAME", components=[sprite("FRAME", 430, 84, PANEL, 0, "Sliced")]),
        node("TRACK", [-40, -22, 0], [sprite("BAR", 300, 24, [0.05, 0.08, 0.18, 1], 2, "Sliced")]),
        bar,
        node("STARLINE", [-40, -22, 0], [sprite("BAR", 310, 30, [1, 1, 0.8, 0], 4, "Sliced"), player("starbar_upgrade")]),
        node("TXT_STARS", [160, -22, 0], [label(26, 5, WHITE, "0 / 0", 90, 30)]),
        node("STARS", children=icons),
        node("STAR", [185, 20, 0], [sprite("STAR", 52, 52, GOLD, 4), player("star_acquire", "star_acquire_gold")]),
    ])


def button(pivot, x, icon, color, message, extra=()):
    return node(pivot, [x, 0, 0], children=[
        node("ANIM", components=[player("gamestate_inventory_pulse", "gamestate_inventory_enter",
                                        "gamestate_inventory_idle")]
             if pivot == "PIVOT_INVENTORY" else [], children=[
            node("FRAME", components=[sprite("FRAME", 104, 84, PANEL, 0, "Sliced"), tap(message)]),
            node("ICON", components=[sprite(icon, 64, 64, color, 2)]),
            *extra,
        ])])


def streak_bar():
    """Off until the first increase: the page switches it on and off."""
    width = 380
    fill = node("FILL", [-width / 2, 0, 0], [sprite("BAR", width, 34, [1, 0.55, 0.2, 1], 3, "Filled", fillAmount=0,
                                                     pivot=[0, 0.5]), {"type": "ProgressBar", "value": 0}])
    # Under the coins and tokens, clear of the board's city panel in the middle.
    return node("STREAKBAR", [-790, -100, 0], [player("streakbar_show", "streakbar_hide")], [
        node("FRAME", components=[sprite("FRAME", width + 40, 70, PANEL, 1, "Sliced")]),
        node("TRACK", components=[sprite("BAR", width, 34, [0.05, 0.08, 0.18, 1], 2, "Sliced")]),
        fill,
        node("LABEL", components=[label(30, 4, WHITE, "0 / 0", 160, 40)]),
    ], active=False)


def streak_page():
    bar = PAGE + "/GameState/ANIM/STREAKBAR"
    return node("Page_Streaks", components=[{"type": "Page_Streaks", "anim": bar, "progress": bar + "/FILL",
                                             "label": bar + "/LABEL"}])


def bar_tree():
    money = counter("PIVOT_MONEY", -860, "COIN", GOLD, "Label_Money", 290,
                    ["money_transfer_complete", "money_rattle", "gamestate_money_ok", "gamestate_out_of_money"],
                    [node("PLUS", [160, -28, 0], [sprite("DISC", 38, 38, [0.25, 0.62, 0.3, 1], 4)],
                          [node("ICON", components=[sprite("PLUS", 26, 26, WHITE, 5)])])], "OnCoinsClicked")
    timer = [node("DIAL", [-200 / 2 + 45, 0, 0],
                  [sprite("DISC", 80, 80, [0.4, 0.85, 1, 1], 1, "Filled", fillDirection="Radial360", fillAmount=0)])]
    tokens = counter("PIVOT_TOKENS", -530, "TOKEN", [0.55, 0.9, 1, 1], "LABEL", 200,
                     ["token_transfer_complete", "gamestate_tokens_ok", "gamestate_out_of_tokens"], timer,
                     "OnTokensClicked")
    levels = node("PIVOT_LEVELS", [-300, 0, 0], children=[
        node("SPR_XP", components=[sprite("STAR", 120, 120, GOLD, 2), tap("OnXPClicked")], children=[
            node("LEVEL", [0, -4, 0], children=[node("LABEL_LEVEL", components=[label(40, 4, INK, "0", 60, 44)])])])])
    gems = counter("PIVOT_GEMS", 380, "GEM", [0.55, 0.9, 1, 1], "TXT_GEMS", 200, ["gem_transfer_complete", "money_rattle"])
    trunk = button("PIVOT_INVENTORY", 590, "TRUNK", [0.85, 0.6, 0.35, 1], "OnInventory", [badge("EXCLAMATION", [38, 30, 0])])
    shop = button("PIVOT_SHOP", 720, "BAG", [0.95, 0.75, 0.3, 1], "OnShop", [badge("EXCLAMATION", [38, 30, 0]), note([0, -75, 0])])
    achievements = button("PIVOT_ACHIEVEMENTS", 850, "CUP", GOLD, "OnAchievements", [badge("EXCLAMATION", [38, 30, 0], "0"), note([0, -75, 0])])
    streak = streak_bar()
    anim = node("ANIM", OUT, [player(*[c for c in BAR_CLIPS])],
                [money, tokens, levels, star_area(), gems, trunk, shop, achievements, streak])
    # The bar spans 1920 units; in a narrow window it shrinks, leaving the board's menu button its corner.
    return node("GameState", components=[{"type": "Widget", "width": 10, "height": 10,
                                          "anchor": {"point": "Top", "offset": [0, 0]}},
                                         {"type": "FitWidth", "width": 1920, "margin": 150}], children=[anim], active=False)


def banner():
    close = node("BTN_CLOSE", [400, 60, 0], [
        sprite("DISC", 56, 56, [0.9, 0.25, 0.25, 1], 3),
        {"type": "Button", "onClick": [{"target": PAGE, "message": "CloseMessage"}]},
    ], [node("ICON", components=[sprite("PLUS", 34, 34, WHITE, 4)])])
    close["children"][0]["rotation"] = [0, 0, 45]
    return node("MESSAGE", [0, 0, 0], [
        {"type": "Panel", "depth": 35},
        # Below the board's ticket (which reaches 405 units down from the top), never over it.
        {"type": "Widget", "width": 10, "height": 10, "anchor": {"point": "Top", "offset": [0, -520]}},
        player("message_open", "message_close"),
    ], [
        # An announcement over the board: taps on the cities under it still reach them.
        node("FRAME", components=[sprite("FRAME", 880, 190, [0.98, 0.96, 0.88, 0.97], 0, "Sliced")]),
        node("TITLE", [0, 35, 0], components=[label(52, 2, INK, "", 800, 70)]),
        node("SUBTITLE", [0, -45, 0], components=[label(36, 2, [0.3, 0.32, 0.4, 1], "", 800, 60)]),
        close,
    ], active=False)


def page():
    a = "GameState/ANIM/"
    fields = {
        "type": "Page_GameState",
        "animMoney": a + "PIVOT_MONEY/ANIM",
        "labelMoney": a + "PIVOT_MONEY/ANIM/Label_Money",
        "pivotCoinPlus": a + "PIVOT_MONEY/ANIM/PLUS",
        "animCooldown": a + "PIVOT_TOKENS/ANIM",
        "labelQuestions": a + "PIVOT_TOKENS/ANIM/LABEL",
        "sprQuestionTimer": a + "PIVOT_TOKENS/ANIM/DIAL",
        "colorTokenRegenActive": [0.4, 0.85, 1, 1],
        "colorTokenRegenInactive": [0.55, 0.58, 0.66, 1],
        "pivotStarFolder": a + "PIVOT_STARS",
        "animStar": a + "PIVOT_STARS/STAR",
        "progressStarBar": a + "PIVOT_STARS/BAR",
        "animStars": [a + f"PIVOT_STARS/STARS/STAR{i}" for i in range(5)],
        "animStarLine": a + "PIVOT_STARS/STARLINE",
        "animUIGems": a + "PIVOT_GEMS/ANIM",
        "pivotInventory": a + "PIVOT_INVENTORY",
        "animInventoryButton": a + "PIVOT_INVENTORY/ANIM",
        "pivotTrunkExclamation": a + "PIVOT_INVENTORY/ANIM/EXCLAMATION",
        "pivotShopExclamation": a + "PIVOT_SHOP/ANIM/EXCLAMATION",
        "pivotShopNote": a + "PIVOT_SHOP/ANIM/NOTE",
        "pivotAchievementExclamation": a + "PIVOT_ACHIEVEMENTS/ANIM/EXCLAMATION",
        "labelAchievementCount": a + "PIVOT_ACHIEVEMENTS/ANIM/EXCLAMATION/LABEL",
        "pivotAchievementNote": a + "PIVOT_ACHIEVEMENTS/ANIM/NOTE",
        "animStreakBar": a + "STREAKBAR",
        "pivotMessage": "MESSAGE",
        "animMessage": "MESSAGE",
        "labelMessageTitle": "MESSAGE/TITLE",
        "labelMessageSubtitle": "MESSAGE/SUBTITLE",
    }
    return node("Page_GameState", components=[{"type": "Panel", "depth": 25}, fields], children=[bar_tree(), banner()])


# Clips

def clip(name, length, tracks, wrap="once"):
    return {"name": name, "length": length, "wrap": wrap, "tracks": tracks}


def track(path, prop, *keys):
    return {"path": path, "property": prop, "keys": list(keys)}


def shown(paths, on=True):
    return [track(p, "active", key(0, on)) for p in paths]


def pop(path="", peak=1.25, seconds=0.3):
    return track(path, "scale", key(0, [1, 1, 1], "easeOutQuad"), key(seconds / 3, [peak, peak, 1], "easeInOutQuad"),
                 key(seconds, [1, 1, 1]))


def enter(paths, seconds=0.45):
    tracks = shown(paths)
    tracks += [track(p, "scale", key(0, [0, 0, 1], "easeOutBack"), key(seconds, [1, 1, 1])) for p in paths]
    return tracks


def tint(path, color):
    return [track(path, "color", key(0, color), key(0.1, color))]


SNAP = 0.05
BAR_CLIPS = {
    "gamestate_in": clip("gamestate_in", 0.45, [track("", "position", key(0, OUT, "easeOutBack"), key(0.45, IN))]),
    "gamestate_out": clip("gamestate_out", 0.35, [track("", "position", key(0, IN, "easeInQuad"), key(0.35, OUT))]),
    "gamestate_phase0": clip("gamestate_phase0", SNAP, shown(PIVOTS, False)),
    "gamestate_phase1": clip("gamestate_phase1", SNAP, shown(PIVOTS[:1]) + shown(PIVOTS[1:], False)),
    "gamestate_phase1_anim": clip("gamestate_phase1_anim", 0.45, enter(PIVOTS[:1])),
    "gamestate_phase2": clip("gamestate_phase2", 0.45, enter(["PIVOT_TOKENS"])),
    "gamestate_phase3": clip("gamestate_phase3", 0.45, enter(["PIVOT_LEVELS", "PIVOT_STARS"])),
    "gamestate_phase4": clip("gamestate_phase4", SNAP, shown(PIVOTS)),
    "gamestate_phase4_anim": clip("gamestate_phase4_anim", 0.45, enter(["PIVOT_INVENTORY", "PIVOT_SHOP", "PIVOT_ACHIEVEMENTS"])),
    "gamestate_phasein_gems": clip("gamestate_phasein_gems", 0.45, enter(["PIVOT_GEMS"])),
}
OTHER_CLIPS = [
    clip("money_transfer_complete", 0.3, [pop()]),
    clip("money_rattle", 0.4, [track("", "rotation", key(0, [0, 0, 0]), key(0.1, [0, 0, 8]), key(0.2, [0, 0, -8]),
                                      key(0.3, [0, 0, 5]), key(0.4, [0, 0, 0]))]),
    clip("gamestate_money_ok", 0.1, tint("Label_Money", WHITE)),
    clip("gamestate_out_of_money", 0.1, tint("Label_Money", [1, 0.35, 0.3, 1])),
    clip("token_transfer_complete", 0.3, [pop()]),
    clip("gamestate_tokens_ok", 0.1, tint("LABEL", WHITE)),
    clip("gamestate_out_of_tokens", 0.1, tint("LABEL", [1, 0.35, 0.3, 1])),
    clip("gem_transfer_complete", 0.3, [pop()]),
    clip("starbar_flash_gold", 0.6, [track("BAR", "color", key(0, WHITE), key(0.2, [1, 0.95, 0.6, 1]), key(0.6, GOLD))]),
    clip("star_acquire", 0.5, [pop(peak=1.6, seconds=0.5)]),
    clip("star_acquire_gold", 0.6, [pop(peak=1.9, seconds=0.6),
                                    track("", "color", key(0, [1, 1, 0.7, 1]), key(0.6, GOLD))]),
    clip("star_reset", SNAP, [track("", "scale", key(0, [1, 1, 1]))]),
    clip("starbar_upgrade", 1, [track("", "alpha", key(0, 0, "easeInOutSine"), key(0.5, 0.8, "easeInOutSine"), key(1, 0))],
         "loop"),
    clip("gamestate_inventory_pulse", 0.35, [pop(peak=1.3, seconds=0.35)]),
    # Back to rest: a pulse still running stops where the trunk was tapped.
    clip("gamestate_inventory_idle", SNAP, [track("", "scale", key(0, [1, 1, 1]))]),
    clip("gamestate_inventory_enter", 0.45, [track("", "scale", key(0, [0, 0, 1], "easeOutBack"), key(0.45, [1, 1, 1]))]),
    # Held open, so the banner counts as shown until it closes.
    clip("message_open", 0.35, [track("", "scale", key(0, [0, 0, 1], "easeOutBack"), key(0.35, [1, 1, 1]))],
         "clampForever"),
    clip("message_close", 0.3, [track("", "scale", key(0, [1, 1, 1], "easeInBack"), key(0.3, [0, 0, 1]))]),
    clip("streakbar_show", 0.4, [track("", "scale", key(0, [0, 0, 1], "easeOutBack"), key(0.4, [1, 1, 1]))]),
    clip("streakbar_hide", 0.3, [track("", "scale", key(0, [1, 1, 1], "easeInBack"), key(0.3, [0, 0, 1]))]),
]


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    pages = next(c for c in menu["children"] if c["name"] == "PAGES")["children"]
    names = [c["name"] for c in pages]
    if "Page_GameState" in names:
        pages[names.index("Page_GameState")] = page()
    else:
        pages.insert(names.index("Page_Pause"), page())
    names = [c["name"] for c in pages]
    if "Page_Streaks" in names:
        pages[names.index("Page_Streaks")] = streak_page()
    else:
        pages.insert(names.index("Page_GameState") + 1, streak_page())
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    ui = CONTENT / "ui"
    width = CELL * len(NAMES)
    (ui / "StatusBar.png").write_bytes(png(width, CELL, pixels()))
    sprites = {name: {"rect": [i * CELL, 0, CELL, CELL]} for i, name in enumerate(NAMES)}
    sprites["FRAME"]["border"] = [10, 10, 10, 10]
    sprites["BAR"]["border"] = [12, 12, 12, 12]
    atlas = {"texture": "ui/StatusBar.png", "size": [width, CELL], "pixelSize": 1, "sprites": sprites}
    (ui / "StatusBar.json").write_text(json.dumps(atlas, indent=1) + "\n")
    folder = CONTENT / "clips" / "gamestate"
    folder.mkdir(parents=True, exist_ok=True)
    for c in list(BAR_CLIPS.values()) + OTHER_CLIPS:
        (folder / (c["name"] + ".json")).write_text(json.dumps(c, indent=1) + "\n")
    write_scene()


if __name__ == "__main__":
    main()
