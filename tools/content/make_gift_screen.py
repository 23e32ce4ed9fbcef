#!/usr/bin/env python3
"""Writes the gift screen: the low-poly present and table (content/meshes/gift/), their material, the
panel's clips under content/clips/gift/, and the tree "Page_GameState"'s neighbour "Page_Gift" under the
pages of content/scenes/Main.json (replaced when there, else put after the status bar), with the menu's
slot for the level-up state.

The panel sits below the status bar, so the counters the icons fly to stay in sight. The present and
the table are meshes on the layer "UI3D", drawn by the page's own orthographic camera after the
interface; the icons are the gift icons of templates/gifts/, copied from the page's template folder onto
the table's pivot. The buttons carry pictures, no words: a tick to claim, "x2" to double up, and the
present itself to unwrap.
"""
import json
import math
import pathlib

from content_kit import MeshBuilder, key, write_menu_page

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/gift/"
PAGE = "Page_Gift"
LEVEL_UP_STATE = 21
LAYER_3D = "UI3D"
ATLAS = "ui/StatusBar"
WHITE = [1, 1, 1, 1]
INK = [0.12, 0.15, 0.25, 1]
DIM = [0.02, 0.05, 0.12, 0.55]
GREEN = [0.25, 0.62, 0.3, 1]
VIOLET = [0.55, 0.3, 0.8, 1]
# The table stands low, its top just under the icons' burst: drawn after the interface, it would hide
# any icon in front of it.
TABLE_Y = -430
TABLE_Z = 300
TABLE_SCALE = 330
PRESENT_Y = TABLE_Y
GIFT_TABLE_Y = -30
DROP_Y = 900
SNAP = 0.05


# Models

def box(m, cx, cy, cz, hx, hy, hz, side, top):
    """An axis-aligned box; its top face gets its own colour."""
    x0, x1, y0, y1, z0, z1 = cx - hx, cx + hx, cy - hy, cy + hy, cz - hz, cz + hz
    m.quad((x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0), top)
    m.quad((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), side)
    m.quad((x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0), side)
    m.quad((x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1), side)
    m.quad((x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0), side)
    m.quad((x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1), side)


def present():
    """A wrapped box one unit high with a lid, two ribbons and a bow, standing on y = 0."""
    red, red_top, ribbon = [0.86, 0.2, 0.25, 1], [0.95, 0.3, 0.33, 1], [1, 0.82, 0.2, 1]
    m = MeshBuilder()
    box(m, 0, 0.4, 0, 0.45, 0.4, 0.45, red, red_top)
    box(m, 0, 0.88, 0, 0.5, 0.1, 0.5, red, red_top)
    box(m, 0, 0.5, 0, 0.08, 0.5, 0.51, ribbon, ribbon)
    box(m, 0, 0.5, 0, 0.51, 0.5, 0.08, ribbon, ribbon)
    for side in (-1, 1):
        a, b, c = (0, 0.98, 0), (side * 0.3, 1.2, -0.12), (side * 0.3, 1.2, 0.12)
        m.triangle(a, b, c, ribbon)
        m.triangle(a, c, b, ribbon)
    return m


def table(sides=14):
    """A round table top: a flat cylinder of radius 1 and height 0.12, its top at y = 0, on a foot."""
    # The interface light comes from the front, so the top, which faces up, is painted lighter.
    top, rim, foot = [1, 0.86, 0.62, 1], [0.55, 0.36, 0.2, 1], [0.45, 0.3, 0.18, 1]
    m = MeshBuilder()
    ring = [(math.cos(2 * math.pi * k / sides), math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    for k in range(sides):
        (x0, z0), (x1, z1) = ring[k], ring[(k + 1) % sides]
        m.triangle((0, 0, 0), (x0, 0, z0), (x1, 0, z1), top)
        m.triangle((0, -0.12, 0), (x1, -0.12, z1), (x0, -0.12, z0), rim)
        m.quad((x0, -0.12, z0), (x1, -0.12, z1), (x1, 0, z1), (x0, 0, z0), rim)
    box(m, 0, -0.5, 0, 0.12, 0.38, 0.12, foot, foot)
    return m


def mesh_document(name, m):
    return {"name": name, "positions": m.positions, "normals": m.normals, "colors": m.colors,
            "submeshes": [m.indices]}


# Clips

def clip(name, length, tracks, wrap="once"):
    return {"name": name, "length": length, "wrap": wrap, "tracks": tracks}


def track(path, prop, *keys):
    return {"path": path, "property": prop, "keys": list(keys)}


def scale_track(path, *pairs):
    return track(path, "scale", *[key(t, [s, s, s], e) for t, s, e in pairs])


# On the table's top, at its centre.
PRESENT_AT = [0, PRESENT_Y, TABLE_Z]
PRESENT_SCALE = 190


def present_scale(*pairs):
    return track("PRESENT", "scale", *[key(t, [PRESENT_SCALE * sx, PRESENT_SCALE * sy, PRESENT_SCALE * sx], e)
                                       for t, sx, sy, e in pairs])


def panel_in(seconds):
    return [track("PANEL", "active", key(0, True)),
            scale_track("PANEL", (0, 0, "easeOutBack"), (seconds, 1, None)),
            track("DIM", "active", key(0, True)),
            track("DIM", "alpha", key(0, 0, "easeOutQuad"), key(seconds, DIM[3]))]


CLIP_LIST = [
    clip("levelup_off", SNAP, [track("PANEL", "active", key(0, False)), track("DIM", "active", key(0, False)),
                               track("PRESENT", "active", key(0, False)), track("PANEL/REWARD", "active", key(0, False)),
                               track("BTN_UNWRAP", "active", key(0, False))]),
    clip("levelup_open_falling", 0.6, panel_in(0.6) + [track("PRESENT", "active", key(0, False))]),
    clip("levelup_open_without_present", 0.5, panel_in(0.5) + [track("PRESENT", "active", key(0, False))]),
    clip("levelup_present_show", 0.9, [
        track("PRESENT", "active", key(0, True)),
        track("BTN_UNWRAP", "active", key(0, True)),
        track("PRESENT", "position", key(0, [0, DROP_Y, TABLE_Z], "easeOutBounce"), key(0.9, PRESENT_AT)),
        present_scale((0, 1, 1, None)),
    ]),
    # One hop: a squash, the jump, the landing squash, at rest well within the 1.6 s cycle.
    clip("levelup_present_idle_noloop", 0.75, [
        track("PRESENT", "position", key(0, PRESENT_AT), key(0.1, PRESENT_AT, "easeOutQuad"),
              key(0.3, [0, PRESENT_Y + 70, TABLE_Z], "easeInQuad"), key(0.45, PRESENT_AT), key(0.75, PRESENT_AT)),
        present_scale((0, 1, 1, "easeOutQuad"), (0.1, 1.12, 0.85, "easeOutQuad"), (0.3, 0.95, 1.08, "easeInQuad"),
                      (0.45, 1.15, 0.82, "easeOutBack"), (0.75, 1, 1, None)),
    ]),
    clip("levelup_present_unwrap", 0.5, [
        track("BTN_UNWRAP", "active", key(0, False)),
        present_scale((0, 1, 1, "easeOutQuad"), (0.2, 1.3, 1.3, "easeInBack"), (0.5, 0, 0, None)),
        track("PRESENT", "active", key(0, True), key(0.5, False)),
    ]),
    clip("levelup_close", 0.45, [
        scale_track("PANEL", (0, 1, "easeInBack"), (0.45, 0, None)),
        track("PANEL", "active", key(0, True), key(0.45, False)),
        track("DIM", "alpha", key(0, DIM[3], "easeInQuad"), key(0.45, 0)),
        track("DIM", "active", key(0, True), key(0.45, False)),
        track("PANEL/REWARD", "active", key(0, False)),
        track("PRESENT", "active", key(0, False)),
    ]),
]


# Widgets

def sprite(name, width, height, color, depth, kind=None, **extra):
    component = {"type": "Sprite", "atlas": ATLAS, "sprite": name, "width": width, "height": height,
                 "color": color, "depth": depth}
    if kind:
        component["spriteType"] = kind
    component.update(extra)
    return component


def label(size, depth, color, text="", width=900, height=80):
    return {"type": "Label", "text": text, "fontSize": size, "color": color, "depth": depth,
            "alignment": "Center", "verticalAlignment": "Middle", "overflow": "Shrink",
            "width": width, "height": height}


def node(name, position=None, components=(), children=(), active=True, layer=None, scale=None):
    entry = {"name": name}
    if not active:
        entry["active"] = False
    if layer:
        entry["layer"] = layer
    if position:
        entry["position"] = position
    if scale:
        entry["scale"] = scale
    if components:
        entry["components"] = list(components)
    if children:
        entry["children"] = list(children)
    return entry


def on_click(message):
    return {"type": "Button", "onClick": [{"target": "/Menu/PAGES/" + PAGE, "message": message}]}


# Tilted towards the camera, so the orthographic view shows the table's top and the present's lid.
def model(name, mesh, position, scale, turn):
    entry = node(name, position, [{"type": "MeshRenderer", "mesh": "meshes/gift/" + mesh,
                                   "material": "materials/gift/Gift"}], layer=LAYER_3D, scale=[scale] * 3)
    entry["rotation"] = [-18, turn, 0]
    return entry


def tick():
    """A tick drawn with two bars of the atlas."""
    short = node("SHORT", [-22, -6, 0], [sprite("BAR", 44, 16, WHITE, 6, "Sliced")])
    short["rotation"] = [0, 0, -45]
    long = node("LONG", [14, 4, 0], [sprite("BAR", 74, 16, WHITE, 6, "Sliced")])
    long["rotation"] = [0, 0, 50]
    return node("ICON", children=[short, long])


def panel():
    # Beside the table, whose foot would hide them below it.
    claim = node("BTN_CLAIM", [560, -560, 0], [sprite("FRAME", 220, 110, GREEN, 5, "Sliced"), on_click("OnClaim")],
                 [tick()], active=False)
    double = node("BTN_DOUBLEUP", [-560, -560, 0], [sprite("FRAME", 180, 110, VIOLET, 5, "Sliced"),
                                                   on_click("OnDoubleUp")],
                  [node("LABEL", components=[label(56, 6, WHITE, "x2", 160, 90)])], active=False)
    unwrap = node("BTN_UNWRAP", [0, PRESENT_Y + 100, 0], [sprite("DISC", 300, 300, [1, 1, 1, 0], 5),
                                                          on_click("OnUnwrap")], active=False)
    # The banner above carries the reward text (every product has its subtitle key): the panel's own copy,
    # written all the same, stays hidden so the text never shows twice.
    reward = node("REWARD", [0, 265, 0], children=[
        node("SHADOW", [4, -4, 0], [label(64, 3, [0, 0, 0, 0.6])]),
        node("TEXT", components=[label(64, 4, WHITE)]),
    ], active=False)
    return node("ANIM", components=[{"type": "Animation", "clips": [CLIPS + c["name"] for c in CLIP_LIST],
                                     "playAutomatically": False}], children=[
        node("DIM", components=[sprite("FRAME", 4000, 2000, DIM, 0, "Sliced", blocksInput=True)], active=False),
        node("PANEL", components=[], children=[
            model("TABLE", "Table", [0, TABLE_Y, TABLE_Z], TABLE_SCALE, 0),
            reward, claim, double,
        ], active=False),
        # Outside the panel, which the closing switches off while the last icons are still in flight.
        node("GIFT_TABLE", [0, GIFT_TABLE_Y, 0]),
        model("PRESENT", "Present", PRESENT_AT, PRESENT_SCALE, 35) | {"active": False},
        unwrap,
    ])


def templates():
    return node("TEMPLATES", children=[{"name": name, "template": "templates/gifts/" + name}
                                       for name in ("COIN", "TOKEN", "GEM")], active=False)


def camera():
    return node("cam3DUI", [0, 0, -1000], [{"type": "Camera", "enabled": False, "orthographic": True,
                                            "orthographicSize": 768, "near": 1, "far": 2000, "depth": 55,
                                            "clearFlags": "Depth", "cullingMask": [LAYER_3D]}])


def page():
    fields = {
        "type": "Page_Gift",
        "anim": "PIVOT/ANIM",
        "pivot": "PIVOT",
        "txtLevelReward": "PIVOT/ANIM/PANEL/REWARD/TEXT",
        "txtLevelRewardBG": "PIVOT/ANIM/PANEL/REWARD/SHADOW",
        "pivotTemplateFolder": "TEMPLATES",
        "pivotGiftTable": "PIVOT/ANIM/GIFT_TABLE",
        "btnClaim": "PIVOT/ANIM/PANEL/BTN_CLAIM",
        "btnDoubleUp": "PIVOT/ANIM/PANEL/BTN_DOUBLEUP",
        "cam3DUI": "cam3DUI",
    }
    return node(PAGE, components=[{"type": "Panel", "depth": 20}, fields],
                children=[node("PIVOT", children=[panel()], active=False), templates(), camera()])


def write(relative, document):
    target = CONTENT / (relative + ".json")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(json.dumps(document, indent=1) + "\n")


def main():
    write("meshes/gift/Present", mesh_document("Present", present()))
    write("meshes/gift/Table", mesh_document("Table", table()))
    write("materials/gift/Gift", {"name": "Gift", "shader": "Vertex Color Only", "colors": {"_Color": WHITE}})
    for c in CLIP_LIST:
        write(CLIPS + c["name"], c)
    write_menu_page(CONTENT, page(), "Page_GameState", LEVEL_UP_STATE)


if __name__ == "__main__":
    main()
