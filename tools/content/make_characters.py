#!/usr/bin/env python3
"""Writes the cast: the two avatars, the fallback figure, the guide, the tourists and the mission characters,
low-poly skinned box figures sharing one rig and one animator.

content/data/characters.csv                  the catalogue: one row per figure below (the fallback excepted)
content/meshes/characters/*.json             the figures, vertex-coloured, each box weighted to one bone
content/meshes/characters/Eye.json           one eye; every figure carries two below its head bone
content/materials/characters/*.json          the lit vertex-colour look on the globe, and the eyes' look
content/clips/characters/*.json              one clip per animator state, the blink, the custom clips
content/characters/anim/Character.json       the animator controller every figure shares
content/characters/<name>.json               the templates: animator on "ANIM", blinking eyes, a capsule to tap
content/character_icons/<name>.png           a portrait per figure, drawn from its boxes, and "Missing"
content/templates/characters/Footsteps.json  the dust at the feet of every character on the globe
content/data/translation.csv                 the characters' names and their four lines (other rows kept)
content/scenes/Main.json                     the custom clips listed on the NPCController (that list only)
Every model draws its skin in white, the colour the profile page answers for a model it does not list,
so recolouring finds the skin; no other vertex colour lies within 0.1 of it. A template is named as its
character: the avatar's model swap looks it up by name, the catalogue by asset name.
Running it again writes the same files."""
import csv
import json
import math
import os
import random
import re
import sys

from content_kit import Fail, csv_text, key, png

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
SKIN = (1.0, 1.0, 1.0, 1.0)
SKIN_THRESHOLD = 0.1
MODEL_SCALE = 0.2  # a figure one unit tall stands 0.2 high on the globe of radius 6

# Bone paths below the model root (the animator's object) and their rest positions in the model's frame.
BONES = [
    ("metarig/Bone", (0, 0.45, 0)),
    ("metarig/Bone/spine", (0, 0.5, 0)),
    ("metarig/Bone/spine/head", (0, 0.8, 0)),
    ("metarig/Bone/spine/arm_L", (0.19, 0.77, 0)),
    ("metarig/Bone/spine/arm_R", (-0.19, 0.77, 0)),
    ("metarig/Bone/leg_L", (0.08, 0.45, 0)),
    ("metarig/Bone/leg_R", (-0.08, 0.45, 0)),
]
BONE_INDEX = {path.rsplit("/", 1)[-1]: i for i, (path, _) in enumerate(BONES)}
ROTATED = ["metarig/Bone", "metarig/Bone/spine", "metarig/Bone/spine/head", "metarig/Bone/spine/arm_L",
           "metarig/Bone/spine/arm_R", "metarig/Bone/leg_L", "metarig/Bone/leg_R"]

LOOPING = {"idle", "idle_alone", "walk", "win", "dance", "listen", "stand_in_line", "sleep", "stand_at_ease"}
ONCE = {"appear", "disappear", "skinchange", "custom"}
# State name to clip name; a state not listed plays the clip of its own name.
STATE_CLIPS = {"idle": "idle_forward_simple", "idle_alone": "longIdle", "win": "winPrize", "appear_in_inventory": "appear"}
STATES = ["none", "appear", "disappear", "idle", "idle_alone", "walk", "win", "stop_win", "dance", "cheer",
          "unlockparty01", "unlockparty02", "round_complete", "whatever", "listen", "wave", "stand_in_line",
          "skinchange", "sleep", "stand_at_ease", "custom", "appear_in_inventory", "recieve_item"]
# States that play once and go back by themselves (exit time 1); WAVE ends only when "wave" is left.
RETURNS = {"wave": "idle_alone", "stop_win": "idle", "cheer": "idle", "unlockparty01": "idle",
           "unlockparty02": "idle", "round_complete": "idle", "whatever": "idle", "appear_in_inventory": "idle",
           "recieve_item": "idle"}

SHOES = (0.15, 0.1, 0.08, 1)
EYES = (0.05, 0.05, 0.1, 1)
AVATAR = "Explorer"
# The profile page's other choice; a row of its own so the page can look it up like the first.
AVATAR2 = "Adventurer"
FALLBACK = "DEFAULT"
HEAD_TOP = 1.08
EYE_HALF = (0.0175, 0.02, 0.006)
EYE_CENTRES = [("Eye_L", (0.0525, 0.92, 0.105)), ("Eye_R", (-0.0525, 0.92, 0.105))]
BLINK_SECONDS = 0.16
CUSTOM_CLIPS = ["bow", "shrug", "jump", "point", "nod", "scratch_head"]
ICON_SIZE = 64


def rgb(text, alpha=1):
    return tuple(round(int(text[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)) + (alpha,)


class Look:
    """What sets a figure apart: its colours, its hat and a few extra boxes."""

    def __init__(self, shirt, trousers, hair, hat="none", hat_colour="404040", extras=()):
        self.shirt, self.trousers, self.hair = rgb(shirt), rgb(trousers), rgb(hair)
        self.hat, self.hat_colour, self.extras = hat, rgb(hat_colour), set(extras)


# name, German name, cell 4 (entry), tags, size factor, role, look
CAST = [
    (AVATAR, "Entdeckerin", "avatar", "", 1, "the player's avatar", Look("d95926", "334d8c", "59331a")),
    ("Cowboy", "Cowboy", "guide", "Tutorial", 1.1, "the guide of the first steps",
     Look("b35933", "3d4f73", "6b4226", "cowboy", "8c5a2b", ("scarf", "belt"))),
    ("Tourist Greta", "Touristin Greta", "tourist", "Tourist", 1, "a tourist with a camera bag",
     Look("f2b8c6", "5c7a99", "d9b35c", "straw", "e6cf8a", ("bag",))),
    ("Tourist Hank", "Tourist Hank", "tourist", "Tourist", 1.1, "a tourist in a loud shirt",
     Look("33b3a6", "d9c7a3", "807366", "cap", "e63333", ("belly", "bag"))),
    ("Backpacker", "Rucksackreisende", "", "Tourist", 1, "a tourist with a big pack",
     Look("669933", "594d40", "a65e2e", "beanie", "cc3340", ("backpack",))),
    ("Day Tripper", "Tagesausflügler", "", "Tourist", 0.9, "a tourist out for the day",
     Look("ffd94d", "4d4d59", "262019", "bowler", "2b2b33")),
    ("Lighthouse Keeper", "Leuchtturmwärterin", "mission", "", 1, "keeps the light on the cliff",
     Look("1f3d73", "1a1a26", "8c8c8c", "cap", "1a2640", ("beard", "coat"))),
    ("Cartographer", "Kartograf", "mission", "", 1, "draws the maps of the coast",
     Look("8c6b4d", "4d4033", "3b2b1f", "beret", "731a26", ("bag",))),
    ("Tea Merchant", "Teehändlerin", "mission", "", 1, "sells tea from a hundred gardens",
     Look("3d8c5c", "2b4033", "1a1412", "straw", "c7a35c", ("coat", "skirt"))),
    ("Clockmaker", "Uhrmacher", "mission", "", 0.9, "mends every clock in town",
     Look("594033", "333333", "b3b3b3", "top", "1f1f24", ("beard",))),
    ("Beekeeper", "Imkerin", "mission", "", 1, "keeps bees on the hill",
     Look("e6c733", "e0d6b8", "6b4f33", "straw", "d9c48c", ("coat",))),
    ("Night Watchman", "Nachtwächter", "mission", "", 1.1, "walks the old town after dark",
     Look("262640", "1a1a1f", "4d3d2e", "helmet", "4d4d59", ("coat", "beard"))),
    ("Ferry Captain", "Fährkapitänin", "mission", "", 1, "takes the ferry across the bay",
     Look("f2f2e6", "1f2e59", "c28a3d", "cap", "1f2e59", ("belt",))),
    ("Balloonist", "Ballonfahrer", "mission", "", 1, "flies over the valley in a balloon",
     Look("b32e2e", "806647", "d9a35c", "beanie", "8c5933", ("scarf",))),
    ("Mountain Guide", "Bergführerin", "mission", "", 1, "knows every path up the peaks",
     Look("e6732e", "333d4d", "4d2e1a", "beanie", "2e8ca6", ("backpack",))),
    ("Street Painter", "Straßenmaler", "mission", "", 1, "paints the squares in chalk",
     Look("8c4da6", "404d66", "1a1a1a", "beret", "1a1a26", ("scarf",))),
    ("Spice Trader", "Gewürzhändler", "mission", "", 1.1, "trades pepper, saffron and cinnamon",
     Look("c7733d", "66332b", "261a14", "tall", "8c1a1a", ("belly", "beard"))),
    ("Stargazer", "Sterngucker", "mission", "", 0.9, "counts the stars from a tower",
     Look("262659", "33334d", "cccccc", "top", "332659", ("coat", "beard"))),
    ("Net Mender", "Netzflickerin", "mission", "", 1, "mends the harbour's fishing nets",
     Look("4d8099", "40403d", "99663d", "beanie", "d9d9cc")),
    ("Librarian", "Bibliothekar", "mission", "", 1, "guards a library of old books",
     Look("6b8c59", "4d4a40", "7a5c3d", "bun", "7a5c3d", ("glasses",))),
    ("Baker", "Bäckerin", "mission", "", 1.1, "bakes bread before sunrise",
     Look("e0d0b0", "8c7a66", "a6733d", "chef", "e6e0d1", ("belly",))),
    ("Letter Carrier", "Briefträger", "mission", "", 1, "brings the post to every door",
     Look("2e5999", "262e40", "4d3326", "cap", "2e5999", ("bag",))),
    ("Gardener", "Gärtnerin", "mission", "", 1, "tends the palace gardens",
     Look("5c8c33", "665540", "b38c4d", "straw", "c2a366", ("belt",))),
    ("Street Fiddler", "Straßengeiger", "mission", "", 0.9, "plays the fiddle on the bridge",
     Look("802633", "2b2b33", "1f1a14", "bowler", "262626", ("scarf",))),
    ("Puppeteer", "Puppenspielerin", "mission", "", 1, "puts on shows for the children",
     Look("d94d80", "40264d", "e6b84d", "beret", "26804d", ("skirt",))),
    ("Glassblower", "Glasbläser", "mission", "", 1.1, "blows glass by the furnace",
     Look("996b4d", "3d3833", "262626", "none", "404040", ("apron", "beard"))),
    ("Archivist", "Archivarin", "mission", "", 1, "keeps the city's old records",
     Look("735c80", "3d3340", "59402e", "bun", "59402e", ("glasses", "skirt"))),
    ("Kite Maker", "Drachenbauer", "mission", "", 0.9, "builds kites for the windy days",
     Look("33a6d9", "d9a633", "592e1a", "cap", "d93333")),
    ("Station Master", "Bahnhofsvorsteherin", "mission", "", 1, "sends the trains off on time",
     Look("b33333", "262633", "3d2b1f", "cap", "262633", ("coat", "belt"))),
    ("Potter", "Töpfer", "mission", "", 1, "throws pots on a wheel",
     Look("a67352", "5c4a3d", "8c8c80", "band", "cc6633", ("apron",))),
    ("Shepherd", "Schäferin", "mission", "", 1, "drives her sheep over the moor",
     Look("8c7359", "4d4033", "3d2b1f", "straw", "a6875c", ("coat", "scarf"))),
    ("Weather Watcher", "Wetterbeobachter", "mission", "", 1, "reads the sky from a hut",
     Look("d9d940", "40594d", "806659", "beanie", "4d8c40", ("coat",))),
    ("Sailmaker", "Segelmacherin", "mission", "", 1, "sews sails for the fishing boats",
     Look("c7bfa6", "2e4d66", "b35933", "band", "2e4d66", ("apron",))),
    ("Rug Weaver", "Teppichweber", "mission", "", 1.1, "weaves rugs in a hundred colours",
     Look("a62e4d", "594d33", "1a1412", "tall", "e6b833", ("beard", "belly"))),
    ("Bookbinder", "Buchbinderin", "mission", "", 0.9, "binds the books of the town",
     Look("40668c", "403833", "c7944d", "bowler", "4d2e1a", ("glasses", "apron"))),
    ("Harbour Pilot", "Hafenlotse", "mission", "", 1, "steers the big ships into port",
     Look("33404d", "1f262e", "a6a6a6", "cap", "f2f2e6", ("coat", "beard"))),
    ("Botanist", "Botanikerin", "mission", "", 1, "collects rare plants",
     Look("99b366", "735c40", "2b1f14", "straw", "b3995c", ("bag", "glasses"))),
    ("Bell Ringer", "Glöckner", "mission", "", 1.2, "rings the cathedral's bells",
     Look("59402e", "40332b", "4d4d4d", "hood", "59402e", ("belly",))),
    ("Chocolatier", "Chocolatier", "mission", "", 1, "makes chocolate by hand",
     Look("6b3d26", "33261a", "262019", "chef", "e6ddcc", ("apron",))),
    ("Tailor", "Schneiderin", "mission", "", 0.9, "sews suits and dresses",
     Look("b38cb3", "33334d", "d9c799", "none", "404040", ("skirt", "glasses"))),
    (AVATAR2, "Abenteurer", "avatar", "", 1, "the player's other avatar",
     Look("3d7a4d", "8c6b40", "2b1f14", "cap", "c7a35c", ("backpack",))),
]
FALLBACK_LOOK = Look("4d9959", "594d40", "261f1a")

# The four lines a character says when tapped from afar: {0} its name, {1} the region or city, {2} the
# reward's picture code; the region's and city's colour codes come with the arguments.
LINES = [
    ("i_am_x_unlock_y", "I am {0}. Unlock {1} and come and see me!",
     "Ich bin {0}. Schalte {1} frei und besuch mich!"),
    ("sleeping_come_back_in_x", "Zzz... I am fast asleep. Come back in {0}.",
     "Zzz... Ich schlafe tief und fest. Komm in {0} wieder."),
    ("i_am_x_come_to_y_to_get_z", "I am {0}. Come to {1} and this is yours:{2}",
     "Ich bin {0}. Komm nach {1}, dann gehört das dir:{2}"),
    ("i_am_x_come_to_y", "I am {0}. Come and see me in {1}!", "Ich bin {0}. Besuch mich in {1}!"),
]


def write(path, document):
    full = os.path.join(CONTENT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def box(lo, hi, colour, bone):
    """Six flat faces, each wound counter-clockwise seen from outside."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    faces = [
        ((x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (0, 0, 1)),
        ((x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (0, 0, -1)),
        ((x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (1, 0, 0)),
        ((x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (-1, 0, 0)),
        ((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0), (0, 1, 0)),
        ((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), (0, -1, 0)),
    ]
    return [(face, colour, BONE_INDEX[bone]) for face in faces]


HATS = {
    "none": [],
    "cowboy": [((-0.2, 1.05, -0.19), (0.2, 1.08, 0.19)), ((-0.1, 1.08, -0.09), (0.1, 1.2, 0.09))],
    "top": [((-0.15, 1.05, -0.14), (0.15, 1.07, 0.14)), ((-0.09, 1.07, -0.085), (0.09, 1.3, 0.085))],
    "cap": [((-0.12, 1.04, -0.11), (0.12, 1.12, 0.11)), ((-0.1, 1.04, 0.11), (0.1, 1.06, 0.2))],
    "beret": [((-0.14, 1.05, -0.13), (0.12, 1.1, 0.12))],
    "beanie": [((-0.12, 1.0, -0.115), (0.12, 1.14, 0.115)), ((-0.03, 1.14, -0.03), (0.03, 1.19, 0.03))],
    "bowler": [((-0.15, 1.05, -0.14), (0.15, 1.07, 0.14)), ((-0.1, 1.07, -0.095), (0.1, 1.16, 0.095))],
    "straw": [((-0.24, 1.05, -0.23), (0.24, 1.07, 0.23)), ((-0.1, 1.07, -0.1), (0.1, 1.13, 0.1))],
    "helmet": [((-0.13, 1.0, -0.125), (0.13, 1.16, 0.125)), ((-0.015, 1.16, -0.1), (0.015, 1.2, 0.1))],
    "chef": [((-0.12, 1.03, -0.115), (0.12, 1.09, 0.115)), ((-0.14, 1.09, -0.13), (0.14, 1.28, 0.13))],
    "tall": [((-0.1, 1.04, -0.1), (0.1, 1.22, 0.1))],
    "band": [((-0.115, 0.98, -0.105), (0.115, 1.01, 0.105))],
    "bun": [((-0.05, 1.06, -0.12), (0.05, 1.14, -0.04))],
    "hood": [((-0.13, 0.82, -0.13), (0.13, 1.12, 0.09))],
}
BELT = (0.25, 0.16, 0.1, 1)
RIMS = (0.12, 0.12, 0.14, 1)


def shade(colour, factor):
    return tuple(round(min(1.0, c * factor), 3) for c in colour[:3]) + (1,)


def figure_boxes(look):
    """(lo, hi, colour, bone) per box: the avatar's shape, then the look's hat and extras."""
    shirt, trousers, hair, hat = look.shirt, look.trousers, look.hair, look.hat_colour
    extras = look.extras
    torso = ((-0.16, 0.45, -0.11), (0.16, 0.78, 0.13)) if "belly" in extras else ((-0.15, 0.45, -0.09), (0.15, 0.8, 0.09))
    boxes = [(torso[0], torso[1], shirt, "spine"),
             ((-0.11, 0.8, -0.1), (0.11, 1.02, 0.1), SKIN, "head"),
             ((-0.12, 1.0, -0.11), (0.12, 1.08, 0.11), hair, "head")]
    for side, sign in (("L", 1), ("R", -1)):
        x0, x1 = sorted((sign * 0.15, sign * 0.23))
        boxes.append(((x0, 0.6, -0.05), (x1, 0.8, 0.05), shirt, "arm_" + side))
        boxes.append(((x0 + 0.005, 0.5, -0.04), (x1 - 0.005, 0.6, 0.04), SKIN, "arm_" + side))
        lx0, lx1 = sorted((sign * 0.02, sign * 0.14))
        boxes.append(((lx0, 0.08, -0.06), (lx1, 0.45, 0.06), trousers, "leg_" + side))
        boxes.append(((lx0, 0.0, -0.06), (lx1, 0.08, 0.1), SHOES, "leg_" + side))
    boxes += [(lo, hi, hat, "head") for lo, hi in HATS[look.hat]]
    extra_boxes = {
        "coat": ((-0.16, 0.3, -0.1), (0.16, 0.47, 0.1), shade(shirt, 0.8), "Bone"),
        "skirt": ((-0.16, 0.25, -0.1), (0.16, 0.47, 0.1), trousers, "Bone"),
        "beard": ((-0.08, 0.8, 0.1), (0.08, 0.87, 0.125), hair, "head"),
        "glasses": ((-0.09, 0.945, 0.1), (0.09, 0.96, 0.115), RIMS, "head"),
        "scarf": ((-0.12, 0.76, -0.1), (0.12, 0.82, 0.115), hat, "spine"),
        "belt": ((-0.155, 0.45, -0.095), (0.155, 0.49, 0.095), BELT, "spine"),
        "bag": ((0.15, 0.4, -0.04), (0.22, 0.53, 0.06), shade(hat, 0.7), "spine"),
        "backpack": ((-0.12, 0.5, -0.2), (0.12, 0.82, -0.09), hat, "spine"),
        "apron": ((-0.12, 0.35, 0.09), (0.12, 0.75, 0.105), shade(hat, 1.1), "spine"),
    }
    boxes += [extra_boxes[name] for name in sorted(extras) if name in extra_boxes]
    return boxes


def figure_parts(boxes):
    parts = []
    for lo, hi, colour, bone in boxes:
        parts += box(lo, hi, colour, bone)
    return parts


def mesh(name, parts):
    positions, normals, colors, weights, indices = [], [], [], [], []
    for (a, b, c, d, normal), colour, bone in parts:
        base = len(positions) // 3
        for p in (a, b, c, d):
            positions += [round(v, 4) for v in p]
            normals += list(normal)
            colors += list(colour)
            weights += [bone, 1, 0, 0, 0, 0, 0, 0]
        # the engine's front faces wind clockwise
        indices += [base, base + 2, base + 1, base, base + 3, base + 2]
    bind = []
    for _, (x, y, z) in BONES:
        bind += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1]
    return {"name": name, "positions": positions, "normals": normals, "colors": colors, "boneWeights": weights,
            "bindPoses": bind, "submeshes": [indices]}


def check_skin(document):
    colours = document["colors"]
    for i in range(0, len(colours), 4):
        c = colours[i:i + 3]
        dist = math.sqrt(sum((c[k] - SKIN[k]) ** 2 for k in range(3)))
        if 0 < dist <= SKIN_THRESHOLD:
            raise Fail(f"{document['name']}: a colour {c} lies within {SKIN_THRESHOLD} of the skin")
    if SKIN[:3] not in [tuple(colours[i:i + 3]) for i in range(0, len(colours), 4)]:
        raise Fail(f"{document['name']}: no skin vertex")


def clip(name, length, poses, wrap):
    """poses: {bone path: [(time, [x, y, z] degrees)]}, plus optional "position"/"scale" of the root bone."""
    tracks = []
    for path in ROTATED:
        keys = poses.get(path, [(0, [0, 0, 0])])
        tracks.append({"path": path, "property": "rotation", "keys": [key(t, v) for t, v in keys]})
    rest = BONES[0][1]
    lift = poses.get("lift", [(0, 0)])
    tracks.append({"path": "metarig/Bone", "property": "position",
                   "keys": [key(t, [rest[0], rest[1] + h, rest[2]]) for t, h in lift]})
    scale = poses.get("scale", [(0, 1)])
    tracks.append({"path": "metarig/Bone", "property": "scale", "keys": [key(t, [s, s, s]) for t, s in scale]})
    return {"name": name, "length": length, "wrap": wrap, "tracks": tracks}


def swing(path, axis, amplitude, length, steps=4, phase=0.0):
    keys = []
    for i in range(steps + 1):
        t = length * i / steps
        angle = round(amplitude * math.sin(2 * math.pi * (i / steps + phase)), 3)
        v = [0, 0, 0]
        v[axis] = angle
        keys.append((round(t, 4), v))
    return {path: keys}


def clips():
    arm_l, arm_r = "metarig/Bone/spine/arm_L", "metarig/Bone/spine/arm_R"
    leg_l, leg_r = "metarig/Bone/leg_L", "metarig/Bone/leg_R"
    head, spine, root = "metarig/Bone/spine/head", "metarig/Bone/spine", "metarig/Bone"
    up_l = [(0, [0, 0, 0]), (0.2, [0, 0, 150])]
    up_r = [(0, [0, 0, 0]), (0.2, [0, 0, -150])]
    c = {}
    c["idle_forward_simple"] = (2.0, {**swing(spine, 0, 2, 2.0), **swing(head, 1, 4, 2.0, phase=0.25)})
    c["longIdle"] = (4.0, {**swing(head, 1, 25, 4.0), **swing(spine, 2, 3, 4.0, phase=0.5)})
    c["walk"] = (0.5, {**swing(leg_l, 0, 30, 0.5), **swing(leg_r, 0, -30, 0.5), **swing(arm_l, 0, -25, 0.5),
                       **swing(arm_r, 0, 25, 0.5), "lift": [(0, 0), (0.125, 0.02), (0.25, 0), (0.375, 0.02), (0.5, 0)]})
    c["appear"] = (0.6, {"lift": [(0, 0), (0.2, 0.12), (0.45, 0), (0.6, 0)], arm_l: up_l, arm_r: up_r})
    c["disappear"] = (0.5, {root: [(0, [0, 0, 0]), (0.5, [0, 360, 0])], "scale": [(0, 1), (0.5, 0)]})
    c["winPrize"] = (0.8, {arm_l: [(0, [0, 0, 150]), (0.4, [0, 0, 120]), (0.8, [0, 0, 150])],
                           arm_r: [(0, [0, 0, -150]), (0.4, [0, 0, -120]), (0.8, [0, 0, -150])],
                           "lift": [(0, 0), (0.4, 0.06), (0.8, 0)]})
    c["stop_win"] = (0.3, {arm_l: [(0, [0, 0, 150]), (0.3, [0, 0, 0])], arm_r: [(0, [0, 0, -150]), (0.3, [0, 0, 0])]})
    c["dance"] = (1.0, {**swing(root, 1, 30, 1.0), **swing(arm_l, 2, 60, 1.0), **swing(arm_r, 2, 60, 1.0, phase=0.5),
                        "lift": [(0, 0), (0.25, 0.05), (0.5, 0), (0.75, 0.05), (1.0, 0)]})
    # Both hands reach out for what is handed over, then fall back.
    reach = [(0, [0, 0, 0]), (0.25, [-80, 0, 0]), (0.6, [-80, 0, 0]), (0.9, [0, 0, 0])]
    c["recieve_item"] = (0.9, {arm_l: reach, arm_r: reach})
    c["cheer"] = (0.8, {arm_l: up_l + [(0.8, [0, 0, 0])], arm_r: up_r + [(0.8, [0, 0, 0])],
                        "lift": [(0, 0), (0.3, 0.1), (0.6, 0), (0.8, 0)]})
    c["unlockparty01"] = (1.2, {root: [(0, [0, 0, 0]), (1.2, [0, 360, 0])], arm_l: up_l + [(1.2, [0, 0, 0])],
                                arm_r: up_r + [(1.2, [0, 0, 0])]})
    c["unlockparty02"] = (1.2, {**swing(arm_l, 2, 90, 1.2), **swing(arm_r, 2, -90, 1.2),
                                "lift": [(0, 0), (0.3, 0.1), (0.6, 0), (0.9, 0.1), (1.2, 0)]})
    c["round_complete"] = (1.0, {arm_l: up_l + [(1.0, [0, 0, 0])], arm_r: up_r + [(1.0, [0, 0, 0])],
                                 "lift": [(0, 0), (0.5, 0.15), (1.0, 0)]})
    c["whatever"] = (1.0, {head: [(0, [0, 0, 0]), (0.3, [20, 0, 0]), (1.0, [0, 0, 0])],
                           arm_l: [(0, [0, 0, 0]), (0.3, [0, 0, 30]), (1.0, [0, 0, 0])],
                           arm_r: [(0, [0, 0, 0]), (0.3, [0, 0, -30]), (1.0, [0, 0, 0])]})
    c["listen"] = (2.0, {**swing(head, 2, 8, 2.0), **swing(spine, 0, 3, 2.0, phase=0.5)})
    c["wave"] = (1.2, {arm_r: [(0, [0, 0, 0]), (0.2, [0, 0, -150]), (0.4, [0, 0, -120]), (0.6, [0, 0, -150]),
                               (0.8, [0, 0, -120]), (1.0, [0, 0, -150]), (1.2, [0, 0, 0])]})
    c["stand_in_line"] = (2.0, swing(head, 1, 10, 2.0))
    c["skinchange"] = (0.8, {root: [(0, [0, 0, 0]), (0.8, [0, 720, 0])], "lift": [(0, 0), (0.4, 0.1), (0.8, 0)]})
    c["sleep"] = (3.0, {head: [(0, [25, 0, 0]), (1.5, [30, 0, 0]), (3.0, [25, 0, 0])], spine: [(0, [8, 0, 0])]})
    c["stand_at_ease"] = (1.0, {arm_l: [(0, [0, 0, 8])], arm_r: [(0, [0, 0, -8])]})
    c["custom"] = (0.5, {})
    return c


def controller(clip_lengths):
    states = []
    for state in STATES:
        entry = {"name": state}
        if state != "none":
            name = STATE_CLIPS.get(state, state)
            if name not in clip_lengths:
                raise Fail(f"state {state}: no clip {name}")
            entry["clip"] = "clips/characters/" + name
            entry["loop"] = state in LOOPING
        states.append(entry)
    transitions = [{"from": state, "to": to, "exitTime": 1, "duration": 0.2} for state, to in RETURNS.items()]
    return {"name": "Character", "defaultState": "idle", "states": states, "transitions": transitions}


def custom_clips():
    """The clips mission scripts may play by name, all once through and back to rest."""
    arm_l, arm_r = "metarig/Bone/spine/arm_L", "metarig/Bone/spine/arm_R"
    head, spine = "metarig/Bone/spine/head", "metarig/Bone/spine"
    rest = [0, 0, 0]
    return {
        "bow": (1.2, {spine: [(0, rest), (0.4, [40, 0, 0]), (0.8, [40, 0, 0]), (1.2, rest)],
                      head: [(0, rest), (0.4, [15, 0, 0]), (1.2, rest)]}),
        "shrug": (0.9, {arm_l: [(0, rest), (0.3, [0, 0, 35]), (0.6, [0, 0, 35]), (0.9, rest)],
                        arm_r: [(0, rest), (0.3, [0, 0, -35]), (0.6, [0, 0, -35]), (0.9, rest)],
                        head: [(0, rest), (0.3, [0, 0, 12]), (0.9, rest)]}),
        "jump": (0.8, {"lift": [(0, 0), (0.15, -0.04), (0.4, 0.25), (0.65, 0), (0.8, 0)],
                       arm_l: [(0, rest), (0.4, [0, 0, 120]), (0.8, rest)],
                       arm_r: [(0, rest), (0.4, [0, 0, -120]), (0.8, rest)]}),
        "point": (1.4, {arm_r: [(0, rest), (0.3, [-90, 0, 0]), (1.1, [-90, 0, 0]), (1.4, rest)],
                        head: [(0, rest), (0.3, [0, -15, 0]), (1.4, rest)]}),
        "nod": (1.0, {head: [(0, rest), (0.25, [25, 0, 0]), (0.5, rest), (0.75, [25, 0, 0]), (1.0, rest)]}),
        "scratch_head": (1.6, {arm_r: [(0, rest), (0.4, [0, 0, -160]), (1.2, [0, 0, -150]), (1.6, rest)],
                               head: [(0, rest), (0.4, [0, 0, -10]), (1.6, rest)]}),
    }


def blink_clip():
    closed = [1, 0.1, 1]
    return {"name": "blink", "length": BLINK_SECONDS, "wrap": "once", "tracks": [
        {"path": "", "property": "scale", "keys": [key(0, [1, 1, 1]), key(BLINK_SECONDS / 2, closed),
                                                   key(BLINK_SECONDS, [1, 1, 1])]}]}


def eye_mesh():
    parts = box(tuple(-h for h in EYE_HALF), EYE_HALF, EYES, "Bone")
    document = mesh("Eye", parts)
    for field in ("boneWeights", "bindPoses"):
        del document[field]
    return document


def template(name, boxes):
    bones = [path for path, _ in BONES]
    head_pos = dict(BONES)["metarig/Bone/spine/head"]

    def eyes():
        return [{"name": eye, "position": [round(c[k] - head_pos[k], 4) for k in range(3)], "components": [
            {"type": "MeshRenderer", "mesh": "meshes/characters/Eye", "material": "materials/characters/Eyes"},
            {"type": "Animation", "clip": "clips/characters/blink", "playAutomatically": False}]}
            for eye, c in EYE_CENTRES]

    def bone_objects(index):
        path, pos = BONES[index]
        parent = path.rsplit("/", 1)[0]
        parent_pos = dict(BONES).get(parent, (0, 0, 0))
        children = [bone_objects(i) for i, (p, _) in enumerate(BONES) if p.rsplit("/", 1)[0] == path]
        if path.endswith("/head"):
            children += eyes()
        obj = {"name": path.rsplit("/", 1)[-1], "position": [round(pos[k] - parent_pos[k], 4) for k in range(3)]}
        if children:
            obj["children"] = children
        return obj

    top = max(hi[1] for _, hi, _, _ in boxes)
    head_path = "ANIM/metarig/" + "/".join(p.rsplit("/", 1)[-1] for p in ("Bone", "spine", "head"))
    anim = {
        "name": "ANIM",
        "scale": [MODEL_SCALE] * 3,
        "components": [{"type": "Animator", "controller": "characters/anim/Character"}],
        "children": [
            # The body comes first: the first renderer of a figure is its skin.
            {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "meshes/characters/" + name,
                                             "material": "materials/characters/Avatar", "rootBone": bones[0],
                                             "bones": bones}]},
            {"name": "metarig", "children": [bone_objects(0)]},
            {"name": "PIVOT_SPEEK", "position": [0, round(top + 0.22, 3), 0]},
        ],
    }
    height = round(top * MODEL_SCALE, 4)
    collider = {"name": "Collider", "components": [
        {"type": "CapsuleCollider", "center": [0, round(height / 2, 4), 0], "radius": 0.06,
         "height": height, "direction": 1}]}
    controller = {"type": "EyeController", "eyes": [head_path + "/" + eye for eye, _ in EYE_CENTRES]}
    return {"object": {"name": name, "components": [controller], "children": [anim, collider]}}


def icon(boxes, background):
    """The figure from the front, head and shoulders, over a disc of its own colour."""
    size = ICON_SIZE
    x_lo, y_lo, span = -0.4, 0.55, 0.8
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    ring = shade(background, 0.6)
    for y in range(size):
        for x in range(size):
            r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            if r <= 1:
                pixels[y][x] = ring if r > 0.9 else background
    eyes = [((c[0] - h[0], c[1] - h[1], c[2]), (c[0] + h[0], c[1] + h[1], c[2] + h[2]), EYES)
            for _, c in EYE_CENTRES for h in [EYE_HALF]]
    for lo, hi, colour in sorted([(lo, hi, c) for lo, hi, c, _ in boxes], key=lambda b: b[1][2]) + eyes:
        px0 = int((lo[0] - x_lo) / span * size)
        px1 = int(math.ceil((hi[0] - x_lo) / span * size))
        py0 = int((y_lo + span - hi[1]) / span * size)
        py1 = int(math.ceil((y_lo + span - lo[1]) / span * size))
        for y in range(max(0, py0), min(size, py1)):
            for x in range(max(0, px0), min(size, px1)):
                if pixels[y][x][3]:
                    pixels[y][x] = colour
    return encode(pixels)


def missing_icon():
    """A grey disc with a question mark."""
    mark = ["01110", "10001", "00001", "00010", "00100", "00000", "00100"]
    size, cell = ICON_SIZE, 6
    grey, dark = (0.6, 0.6, 0.62, 1), (0.25, 0.25, 0.28, 1)
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    left, top = (size - 5 * cell) // 2, (size - 7 * cell) // 2
    for y in range(size):
        for x in range(size):
            if math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) <= size / 2:
                row, col = (y - top) // cell, (x - left) // cell
                inside = 0 <= row < 7 and 0 <= col < 5 and y >= top and x >= left
                pixels[y][x] = dark if inside and mark[row][col] == "1" else grey
    return encode(pixels)


def encode(pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(round(255 * v) for v in p) for p in row) for row in pixels)
    return png(len(pixels[0]), len(pixels), raw)


def footsteps():
    """A faint scuff of dust at the feet, left behind in the world as the character moves on."""
    return {"object": {"name": "Footsteps", "components": [{
        "type": "ParticleSystem", "looping": True, "playOnAwake": True, "duration": 1, "rateOverTime": 4,
        "simulationSpace": "world", "startLifetime": 0.4, "startLifetimeMax": 0.6, "startSize": 0.02,
        "startSpeed": 0.02, "drag": 2, "maxParticles": 16, "shape": {"type": "sphere", "radius": 0.01},
        "sizeOverLifetime": {"start": 0.5, "end": 1.5},
        "colorOverLifetime": {"start": [0.85, 0.78, 0.65, 0.5], "end": [0.85, 0.78, 0.65, 0]},
        "material": "materials/fx/Puff"}]}}


def check_name(name, cities):
    if any(c in name for c in ",:"):
        raise Fail(f"character '{name}': no ',' or ':' in a name")
    if name.lower() in cities:
        raise Fail(f"character '{name}' is named like a city")


def read_rows(path):
    with open(path, encoding="utf-8", newline="") as source:
        return list(csv.reader(source))


def update_translation(rows):
    """Our rows replace their old versions in place; new ones go at the end; every other row is kept."""
    path = os.path.join(CONTENT, "data", "translation.csv")
    table = read_rows(path)
    header = table[0]
    en, de = header.index("en"), header.index("de")
    ours = {row[0]: row for row in rows}
    seen = set()
    out = [header]
    for row in table[1:]:
        if row and row[0] in ours:
            row = ours[row[0]]
            seen.add(row[0])
        out.append(row)
    lowered = {row[0].lower(): row[0] for row in table[1:] if row and row[0] not in ours}
    for key_name, *_ in rows:
        if key_name.lower() in lowered:
            raise Fail(f"translation key '{key_name}' clashes with '{lowered[key_name.lower()]}'")
    out += [ours[k] for k in ours if k not in seen]
    for row in out[1:]:
        if len(row) <= max(en, de):
            raise Fail(f"translation row '{row[0]}' lacks a language")
    with open(path, "w", encoding="utf-8", newline="") as target:
        target.write(csv_text(out))


def list_custom_clips():
    """Only the NPCController's clip list changes, so the rest of the scene file stays byte for byte."""
    path = os.path.join(CONTENT, "scenes", "Main.json")
    text = open(path, encoding="utf-8").read()
    clips_json = json.dumps(["clips/characters/custom/" + c for c in CUSTOM_CLIPS])
    pattern = re.compile(r'("type": "NPCController",[^}]*?"customAnimClips": )\[[^\]]*\]', re.S)
    changed, count = pattern.subn(lambda m: m.group(1) + clips_json, text)
    if count != 1:
        raise Fail("Main.json: no NPCController with customAnimClips")
    with open(path, "w", encoding="utf-8") as out:
        out.write(changed)


def main():
    lengths = {}
    for name, (length, poses) in clips().items():
        wrap = "once" if name in ONCE or name not in {STATE_CLIPS.get(s, s) for s in LOOPING} else "loop"
        write("clips/characters/" + name, clip(name, length, poses, wrap))
        lengths[name] = length
    for name, (length, poses) in custom_clips().items():
        if name in lengths:
            raise Fail(f"custom clip {name} has a state clip's name")
        write("clips/characters/custom/" + name, clip(name, length, poses, "once"))
    write("clips/characters/blink", blink_clip())
    write("characters/anim/Character", controller(lengths))
    write("materials/characters/Avatar", {"name": "Avatar", "shader": "AvatarShader", "colors": {"_Color": [1, 1, 1, 1]}})
    write("materials/characters/Eyes", {"name": "Eyes", "shader": "Vertex Color Only", "colors": {"_Color": [1, 1, 1, 1]}})
    write("meshes/characters/Eye", eye_mesh())
    write("templates/characters/Footsteps", footsteps())

    cities = {row[0].lower() for row in read_rows(os.path.join(CONTENT, "data", "cities.csv"))[1:] if row}
    icons = os.path.join(CONTENT, "character_icons")
    os.makedirs(icons, exist_ok=True)
    figures = [(FALLBACK, FALLBACK_LOOK)] + [(entry[0], entry[-1]) for entry in CAST]
    if len({name.lower() for name, _ in figures}) != len(figures):
        raise Fail("two characters share a name")
    for name, look in figures:
        check_name(name, cities)
        boxes = figure_boxes(look)
        document = mesh(name, figure_parts(boxes))
        check_skin(document)
        write("meshes/characters/" + name, document)
        write("characters/" + name, template(name, boxes))
        with open(os.path.join(icons, name + ".png"), "wb") as out:
            out.write(icon(boxes, shade(look.shirt, 1.15)))
    with open(os.path.join(icons, "Missing.png"), "wb") as out:
        out.write(missing_icon())

    header = ["", "name", "asset", "notes", "entry", "tags", "", "", "size", "decorated"]
    rows = [header] + [["", name, name, role, entry, tags, "", "", str(size), ""]
                       for name, _, entry, tags, size, role, _ in CAST]
    with open(os.path.join(CONTENT, "data", "characters.csv"), "w") as out:
        out.write(csv_text(rows))
    update_translation([[k, en, de] for k, en, de in LINES] + [[c[0], c[0], c[1]] for c in CAST])
    list_custom_clips()


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_characters: " + str(failure))
