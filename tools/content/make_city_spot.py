#!/usr/bin/env python3
"""Writes the city spot: its template, meshes, materials and clips, all simple vertex-coloured shapes.

content/templates/CitySpot.json  the spot, its beam, pulse, bump and lock, the name and four round stars
content/meshes/city/*.json       a disc, a ring and a beam prism, in the spot's plane (local -z is up)
content/materials/city/*.json    the spot, glow and beam looks (normal, red, yellow), the star ranks and the
                                 names' one material, which the menu lends the cheat panel to fade them
content/clips/city/*.json        the round-star clips with their rank digits, the name, unlock and bump clips
Run again after changing it; it writes the same files every time."""
import json
import math
import os

from content_kit import key

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
RANKS = {0: "GREY", 1: "SILVER", 2: "GOLD"}


def write(path, document):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")


# The spot's radius at scale 1: the looks scale it by 0.03 (a dot) to 0.16 (a city to tap).
SPOT_RADIUS = 0.35
# The glow ring around the spot, and the tap sphere that covers it at the looks of a city to tap.
GLOW_SCALE = 1.6
TAP_RADIUS = round(SPOT_RADIUS * GLOW_SCALE * 0.16, 3)
# A round star's size under the name; its clips pulse it relative to this size.
STAR_SCALE = 0.012
# Every city's name shares this material, so one colour change shows or hides them all.
CITY_TEXT = "materials/city/CityText"


def disc(segments=24, inner=0.0):
    positions, triangles = [], []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        c, s = round(SPOT_RADIUS * math.cos(a), 5), round(SPOT_RADIUS * math.sin(a), 5)
        positions += [c, s, 0, round(inner * c, 5), round(inner * s, 5), 0]
    for i in range(segments):
        o, i2 = 2 * i, 2 * ((i + 1) % segments)
        triangles += [o, o + 1, i2, i2, o + 1, i2 + 1]
    count = len(positions) // 3
    return {"positions": positions, "normals": [0, 0, -1] * count, "submeshes": [triangles]}


# A thin shaft of light: the looks stretch it up to twenty times its length over a visited city.
def beam(width=0.06):
    h = width / 2
    positions, triangles = [], []
    corners = [(-h, -h), (h, -h), (h, h), (-h, h)]
    for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
        base = len(positions) // 3
        positions += [x0, y0, 0, x1, y1, 0, x1, y1, -1, x0, y0, -1]
        triangles += [base, base + 2, base + 1, base, base + 3, base + 2]
    return {"positions": positions, "submeshes": [triangles]}


def material(name, rgb, alpha=1):
    shader = "Unlit/Color" if alpha == 1 else "Unlit/Transparent"
    return {"name": name, "shader": shader, "colors": {"_Color": list(rgb) + [alpha]}}




def clip(name, length, tracks, wrap="once"):
    return {"name": name, "length": length, "wrap": wrap, "tracks": tracks}


def rank_tracks(rank, time=0.0):
    return [{"path": node, "property": "active", "keys": [key(time, r == rank, "step")]} for r, node in RANKS.items()]


def scale(path, keys):
    return {"path": path, "property": "scale", "keys": keys}


def star_scale(keys):
    """A star clip's scale track: its keys are factors of the star's own size."""
    for k in keys:
        k["value"] = [round(v * STAR_SCALE, 6) for v in k["value"]]
    return scale("", keys)


def star_clips():
    clips = {}
    for k in RANKS:
        clips[f"city_roundstar_setready{k}"] = clip(f"city_roundstar_setready{k}", 0.25,
            rank_tracks(k) + [star_scale([key(0, [0.6] * 3, "easeOutBack"), key(0.25, [1, 1, 1])])])
        clips[f"city_roundstar_setnotready{k}"] = clip(f"city_roundstar_setnotready{k}", 0.25,
            rank_tracks(k) + [star_scale([key(0, [1, 1, 1]), key(0.25, [0.7] * 3)])])
        clips[f"city_roundstar_active{k}"] = clip(f"city_roundstar_active{k}", 1.0,
            rank_tracks(k) + [star_scale([key(0, [1, 1, 1], "easeInOutSine"), key(0.5, [1.25] * 3, "easeInOutSine"),
                                          key(1.0, [1, 1, 1])])], wrap="loop")
        clips[f"city_roundstar_timer{k}"] = clip(f"city_roundstar_timer{k}", 2.0,
            rank_tracks(k) + [star_scale([key(0, [0.8] * 3, "easeInOutSine"), key(1.0, [0.9] * 3, "easeInOutSine"),
                                          key(2.0, [0.8] * 3)])], wrap="loop")
        clips[f"city_roundstar_pulse{k}"] = clip(f"city_roundstar_pulse{k}", 0.4,
            rank_tracks(k) + [star_scale([key(0, [1, 1, 1], "easeOutQuad"), key(0.15, [1.6] * 3, "easeInQuad"),
                                          key(0.4, [1, 1, 1])])])
    for old in RANKS:
        for new in (1, 2):
            name = f"city_roundstar_turndone{old}{new}"
            clips[name] = clip(name, 0.6, rank_tracks(old) + rank_tracks(new, 0.3) + [
                star_scale([key(0, [1, 1, 1], "easeInQuad"), key(0.3, [0.2] * 3, "easeOutBack"), key(0.6, [1, 1, 1])])])
    return clips


def spot_clips():
    return {
        "city_name_show": clip("city_name_show", 0.3, [scale("", [key(0, [0, 0, 0], "easeOutBack"), key(0.3, [1, 1, 1])])]),
        "city_name_hide": clip("city_name_hide", 0.2, [scale("", [key(0, [1, 1, 1], "easeInQuad"), key(0.2, [0, 0, 0])])]),
        "city_unlock": clip("city_unlock", 0.8, [scale("SPOT", [key(0, [0, 0, 0], "easeOutElastic"), key(0.8, [0.03] * 3)])]),
        "city_bump": clip("city_bump", 0.5, [
            {"path": "", "property": "active", "keys": [key(0, True, "step"), key(0.5, False, "step")]},
            scale("", [key(0, [1, 1, 1], "easeOutQuad"), key(0.5, [2.5] * 3)])]),
    }


def renderer(mesh, mat):
    return [{"type": "MeshRenderer", "mesh": f"meshes/city/{mesh}", "material": f"materials/city/{mat}"}]


def star(i):
    return {"name": f"STAR{i}", "active": False, "scale": [STAR_SCALE] * 3,
            "components": [{"type": "Animation", "clips": [f"clips/city/{n}" for n in sorted(star_clips())],
                            "playAutomatically": False}],
            "children": [{"name": node, "active": r == 0, "components": renderer("Disc", "Star" + node.title())}
                         for r, node in RANKS.items()]}


def template():
    spot = {"name": "SPOT", "scale": [0.03] * 3, "children": [
        {"name": "DISC", "components": renderer("Disc", "SpotNormal")},
        {"name": "GLOW", "position": [0, 0, 0.001], "scale": [GLOW_SCALE] * 3, "components": renderer("Ring", "GlowNormal")},
        {"name": "BEAM", "active": False, "scale": [5, 5, 10], "components": renderer("Beam", "BeamNormal")},
        {"name": "PULSE", "active": False, "scale": [1.4] * 3, "components": renderer("Ring", "GlowYellow")},
        {"name": "BUMP", "active": False, "components": renderer("Ring", "SpotYellow") + [
            {"type": "Animation", "clips": ["clips/city/city_bump"], "playAutomatically": False}]},
    ]}
    name = {"name": "NAME", "position": [0, 0.1, -0.002], "components": [
        {"type": "Animation", "clips": ["clips/city/city_name_show", "clips/city/city_name_hide"], "playAutomatically": False}],
        "children": [
            {"name": "LABEL", "components": [{"type": "TextMesh", "material": CITY_TEXT, "text": "", "fontSize": 32,
                                             "characterSize": 0.01, "anchor": "MiddleCenter", "alignment": "Center", "color": [1, 1, 1, 1]}]},
            {"name": "ROUNDS", "position": [0, -0.03, 0], "children": [star(i) for i in range(4)]},
        ]}
    lock = {"name": "LOCK", "active": False, "position": [0, 0, -0.01], "scale": [0.02] * 3,
            "components": renderer("Disc", "Lock")}
    city = {"type": "City", "pivotSpot": "SPOT", "pivotBeam": "SPOT/BEAM", "pivotPulse": "SPOT/PULSE",
            "pivotBump": "SPOT/BUMP", "pivotLock": "LOCK", "textName": "NAME/LABEL", "pivotRound": "NAME/ROUNDS",
            "animBump": "SPOT/BUMP", "animNameAndRounds": "NAME", "spotRenderer": "SPOT/DISC",
            "glowRenderer": "SPOT/GLOW", "beamRenderer": "SPOT/BEAM"}
    tap = {"type": "SphereCollider", "radius": TAP_RADIUS}
    return {"object": {"name": "CitySpot", "layer": "Click",
                       "components": [tap, city, {"type": "Animation", "clips": ["clips/city/city_unlock"],
                                                  "playAutomatically": False}],
                       "children": [spot, name, lock]}}


def lend_names_to_menu():
    path = os.path.join(ROOT, "scenes", "Main.json")
    with open(path) as f:
        scene = json.load(f)
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    next(c for c in menu["components"] if c["type"] == "Menu")["matCityText"] = CITY_TEXT
    with open(path, "w") as f:
        json.dump(scene, f, indent=2, ensure_ascii=False)
        f.write("\n")


def main():
    write("meshes/city/Disc", disc())
    write("meshes/city/Ring", disc(inner=0.8))
    write("meshes/city/Beam", beam())
    looks = {"SpotNormal": (0.95, 0.95, 0.9), "SpotRed": (0.9, 0.15, 0.1), "SpotYellow": (1, 0.8, 0.1),
             "GlowNormal": (0.6, 0.7, 0.8), "GlowRed": (1, 0.35, 0.3), "GlowYellow": (1, 0.9, 0.4),
             "BeamNormal": (0.85, 0.9, 1), "BeamYellow": (1, 0.85, 0.3),
             "StarGrey": (0.45, 0.47, 0.5), "StarSilver": (0.8, 0.82, 0.86), "StarGold": (1, 0.78, 0.15),
             "Lock": (0.3, 0.3, 0.35)}
    for name, rgb in looks.items():
        write(f"materials/city/{name}", material("City" + name, rgb, 0.5 if name.startswith("Beam") else 1))
    for name, document in {**star_clips(), **spot_clips()}.items():
        write(f"clips/city/{name}", document)
    # Lit as the default material lights text, so the names look as they did before they shared one.
    write(CITY_TEXT, {"name": "CityText", "shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]}})
    write("templates/CitySpot", template())
    lend_names_to_menu()


if __name__ == "__main__":
    main()
