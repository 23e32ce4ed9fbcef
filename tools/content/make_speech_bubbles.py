#!/usr/bin/env python3
"""The characters' bubbles: their atlas, templates, clips and special icons, and the thought-bubble pool.

Writes content/ui/Bubbles.png with content/ui/Bubbles.json, content/templates/SpeechBubble.json (text
left and right, the icon nodes and the five buttons below each), content/templates/ThoughtBubble.json
(text in the centre; the bodies of both are tap areas), content/clips/bubbles/*.json, the pictures under content/special_icons/, and the
pool "ThoughtBubbles" with its hidden template under the pages of content/scenes/Main.json (put before the
travel board when not there yet).

The atlas cells are white distance fields tinted by the widgets; the thought cloud's bumps come from a
seeded generator, so every run writes the same files.
"""
import json
import math
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_kit import key, png, polygon, rounded_box, segment  # noqa: E402

CELL = 32
CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
ATLAS = "ui/Bubbles"
CLIPS = "clips/bubbles/"
SEED = 5113
WHITE = [1, 1, 1, 1]
INK = [0.12, 0.15, 0.25, 1]
TINY = [0.001, 0.001, 1]
ONE = [1, 1, 1]
# Icon node name -> the node's own sprite and tint; None for a picture icon (its TEX_ITEM child).
ICONS = {
    "PIVOT_STAR": ("BlockyStar", [1, 0.8, 0.2, 1]),
    "PIVOT_COIN": ("Btn_CoinTop_128", [1, 0.75, 0.15, 1]),
    "PIVOT_QMARK": ("QMARK", [0.3, 0.55, 0.95, 1]),
    "PIVOT_CITYSPOT": ("HEART", [0.9, 0.25, 0.3, 1]),
    "PIVOT_GEM": ("Btn_Gem_256", [0.3, 0.85, 0.6, 1]),
    "PIVOT_ITEM1": None,
    "PIVOT_ITEM2": None,
    "PIVOT_ITEM3": None,
    "PIVOT_ITEM4": None,
    "PIVOT_CHECK1": ("CHECK", [0.2, 0.75, 0.3, 1]),
    "PIVOT_CHECK2": ("CHECK", [0.2, 0.75, 0.3, 1]),
    "PIVOT_CHECK3": ("CHECK", [0.2, 0.75, 0.3, 1]),
    "PIVOT_CHECK4": ("CHECK", [0.2, 0.75, 0.3, 1]),
    "PIVOT_REWARD": None,
    "PIVOT_PIECE": None,
    "PIVOT_WONDER": None,
    "PIVOT_CLOCK": ("CLOCK", [0.35, 0.4, 0.55, 1]),
    "PIVOT_CUSTOM": None,
}
SPECIAL_ICONS = {"Ticket": [0.95, 0.6, 0.2], "Camera": [0.35, 0.4, 0.55], "Letter": [0.9, 0.85, 0.7]}


# Shapes: signed distances in a 32x32 cell, negative inside.

def disc(x, y, r=14, cx=16, cy=16):
    return math.hypot(x - cx, y - cy) - r


def blocky_star():
    points = []
    for i in range(10):
        angle = math.pi * i / 5 - math.pi / 2
        r = 15 if i % 2 == 0 else 7
        points.append((round(16 + r * math.cos(angle)), round(17 + r * math.sin(angle))))
    return points


def cloud_bumps(rng):
    bumps = []
    for i in range(9):
        angle = 2 * math.pi * i / 9 + rng.uniform(-0.15, 0.15)
        bumps.append((16 + 9.5 * math.cos(angle), 16 + 9.5 * math.sin(angle), rng.uniform(4.5, 6)))
    return bumps


STAR = blocky_star()
BUMPS = cloud_bumps(random.Random(SEED))


def cloud(x, y):
    return min([disc(x, y, 10)] + [disc(x, y, r, bx, by) for bx, by, r in BUMPS])


def coin_top(x, y):
    ring = abs(math.hypot(x - 16, y - 16) - 10) - 1.2
    return max(disc(x, y), -ring)


def heart(x, y):
    lobes = min(disc(x, y, 7, 11, 12), disc(x, y, 7, 21, 12))
    return min(lobes, polygon(x, y, [(4.5, 14), (27.5, 14), (16, 28)]))


def clock(x, y):
    hands = min(segment(x, y, 16, 16, 16, 8), segment(x, y, 16, 16, 22, 16)) - 1.5
    return max(disc(x, y), -hands)


def qmark(x, y):
    hook = max(abs(math.hypot(x - 16, y - 11) - 6) - 2, -(y - 11) - (x - 16) * 0.4)
    stem = rounded_box(x, y, 16, 20, 2, 3, 1)
    dot = disc(x, y, 2.3, 16, 27)
    return min(max(hook, y - 15 if x < 16 else -100), stem, dot)


SHAPES = {
    "BUBBLE": lambda x, y: rounded_box(x, y, 16, 16, 15, 15, 10),
    "THOUGHT": cloud,
    "PUFF": lambda x, y: disc(x, y, 12),
    "BUTTON": lambda x, y: disc(x, y, 15),
    "Btn_Gem_256": lambda x, y: polygon(x, y, [(3, 12), (10, 5), (22, 5), (29, 12), (16, 28)]),
    "BlockyStar": lambda x, y: polygon(x, y, STAR),
    "Btn_CoinTop_128": coin_top,
    "CHECK": lambda x, y: min(segment(x, y, 6, 16, 13, 24), segment(x, y, 13, 24, 27, 7)) - 3,
    "CROSS": lambda x, y: min(segment(x, y, 8, 8, 24, 24), segment(x, y, 24, 8, 8, 24)) - 3,
    "RETRY": lambda x, y: max(abs(math.hypot(x - 16, y - 16) - 9) - 2.5, -(polygon(x, y, [(16, 16), (32, 0), (32, 16)]))),
    "QMARK": qmark,
    "HEART": heart,
    "CLOCK": clock,
}
NAMES = list(SHAPES)


def alpha(shape, px, py):
    return max(0.0, min(1.0, 0.5 - shape(px + 0.5, py + 0.5)))


def atlas_pixels():
    rows = []
    for py in range(CELL):
        row = bytearray([0])
        for name in NAMES:
            for px in range(CELL):
                row += bytes([255, 255, 255, round(alpha(SHAPES[name], px, py) * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def icon_pixels(rgb):
    """A special icon: a tinted rounded card with a darker band."""
    rows = []
    for py in range(CELL):
        row = bytearray([0])
        for px in range(CELL):
            a = alpha(lambda x, y: rounded_box(x, y, 16, 16, 13, 10, 3), px, py)
            shade = 0.7 if 12 <= py <= 16 else 1.0
            row += bytes([round(c * shade * 255) for c in rgb] + [round(a * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


# Clips

def clip(name, length, tracks, wrap="once"):
    return {"name": name, "length": length, "wrap": wrap, "tracks": tracks}


def scale(*keys):
    return {"path": "", "property": "scale", "keys": list(keys)}


CLIP_LIST = [
    clip("bubble_big_open", 0.3, [scale(key(0, TINY, "easeOutBack"), key(0.3, ONE))]),
    clip("bubble_thought_open", 0.35, [scale(key(0, TINY, "easeOutBack"), key(0.35, ONE))]),
    clip("bubble_thought_idle", 2.4, [scale(key(0, ONE, "easeInOutSine"), key(1.2, [1.04, 1.04, 1], "easeInOutSine"),
                                            key(2.4, ONE))], "loop"),
    clip("bubble_thought_close", 0.2, [scale(key(0, ONE, "easeInBack"), key(0.2, TINY))]),
    clip("bubble_open", 0.25, [scale(key(0, TINY, "easeOutBack"), key(0.25, ONE))]),
    clip("bubble_idle", 1.6, [scale(key(0, ONE, "easeInOutSine"), key(0.8, [1.06, 1.06, 1], "easeInOutSine"),
                                    key(1.6, ONE))], "loop"),
]


def clips(*names):
    return {"type": "Animation", "clips": [CLIPS + n for n in names], "playAutomatically": False}


# Widgets

def node(name, position=(0, 0), components=(), children=(), active=True):
    o = {"name": name, "position": [position[0], position[1], 0]}
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def sprite(spr, size, color, depth, kind=None):
    c = {"type": "Sprite", "atlas": ATLAS, "sprite": spr, "width": size[0], "height": size[1], "color": color,
         "depth": depth}
    if kind:
        c["spriteType"] = kind
    return c


def icon_nodes():
    out = []
    for name, own in ICONS.items():
        if own:
            out.append(node(name, components=[sprite(own[0], (64, 64), own[1], 5)], active=False))
        else:
            out.append(node(name, active=False, children=[
                node("TEX_ITEM", components=[{"type": "UiTexture", "width": 64, "height": 64, "depth": 5}])]))
    return out


def button(name, position, spr, color):
    return node(name, position, active=False, components=[
        sprite("BUTTON", (90, 90), color, 6), {"type": "Widget", "width": 90, "height": 90, "blocksInput": True},
        {"type": "Button"}, clips("bubble_open", "bubble_idle")],
        children=[node("ICON", components=[sprite(spr, (56, 56), WHITE, 7)])])


def buttons():
    green, red, blue = [0.25, 0.7, 0.35, 1], [0.85, 0.3, 0.3, 1], [0.3, 0.5, 0.9, 1]
    return [
        button("BTN_YES", (-60, -150), "CHECK", green),
        button("BTN_NO", (60, -150), "CROSS", red),
        button("BTN_OK", (0, -150), "CHECK", green),
        button("BTN_RETRY", (0, -150), "RETRY", blue),
        node("BTN_BUBBLE", (0, 0), children=[
            dict(button("BTN_X", (250, 70), "CROSS", red)),
            node("PIVOT_FOOTER", (0, -110)),
        ]),
    ]


def text_node(name, x, width, with_buttons, centred=False):
    label = {"type": "Label", "text": "", "fontSize": 30, "color": INK, "overflow": "ResizeHeight",
             **({"alignment": "Center"} if centred else {}), "width": width, "height": 40, "pivot": [0.5, 1],
             "depth": 4}
    return node(name, (x, 60), components=[label], children=icon_nodes() + (buttons() if with_buttons else []))


def tap_area(width, height):
    """The body's tap: the pages bind every Button by its object's name."""
    return [{"type": "Widget", "width": width, "height": height, "blocksInput": True}, {"type": "Button"}]


def speech_template():
    rewards = [node(f"REWARD{i}", components=[sprite("Btn_Gem_256", (80, 80), WHITE, 5)], active=False) for i in range(3)]
    return {"object": node("SpeechBubble", components=[
        {"type": "Panel"},
        {"type": "SpeechBubble", "isThought": False, "anim": ".",
         "pivotRewards": [f"REWARDS/REWARD{i}" for i in range(3)]},
        clips("bubble_big_open")],
        children=[
            node("BG", components=[sprite("BUBBLE", (620, 240), WHITE, 2, "Sliced"), *tap_area(620, 240)]),
            node("TAIL", (0, -130), components=[sprite("PUFF", (40, 40), WHITE, 2)]),
            text_node("TXT_L", -20, 540, True),
            text_node("TXT_R", 20, 540, True),
            node("REWARDS", (0, 150), children=rewards),
        ])}


def thought_template():
    return {"object": node("ThoughtBubble", components=[
        {"type": "Panel"},
        {"type": "SpeechBubble", "isThought": True, "anim": "."},
        clips("bubble_thought_open", "bubble_thought_idle", "bubble_thought_close")],
        children=[
            node("BG", (0, 70), components=[sprite("THOUGHT", (300, 150), WHITE, 2), *tap_area(300, 150)]),
            node("PUFF1", (-10, 0), components=[sprite("PUFF", (26, 26), WHITE, 2)]),
            node("PUFF2", (-22, -22), components=[sprite("PUFF", (14, 14), WHITE, 2)]),
            dict(text_node("TXT_CENTER", 0, 240, False, centred=True), position=[0, 100, 0]),
        ])}


def write_scene():
    """Puts the pool before the travel board, as text, so the rest of the scene file stays as it is."""
    path = CONTENT / "scenes" / "Main.json"
    text = path.read_text()
    if '"name": "ThoughtBubbles"' in text:
        return
    pool = {"name": "ThoughtBubbles", "children": [{"name": "ThoughtBubble", "template": "templates/ThoughtBubble",
                                                     "active": False}]}
    board = text.index('"name": "Page_TravelOverview"')
    start = text.rindex("{", 0, board)
    indent = text[text.rindex("\n", 0, start) + 1:start]
    block = json.dumps(pool, indent=2).replace("\n", "\n" + indent)
    path.write_text(text[:start] + block + ",\n" + indent + text[start:])


def write(relative, data):
    path = CONTENT / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    width = CELL * len(NAMES)
    (CONTENT / "ui" / "Bubbles.png").write_bytes(png(width, CELL, atlas_pixels()))
    sprites = {name: {"rect": [i * CELL, 0, CELL, CELL]} for i, name in enumerate(NAMES)}
    sprites["BUBBLE"]["border"] = [12, 12, 12, 12]
    write("ui/Bubbles.json", {"texture": "ui/Bubbles.png", "size": [width, CELL], "pixelSize": 1, "sprites": sprites})
    for c in CLIP_LIST:
        write(CLIPS + c["name"] + ".json", c)
    write("templates/SpeechBubble.json", speech_template())
    write("templates/ThoughtBubble.json", thought_template())
    icons = CONTENT / "special_icons"
    icons.mkdir(exist_ok=True)
    for name, rgb in SPECIAL_ICONS.items():
        (icons / (name + ".png")).write_bytes(png(CELL, CELL, icon_pixels(rgb)))
    write_scene()


if __name__ == "__main__":
    main()
