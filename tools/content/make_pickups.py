#!/usr/bin/env python3
"""Writes the globe's pickups: coins and tokens, gems, stars and streak markers with their pools in the Globe
scene, the gift pictures and the gift icon templates.

content/meshes/pickups/{Coin,Token,Gem,Star}.json   faceted low-poly models, coloured per vertex
content/materials/pickups/*.json                     "Lit/Color" looks: coin, token, gem, green and gold star
content/clips/pickups/*.json                         every clip the pickups play, on their "Cylinder" child
content/templates/pickups/{Coin,Gem,Star,Streak}.json  pivot with the tap collider first, then "Cylinder"
content/images/gifts/<TYPE>.png                      one 64 x 64 picture per gift type, drawn here
content/templates/gifts/{COIN,TOKEN,GEM}.json        the gift icons a screen copies
content/scenes/Globe.json                            the objects "Coins", "Gems", "Stars", "Streaks", "Gifts"
                                                     (replaced)

Gems and stars never grow: six of each cover a five-star reward and a round star at once. The streak
markers start from one hidden template below their controller, which copies it as markers are dropped; the
controller's line is left out, so no line joins the markers. Stars are authored
inactive (their controller keeps them as they are). Our own drawings and numbers throughout; seeded, so
running it again writes the same files."""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from content_kit import Fail, MeshBuilder as KitMeshBuilder, key, png  # noqa: E402

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
GIFT_TYPES = ["UNKNOWN", "SILVERCOINS", "GOLDCOINS", "GREENCOINS", "BANKNOTES", "TOKENS", "TOKENROLLS",
              "SUPERTOKENS", "GEMS", "DIAMONDS", "ITEM", "CONNECTION"]
POOL_COINS = 48
POOL_GEMS = 6
POOL_STARS = 6
REST_HEIGHT = 0.05
# A streak marker's pin stands on its tip.
STREAK_HEIGHT = 0.09


def write(path, document):
    full = os.path.join(CONTENT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


class MeshBuilder(KitMeshBuilder):
    def document(self, name):
        return {"name": name, "positions": self.positions, "normals": self.normals, "colors": self.colors,
                "submeshes": [self.indices]}


def disc(name, radius, thickness, face, rim, sides=12):
    """A coin standing upright in its xy plane, faces along z."""
    m = MeshBuilder()
    ring = [(radius * math.cos(2 * math.pi * k / sides), radius * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    h = thickness / 2
    for k in range(sides):
        (x0, y0), (x1, y1) = ring[k], ring[(k + 1) % sides]
        m.triangle((0, 0, h), (x0, y0, h), (x1, y1, h), face)
        m.triangle((0, 0, -h), (x1, y1, -h), (x0, y0, -h), face)
        m.quad((x0, y0, h), (x0, y0, -h), (x1, y1, -h), (x1, y1, h), rim)
    return m.document(name)


def gem(name, radius, height, top, bottom, sides=6):
    m = MeshBuilder()
    ring = [(radius * math.cos(2 * math.pi * k / sides), radius * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    for k in range(sides):
        (x0, z0), (x1, z1) = ring[k], ring[(k + 1) % sides]
        m.triangle((0, height * 0.35, 0), (x1, 0, z1), (x0, 0, z0), top)
        m.triangle((0, -height * 0.65, 0), (x0, 0, z0), (x1, 0, z1), bottom)
    return m.document(name)


def star(name, outer, inner, thickness, light, dark):
    m = MeshBuilder()
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + math.pi * k / 5
        points.append((r * math.cos(a), r * math.sin(a)))
    h = thickness / 2
    for k in range(10):
        (x0, y0), (x1, y1) = points[k], points[(k + 1) % 10]
        m.triangle((0, 0, h), (x0, y0, 0), (x1, y1, 0), light)
        m.triangle((0, 0, -h), (x1, y1, 0), (x0, y0, 0), dark)
    return m.document(name)


def material(name, color):
    return {"name": name, "shader": "Lit/Color", "colors": {"_Color": color}}


def clip(name, length, tracks, wrap="once"):
    """Tracks move the "Cylinder" child, or the node a third entry names."""
    return {"name": name, "length": length, "wrap": wrap,
            "tracks": [{"path": t[2] if len(t) > 2 else "Cylinder", "property": t[0], "keys": t[1]} for t in tracks]}


def orbit(length, dist, height):
    """The blend on the model circles the pickup's pivot twice while it rises, then closes in."""
    blend = "Cylinder/Model"
    return [("progressToPivot", [key(0, 0), key(0.4, 1)], blend),
            ("rotAroundPivot", [key(0, 0), key(length, 4 * math.pi)], blend),
            ("distAroundPivot", [key(0, dist * 0.5), key(length * 0.7, dist), key(length, dist * 0.3)], blend),
            ("heightAbovePivot", [key(0, 0.05), key(length, height)], blend)]


def y(value):
    return [0, value, 0]


def s(value):
    return [value, value, value]


def clips():
    r = REST_HEIGHT
    out = {
        # Coins and tokens
        "groundcoin_popup": clip("groundcoin_popup", 0.5, [
            ("position", [key(0, y(0), "easeOutBack"), key(0.5, y(r))]),
            ("scale", [key(0, s(0.2), "easeOutBack"), key(0.5, s(1))])]),
        "groundcoin_popup_high": clip("groundcoin_popup_high", 0.9, [
            ("position", [key(0, y(0), "easeOutQuad"), key(0.4, y(0.2), "easeInQuad"), key(0.9, y(r))]),
            ("scale", [key(0, s(0.3), "easeOutQuad"), key(0.4, s(1))])]),
        "groundcoin_popup_souvenir": clip("groundcoin_popup_souvenir", 0.8, [
            ("position", [key(0, y(0), "easeOutBack"), key(0.8, y(0.12))]),
            ("scale", [key(0, s(0), "easeOutBack"), key(0.8, s(1))])]),
        "groundcoin_skydrop": clip("groundcoin_skydrop", 1.2, [
            ("position", [key(0, y(1.2), "easeOutBounce"), key(1.2, y(r))]),
            ("scale", [key(0, s(1)), key(1.2, s(1))])]),
        "groundcoin_rotate": clip("groundcoin_rotate", 2, [
            ("rotation", [key(0, [0, 0, 0]), key(2, [0, 360, 0])])], wrap="loop"),
        "groundcoin_dissolve": clip("groundcoin_dissolve", 0.5, [
            ("scale", [key(0, s(1), "easeInBack"), key(0.5, s(0))])]),
        # Gems and stars
        "groundstar_popup": clip("groundstar_popup", 0.6, [
            ("position", [key(0, y(0), "easeOutBack"), key(0.6, y(r + 0.02))]),
            ("scale", [key(0, s(0), "easeOutBack"), key(0.6, s(1))])]),
        "groundstar_popup_above_player": clip("groundstar_popup_above_player", 0.6, [
            ("position", [key(0, y(0), "easeOutBack"), key(0.6, y(0.08))]),
            ("scale", [key(0, s(0), "easeOutBack"), key(0.6, s(1.2))])]),
        "groundstar_rotate": clip("groundstar_rotate", 3, [
            ("rotation", [key(0, [0, 0, 0]), key(3, [0, 360, 0])])], wrap="loop"),
        "groundstar_pickup": clip("groundstar_pickup", 1.5, [
            ("position", [key(0, y(0.08), "easeInQuad"), key(1.5, y(0.6))]),
            ("rotation", [key(0, [0, 0, 0], "easeInQuad"), key(1.5, [0, 1080, 0])]),
            ("scale", [key(0, s(1.2)), key(1.0, s(1.4), "easeInQuad"), key(1.5, s(0))])]),
        "groundstar_pickup_around_pivot": clip("groundstar_pickup_around_pivot", 3, [
            ("position", [key(0, y(0.08)), key(2.2, y(0.25), "easeInQuad"), key(3, y(0.6))]),
            ("rotation", [key(0, [0, 0, 0]), key(3, [0, 1440, 0])]),
            ("scale", [key(0, s(1.2)), key(2.5, s(1.2), "easeInQuad"), key(3, s(0))])] + orbit(3, 0.15, 0.35)),
        "groundstar_pickup_around_pivot_wide": clip("groundstar_pickup_around_pivot_wide", 3, [
            ("position", [key(0, y(0.08)), key(2.2, y(0.35), "easeInQuad"), key(3, y(0.8))]),
            ("rotation", [key(0, [0, 0, 0]), key(3, [0, 1440, 0])]),
            ("scale", [key(0, s(1.4)), key(2.5, s(1.4), "easeInQuad"), key(3, s(0))])] + orbit(3, 0.3, 0.5)),
        "groundstar_dissolve": clip("groundstar_dissolve", 0.5, [
            ("scale", [key(0, s(1), "easeInBack"), key(0.5, s(0))])]),
        "gem_rotate": clip("gem_rotate", 2.5, [
            ("rotation", [key(0, [0, 0, 0]), key(2.5, [0, 360, 0])])], wrap="loop"),
        "gem_rotate2": clip("gem_rotate2", 2.5, [
            ("position", [key(0, y(r + 0.02)), key(1.25, y(r + 0.04)), key(2.5, y(r + 0.02))]),
            ("rotation", [key(0, [0, 0, 0]), key(2.5, [0, 360, 0])])], wrap="loop"),
        "gem_skydrop": clip("gem_skydrop", 1.2, [
            ("position", [key(0, y(1.2), "easeOutBounce"), key(1.2, y(r + 0.02))]),
            ("scale", [key(0, s(1)), key(1.2, s(1))])]),
        "gem_popup_above_player": clip("gem_popup_above_player", 0.6, [
            ("position", [key(0, y(0), "easeOutBack"), key(0.6, y(r + 0.02))]),
            ("scale", [key(0, s(0), "easeOutBack"), key(0.6, s(1.2))])]),
        "gem_pickup": clip("gem_pickup", 0.75, [
            ("position", [key(0, y(r + 0.02), "easeInQuad"), key(0.75, y(0.5))]),
            ("scale", [key(0, s(1.2), "easeInQuad"), key(0.75, s(0))])]),
        # Streak markers: a flag that springs up from the ground, then turns slowly.
        "streak_popup": clip("streak_popup", 0.6, [
            ("position", [key(0, y(0), "easeOutBack"), key(0.6, y(STREAK_HEIGHT))]),
            ("scale", [key(0, s(0), "easeOutBack"), key(0.6, s(1))])]),
        "streak_rotate": clip("streak_rotate", 3, [
            ("rotation", [key(0, [0, 0, 0]), key(3, [0, 360, 0])])], wrap="loop"),
        "gem_collect": clip("gem_collect", 2, [
            ("position", [key(0, y(r + 0.02), "easeOutQuad"), key(1.2, y(0.2), "easeInQuad"), key(2, y(0.6))]),
            ("rotation", [key(0, [0, 0, 0], "easeInQuad"), key(2, [0, 1440, 0])]),
            ("scale", [key(0, s(1.2)), key(1.5, s(1.5), "easeInQuad"), key(2, s(0))])]),
    }
    return out


def pickup_template(name, component, clip_names, mesh, mat, extra_cylinder=()):
    model = {"type": "MeshRenderer", "mesh": mesh, "material": mat}
    if extra_cylinder:
        # The blend of a flying pickup places its own node, so it sits on a model below the animated child.
        cylinder = {"name": "Cylinder", "position": y(REST_HEIGHT),
                    "children": [{"name": "Model", "components": [model] + list(extra_cylinder)}]}
    else:
        cylinder = {"name": "Cylinder", "position": y(REST_HEIGHT), "components": [model]}
    pivot = {"name": "Pivot", "layer": "Click", "position": y(REST_HEIGHT),
             "components": [{"type": "SphereCollider", "radius": 0.06}]}
    return {"object": {"name": name, "components": [
        component,
        {"type": "Animation", "clips": ["clips/pickups/" + c for c in clip_names], "playAutomatically": False}],
        "children": [pivot, cylinder]}}


def gift_picture(kind):
    """A small badge per gift type: gold, silver or green coins, notes, tokens, gems, a box or a route."""
    size = 64
    palette = {
        "UNKNOWN": ((150, 150, 150), "disc"), "SILVERCOINS": ((200, 205, 215), "coins"),
        "GOLDCOINS": ((245, 190, 40), "coins"), "GREENCOINS": ((90, 200, 90), "coins"),
        "BANKNOTES": ((110, 180, 100), "note"), "TOKENS": ((70, 150, 240), "disc"),
        "TOKENROLLS": ((70, 150, 240), "roll"), "SUPERTOKENS": ((150, 90, 240), "roll"),
        "GEMS": ((60, 220, 140), "diamond"), "DIAMONDS": ((120, 230, 250), "diamond"),
        "ITEM": ((230, 120, 60), "box"), "CONNECTION": ((240, 80, 80), "route"),
    }
    color, shape = palette[kind]

    def inside(x, yy):
        cx, cy = x - size / 2 + 0.5, yy - size / 2 + 0.5
        if shape == "disc":
            return cx * cx + cy * cy < 24 ** 2
        if shape == "coins":
            return any((cx - ox) ** 2 + (cy - oy) ** 2 < 15 ** 2 for ox, oy in ((-9, 8), (9, 8), (0, -8)))
        if shape == "note":
            return abs(cx) < 27 and abs(cy) < 15
        if shape == "roll":
            return abs(cx) < 14 and abs(cy) < 26
        if shape == "diamond":
            return abs(cx) / 24 + abs(cy) / 28 < 1
        if shape == "box":
            return abs(cx) < 22 and abs(cy) < 22
        return abs(cy + cx * 0.5) < 6 and abs(cx) < 26
    raw = bytearray()
    for row in range(size):
        raw.append(0)
        for col in range(size):
            if inside(col, row):
                shade = 1.0 - 0.25 * row / size
                raw += bytes([int(c * shade) for c in color]) + b"\xff"
            else:
                raw += b"\0\0\0\0"
    return png(size, size, bytes(raw))


def gift_icon(name, gift_type, texture):
    return {"object": {"name": name, "components": [
        {"type": "UiTexture", "texture": texture, "width": 64, "height": 64},
        {"type": "GiftItem", "giftType": gift_type, "amount": 0}]}}


def pool(name, component, template, count, active=True):
    children = [{"name": f"{template.split('/')[-1]}{i + 1}", "template": template, "active": active} for i in range(count)]
    return {"name": name, "components": [component], "children": children}


def main():
    write("meshes/pickups/Coin", disc("Coin", 0.035, 0.008, [1, 0.78, 0.15, 1], [0.85, 0.6, 0.1, 1]))
    write("meshes/pickups/Token", disc("Token", 0.035, 0.01, [0.3, 0.6, 1, 1], [0.15, 0.35, 0.8, 1], sides=8))
    write("meshes/pickups/Gem", gem("Gem", 0.03, 0.07, [0.45, 1, 0.7, 1], [0.1, 0.7, 0.4, 1]))
    write("meshes/pickups/Star", star("Star", 0.045, 0.02, 0.025, [1, 1, 1, 1], [0.8, 0.8, 0.8, 1]))
    # A five-sided pin, its tip in the ground, so it reads from above as well as from the side.
    write("meshes/pickups/Streak", gem("Streak", 0.045, 0.14, [1, 0.6, 0.2, 1], [0.85, 0.3, 0.1, 1], sides=5))
    looks = {"Coin": [1, 1, 1, 1], "Token": [1, 1, 1, 1], "Gem": [1, 1, 1, 1], "Streak": [1, 1, 1, 1],
             "StarGreen": [0.35, 1, 0.35, 1], "StarGold": [1, 0.8, 0.15, 1]}
    for name, color in looks.items():
        write("materials/pickups/" + name, material(name, color))
    all_clips = clips()
    for name, document in all_clips.items():
        write("clips/pickups/" + name, document)

    coin_clips = ["groundcoin_popup", "groundcoin_popup_high", "groundcoin_popup_souvenir", "groundcoin_skydrop",
                  "groundcoin_rotate", "groundcoin_dissolve"]
    gem_clips = ["groundstar_popup", "gem_rotate", "gem_skydrop", "gem_popup_above_player", "gem_rotate2",
                 "gem_pickup", "groundstar_pickup_around_pivot", "gem_collect", "groundstar_dissolve"]
    star_clips = ["groundstar_popup", "groundstar_popup_above_player", "groundstar_rotate", "groundstar_pickup",
                  "groundstar_pickup_around_pivot", "groundstar_pickup_around_pivot_wide", "groundcoin_dissolve"]
    streak_clips = ["streak_popup", "streak_rotate"]
    for names in (coin_clips, gem_clips, star_clips, streak_clips):
        missing = [n for n in names if n not in all_clips]
        if missing:
            raise Fail("clips not written: " + ", ".join(missing))

    write("templates/pickups/Coin", pickup_template("Coin", {"type": "Coin"}, coin_clips,
                                                    "meshes/pickups/Coin", "materials/pickups/Coin"))
    write("templates/pickups/Gem", pickup_template("Gem", {"type": "Gem"}, gem_clips, "meshes/pickups/Gem",
                                                   "materials/pickups/Gem", extra_cylinder=[{"type": "MultiLerp"}]))
    star_template = pickup_template("Star", {"type": "Star", "model": "Cylinder/Model", "matGreen": "materials/pickups/StarGreen",
                                             "matGold": "materials/pickups/StarGold"}, star_clips,
                                    "meshes/pickups/Star", "materials/pickups/StarGreen", extra_cylinder=[{"type": "MultiLerp"}])
    write("templates/pickups/Star", star_template)
    write("templates/pickups/Streak", pickup_template("Streak", {"type": "Streak", "pivotCenter": "Cylinder"}, streak_clips,
                                                      "meshes/pickups/Streak", "materials/pickups/Streak"))

    gift_dir = os.path.join(CONTENT, "images", "gifts")
    os.makedirs(gift_dir, exist_ok=True)
    for kind in GIFT_TYPES:
        with open(os.path.join(gift_dir, kind + ".png"), "wb") as out:
            out.write(gift_picture(kind))
    for name, gift_type, picture in (("COIN", "GOLDCOINS", "GOLDCOINS"), ("TOKEN", "TOKENS", "TOKENS"),
                                     ("GEM", "GEMS", "GEMS")):
        write("templates/gifts/" + name, gift_icon(name, gift_type, "images/gifts/" + picture))

    splice_into_globe_scene([
        pool("Coins", {"type": "CoinController", "miniCoinSize": 0.5, "matCoin": "materials/pickups/Coin",
                       "matToken": "materials/pickups/Token", "meshCoin": "meshes/pickups/Coin",
                       "meshToken": "meshes/pickups/Token"}, "templates/pickups/Coin", POOL_COINS),
        pool("Gems", {"type": "GemController"}, "templates/pickups/Gem", POOL_GEMS),
        pool("Stars", {"type": "StarController", "colorGreen": [0.35, 1, 0.35, 1], "colorGold": [1, 0.8, 0.15, 1]},
             "templates/pickups/Star", POOL_STARS, active=False),
        {"name": "Streaks", "components": [{"type": "StreakController", "streakOrig": "Streak"}],
         "children": [{"name": "Streak", "template": "templates/pickups/Streak", "active": False}]},
        {"name": "Gifts", "components": [{"type": "GiftController",
                                          "texGifts": ["images/gifts/" + k for k in GIFT_TYPES]}]},
    ])


def dumps(o, depth):
    """JSON in the scene file's hand style: two-space indent, lists of plain values on one line."""
    pad = "  " * depth
    if isinstance(o, dict):
        items = [f"{pad}  {json.dumps(k)}: {dumps(v, depth + 1)}" for k, v in o.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(o, list):
        if all(not isinstance(x, (dict, list)) for x in o):
            return "[" + ", ".join(json.dumps(x) for x in o) + "]"
        return "[\n" + ",\n".join(pad + "  " + dumps(x, depth + 1) for x in o) + "\n" + pad + "]"
    return json.dumps(o)


def splice_into_globe_scene(ours):
    """Our objects go last in the scene, replacing the ones an earlier run wrote; the rest keeps its text."""
    path = os.path.join(CONTENT, "scenes", "Globe.json")
    text = open(path).read()
    names = [o["name"] for o in json.loads(text)["objects"]]
    mine = {o["name"] for o in ours}
    kept = [n for n in names if n not in mine]
    if names[:len(kept)] != kept:
        raise Fail("the pickup objects are not the last objects of the Globe scene")
    if len(kept) < len(names):
        cut = text.index('    {\n      "name": ' + json.dumps(names[len(kept)]))
        text = text[:cut].rstrip().rstrip(",") + "\n  ]\n}\n"
    tail = "\n  ]\n}\n"
    if not text.endswith(tail):
        raise Fail("the Globe scene does not end as expected")
    body = text[:-len(tail)] + "".join(",\n    " + dumps(o, 2) for o in ours) + tail
    if [o["name"] for o in json.loads(body)["objects"]] != kept + [o["name"] for o in ours]:
        raise Fail("the Globe scene's objects did not come out as written")
    with open(path, "w") as out:
        out.write(body)

if __name__ == "__main__":
    main()
