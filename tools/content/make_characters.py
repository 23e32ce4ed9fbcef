#!/usr/bin/env python3
"""Writes the avatar and the fallback character: low-poly skinned box figures with their animation.

content/data/characters.csv                  the catalogue: the avatar's row
content/meshes/characters/*.json             the two figures, vertex-coloured, each box weighted to one bone
content/materials/characters/Avatar.json     their lit vertex-colour look on the globe
content/clips/characters/*.json              one clip per animator state
content/characters/anim/Character.json       the animator controller both figures share
content/characters/Explorer.json, DEFAULT.json   the templates: the animator on the child "ANIM" of the root
Every model draws its skin in white, the colour the profile page answers for a model it does not list,
so recolouring finds the skin; no other vertex colour lies within 0.1 of it.
Running it again writes the same files."""
import json
import math
import os

from content_kit import Fail, csv_text, key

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
STATE_CLIPS = {"idle": "idle_forward_simple", "idle_alone": "longIdle", "win": "winPrize"}
STATES = ["none", "appear", "disappear", "idle", "idle_alone", "walk", "win", "stop_win", "dance", "cheer",
          "unlockparty01", "unlockparty02", "round_complete", "whatever", "listen", "wave", "stand_in_line",
          "skinchange", "sleep", "stand_at_ease", "custom"]
# States that play once and go back by themselves (exit time 1); WAVE ends only when "wave" is left.
RETURNS = {"wave": "idle_alone", "stop_win": "idle", "cheer": "idle", "unlockparty01": "idle",
           "unlockparty02": "idle", "round_complete": "idle", "whatever": "idle"}

FIGURES = {
    "Explorer": {"shirt": (0.85, 0.35, 0.15, 1), "trousers": (0.2, 0.3, 0.55, 1), "hair": (0.35, 0.2, 0.1, 1)},
    "DEFAULT": {"shirt": (0.3, 0.6, 0.35, 1), "trousers": (0.35, 0.3, 0.25, 1), "hair": (0.15, 0.12, 0.1, 1)},
}
SHOES = (0.15, 0.1, 0.08, 1)
EYES = (0.05, 0.05, 0.1, 1)
AVATAR = "Explorer"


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


def figure(colours):
    shirt, trousers, hair = colours["shirt"], colours["trousers"], colours["hair"]
    parts = []
    parts += box((-0.15, 0.45, -0.09), (0.15, 0.8, 0.09), shirt, "spine")
    parts += box((-0.11, 0.8, -0.1), (0.11, 1.02, 0.1), SKIN, "head")
    parts += box((-0.12, 1.0, -0.11), (0.12, 1.08, 0.11), hair, "head")
    parts += box((0.035, 0.9, 0.1), (0.07, 0.94, 0.11), EYES, "head")
    parts += box((-0.07, 0.9, 0.1), (-0.035, 0.94, 0.11), EYES, "head")
    for side, sign in (("L", 1), ("R", -1)):
        x0, x1 = sorted((sign * 0.15, sign * 0.23))
        parts += box((x0, 0.6, -0.05), (x1, 0.8, 0.05), shirt, "arm_" + side)
        parts += box((x0 + 0.005, 0.5, -0.04), (x1 - 0.005, 0.6, 0.04), SKIN, "arm_" + side)
        lx0, lx1 = sorted((sign * 0.02, sign * 0.14))
        parts += box((lx0, 0.08, -0.06), (lx1, 0.45, 0.06), trousers, "leg_" + side)
        parts += box((lx0, 0.0, -0.06), (lx1, 0.08, 0.1), SHOES, "leg_" + side)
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


def template(name):
    bones = [path for path, _ in BONES]

    def bone_objects(index):
        path, pos = BONES[index]
        parent = path.rsplit("/", 1)[0]
        parent_pos = dict(BONES).get(parent, (0, 0, 0))
        children = [bone_objects(i) for i, (p, _) in enumerate(BONES) if p.rsplit("/", 1)[0] == path]
        obj = {"name": path.rsplit("/", 1)[-1], "position": [round(pos[k] - parent_pos[k], 4) for k in range(3)]}
        if children:
            obj["children"] = children
        return obj

    anim = {
        "name": "ANIM",
        "scale": [MODEL_SCALE] * 3,
        "components": [{"type": "Animator", "controller": "characters/anim/Character"}],
        "children": [
            {"name": "metarig", "children": [bone_objects(0)]},
            {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "meshes/characters/" + name,
                                             "material": "materials/characters/Avatar", "rootBone": bones[0],
                                             "bones": bones}]},
            {"name": "PIVOT_SPEEK", "position": [0, 1.3, 0]},
        ],
    }
    return {"object": {"name": name, "children": [anim]}}


def main():
    lengths = {}
    for name, (length, poses) in clips().items():
        wrap = "once" if name in ONCE or name not in {STATE_CLIPS.get(s, s) for s in LOOPING} else "loop"
        write("clips/characters/" + name, clip(name, length, poses, wrap))
        lengths[name] = length
    write("characters/anim/Character", controller(lengths))
    for name, colours in FIGURES.items():
        document = mesh(name, figure(colours))
        check_skin(document)
        write("meshes/characters/" + name, document)
        write("characters/" + name, template(name))
    write("materials/characters/Avatar", {"name": "Avatar", "shader": "AvatarShader", "colors": {"_Color": [1, 1, 1, 1]}})
    header = ["", "name", "asset", "notes", "entry", "tags", "", "", "size", "decorated"]
    row = ["", AVATAR, AVATAR, "the player's avatar", "avatar", "", "", "", "1", ""]
    path = os.path.join(CONTENT, "data", "characters.csv")
    with open(path, "w") as out:
        out.write(csv_text([header, row]))


if __name__ == "__main__":
    main()
