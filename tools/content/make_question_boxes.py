#!/usr/bin/env python3
"""Writes the question boxes that stand round the current city, and their pool in the Main scene.

content/meshes/quiz/{QuestionBox,QuestionMark}.json   a faceted box and a two-sided picture quad
content/images/quiz/qmark_{normal,unavailable,waiting,check,1..5}.png   the pictures above a box
content/materials/quiz/QMark*.json                    one "Unlit/Transparent" look per picture
content/clips/quiz/qbox_*.json                        every clip a box plays; they also drive the box's
                                                      share of the way to its target
content/templates/quiz/QuestionBox.json               a box: the "Click" collider, the box, the mark, the check
content/scenes/Main.json                              the object "QuestionController" with its pool (replaced)

A box's up is its local -z (the surface orientation of the globe). Our own drawings; running it again
writes the same files."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from content_kit import Fail, key, png  # noqa: E402
from make_pickups import MeshBuilder, dumps  # noqa: E402

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
POOL = 6
HALF = 0.035          # half the box's edge
MARK_HEIGHT = 0.12    # the mark floats this far above the ground
PICTURE = 64


def write(path, document):
    full = os.path.join(CONTENT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def box_mesh():
    m = MeshBuilder()
    h = HALF
    top, side, dark = [1, 0.78, 0.2, 1], [0.95, 0.55, 0.1, 1], [0.75, 0.4, 0.08, 1]
    # Up is -z: the lid is the face at z = -2h, the bottom rests on the ground at z = 0.
    c = {(x, y, z): (x * h, y * h, -h + z * h) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)}
    m.quad(c[(-1, -1, -1)], c[(1, -1, -1)], c[(1, 1, -1)], c[(-1, 1, -1)], top)
    m.quad(c[(-1, -1, 1)], c[(-1, 1, 1)], c[(1, 1, 1)], c[(1, -1, 1)], dark)
    m.quad(c[(-1, -1, -1)], c[(-1, -1, 1)], c[(1, -1, 1)], c[(1, -1, -1)], side)
    m.quad(c[(1, 1, -1)], c[(1, 1, 1)], c[(-1, 1, 1)], c[(-1, 1, -1)], side)
    m.quad(c[(-1, 1, -1)], c[(-1, 1, 1)], c[(-1, -1, 1)], c[(-1, -1, -1)], dark)
    m.quad(c[(1, -1, -1)], c[(1, -1, 1)], c[(1, 1, 1)], c[(1, 1, -1)], dark)
    return m.document("QuestionBox")


def mark_mesh():
    """A unit quad in the xy plane, drawn from both sides."""
    p = [[-0.5, -0.5, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, -0.5, 0]]
    uv = [[0, 0], [0, 1], [1, 1], [1, 0]]
    positions = [x for v in p + p for x in v]
    uvs = [x for v in uv + uv for x in v]
    normals = [0, 0, -1] * 4 + [0, 0, 1] * 4
    return {"name": "QuestionMark", "positions": positions, "normals": normals, "uvs": uvs,
            "submeshes": [[0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6]]}


# Pictures drawn on a 64 x 64 grid, as stroke segments with a round pen.
GLYPHS = {
    "normal": [((22, 20), (26, 13)), ((26, 13), (38, 13)), ((38, 13), (43, 20)), ((43, 20), (40, 28)),
               ((40, 28), (32, 33)), ((32, 33), (32, 40)), ((32, 50), (32, 51))],
    "check": [((17, 33), (28, 45)), ((28, 45), (48, 19))],
    "unavailable": [((20, 20), (44, 44)), ((44, 20), (20, 44))],
    "waiting": [((22, 14), (42, 14)), ((22, 50), (42, 50)), ((24, 16), (40, 48)), ((40, 16), (24, 48))],
    "1": [((27, 18), (33, 13)), ((33, 13), (33, 51))],
    "2": [((23, 20), (30, 13)), ((30, 13), (40, 16)), ((40, 16), (40, 26)), ((40, 26), (23, 51)), ((23, 51), (42, 51))],
    "3": [((23, 14), (41, 14)), ((41, 14), (31, 29)), ((31, 29), (41, 36)), ((41, 36), (37, 49)), ((37, 49), (23, 49))],
    "4": [((37, 51), (37, 13)), ((37, 13), (21, 38)), ((21, 38), (44, 38))],
    "5": [((41, 14), (25, 14)), ((25, 14), (24, 30)), ((24, 30), (38, 30)), ((38, 30), (41, 43)), ((41, 43), (24, 50))],
}
DISC = {"normal": (255, 255, 255), "check": (90, 210, 90), "unavailable": (150, 150, 150),
        "waiting": (120, 170, 240)}


def dist_to_segment(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0 if length2 == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / length2))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def picture(name):
    """A round badge with a dark rim and the glyph in the badge's ink."""
    disc = DISC.get(name, (255, 210, 60))
    ink = (40, 40, 60) if name in ("normal", "unavailable") else (255, 255, 255)
    raw = bytearray()
    for row in range(PICTURE):
        raw.append(0)
        y = row
        for x in range(PICTURE):
            r = ((x - 31.5) ** 2 + (y - 31.5) ** 2) ** 0.5
            pen = min(dist_to_segment(x, y, a, b) for a, b in GLYPHS[name])
            if pen < 4.5:
                raw += bytes(ink) + b"\xff"
            elif r < 27:
                raw += bytes(disc) + b"\xff"
            elif r < 31:
                raw += b"\x30\x30\x40\xff"
            else:
                raw += b"\0\0\0\0"
    return png(PICTURE, PICTURE, bytes(raw))


def clip(name, length, tracks, wrap="once"):
    return {"name": name, "length": length, "wrap": wrap,
            "tracks": [{"path": path, "property": prop, "keys": keys} for path, prop, keys in tracks]}


def s(v):
    return [v, v, v]


def clips():
    lid = [0, 0, 0]
    mark = [0, 0, -MARK_HEIGHT]
    mark_up = [0, 0, -MARK_HEIGHT - 0.02]
    opening = [("", "progressToTargetPos", [key(0, 1, "easeOutQuad"), key(0.45, 0)]),
               ("", "progressToTargetRot", [key(0, 1, "easeOutQuad"), key(0.45, 0)]),
               ("Box", "scale", [key(0, s(0.2), "easeOutBack"), key(0.45, s(1))])]
    leaving = [("", "progressToTargetPos", [key(0, 0, "easeInQuad"), key(0.4, 1)]),
               ("", "progressToTargetRot", [key(0, 0, "easeInQuad"), key(0.4, 1)]),
               ("Box", "scale", [key(0, s(1), "easeInQuad"), key(0.4, s(0.1))]),
               ("Q", "active", [key(0, False)])]
    return [
        clip("qbox_open", 0.45, opening + [("Q", "active", [key(0, True)]), ("Check", "active", [key(0, False)]),
                                           ("Q", "position", [key(0, lid), key(0.45, mark)])]),
        clip("qbox_open_big", 0.6, opening + [("Q", "active", [key(0, True)]), ("Check", "active", [key(0, False)]),
                                              ("Q", "position", [key(0, lid, "easeOutBack"), key(0.6, mark_up)])]),
        clip("qbox_open_checked", 0.45, opening + [("Q", "active", [key(0, False)]),
                                                   ("Check", "active", [key(0, True)])]),
        clip("qbox_idle", 1.6, [("Q", "position", [key(0, mark, "easeInOutSine"), key(0.8, [0, 0, -MARK_HEIGHT - 0.015],
                                                                                      "easeInOutSine"), key(1.6, mark)])],
             wrap="loop"),
        clip("qbox_idle_big", 1.2, [("Q", "position", [key(0, mark_up, "easeInOutSine"),
                                                       key(0.6, [0, 0, -MARK_HEIGHT - 0.04], "easeInOutSine"),
                                                       key(1.2, mark_up)])], wrap="loop"),
        clip("qbox_press", 0.1, [("Box", "scale", [key(0, s(1)), key(0.1, [1.1, 1.1, 0.8])])]),
        clip("qbox_release", 0.15, [("Box", "scale", [key(0, [1.1, 1.1, 0.8], "easeOutBack"), key(0.15, s(1))])]),
        clip("qbox_click", 0.3, [("Box", "scale", [key(0, [1.1, 1.1, 0.8], "easeOutBack"), key(0.3, s(1))]),
                                 ("Q", "position", [key(0, mark, "easeOutQuad"), key(0.3, mark_up)])]),
        clip("qbox_rattle", 0.4, [("Box", "rotation", [key(0, [0, 0, 0]), key(0.1, [0, 0, 12]), key(0.2, [0, 0, -12]),
                                                       key(0.3, [0, 0, 8]), key(0.4, [0, 0, 0])])]),
        clip("qbox_rattle_checked", 0.4, [("Check", "rotation", [key(0, [0, 0, 0]), key(0.1, [0, 0, 12]),
                                                                 key(0.2, [0, 0, -12]), key(0.3, [0, 0, 8]),
                                                                 key(0.4, [0, 0, 0])])]),
        clip("qbox_check", 0.4, [("Q", "active", [key(0, False)]), ("Check", "active", [key(0, True)]),
                                 ("Check", "scale", [key(0, s(0), "easeOutBack"), key(0.4, [0.15, 0.15, 1])])]),
        clip("qbox_close", 0.4, leaving + [("Check", "active", [key(0, False)])]),
        clip("qbox_move_to_target", 0.8, [
            ("", "progressToTargetPos", [key(0, 0, "easeInOutQuad"), key(0.8, 1)]),
            ("", "progressToTargetRot", [key(0, 0, "easeInOutQuad"), key(0.8, 1)]),
            ("Box", "scale", [key(0, s(1)), key(0.6, s(0.8), "easeInQuad"), key(0.8, s(0.2))])]),
        clip("qbox_reward_open", 0.4, [("Box", "scale", [key(0, s(1), "easeOutBack"), key(0.4, [1.2, 1.2, 0.6])])]),
        clip("qbox_reward_collect", 0.4, [("Box", "scale", [key(0, [1.2, 1.2, 0.6], "easeInBack"), key(0.4, s(0))])]),
    ]


def picture_quad(name, material, position, scale, active=True):
    return {"name": name, "active": active, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": "meshes/quiz/QuestionMark", "material": material}]}


def box_template(clip_names):
    return {"object": {
        "name": "QuestionBox",
        "components": [
            {"type": "QuestionSpot", "pivotQ": "Q", "sprNormal": "materials/quiz/QMarkNormal",
             "sprUnavailable": "materials/quiz/QMarkUnavailable", "sprWaiting": "materials/quiz/QMarkWaiting",
             "sprNumbered": [f"materials/quiz/QMark{i}" for i in range(1, 6)]},
            {"type": "Animation", "clips": ["clips/quiz/" + c for c in clip_names], "playAutomatically": False}],
        "children": [
            {"name": "Collider", "layer": "Click", "position": [0, 0, -HALF],
             "components": [{"type": "BoxCollider", "size": s(HALF * 4)}]},
            {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "meshes/quiz/QuestionBox",
                                            "material": "materials/quiz/QuestionBox"}]},
            picture_quad("Q", "materials/quiz/QMarkNormal", [0, 0, -MARK_HEIGHT], [0.15, 0.15, 1]),
            picture_quad("Check", "materials/quiz/QMarkCheck", [0, 0, -MARK_HEIGHT], [0.15, 0.15, 1], active=False),
        ]}}


def splice_into_main_scene(ours):
    """Our object goes last in the Main scene, replacing the one an earlier run wrote; the rest keeps its text."""
    path = os.path.join(CONTENT, "scenes", "Main.json")
    text = open(path).read()
    names = [o["name"] for o in json.loads(text)["objects"]]
    if ours["name"] in names:
        if names[-1] != ours["name"]:
            raise Fail("the question boxes are not the last object of the Main scene")
        cut = text.index('    {\n      "name": ' + json.dumps(ours["name"]))
        text = text[:cut].rstrip().rstrip(",") + "\n  ]\n}\n"
    tail = "\n  ]\n}\n"
    if not text.endswith(tail):
        raise Fail("the Main scene does not end as expected")
    body = text[:-len(tail)] + ",\n    " + dumps(ours, 2) + tail
    if [o["name"] for o in json.loads(body)["objects"]] != [n for n in names if n != ours["name"]] + [ours["name"]]:
        raise Fail("the Main scene's objects did not come out as written")
    with open(path, "w") as out:
        out.write(body)


def main():
    write("meshes/quiz/QuestionBox", box_mesh())
    write("meshes/quiz/QuestionMark", mark_mesh())
    write("materials/quiz/QuestionBox", {"name": "QuestionBox", "shader": "Lit/Color", "colors": {"_Color": [1, 1, 1, 1]}})
    image_dir = os.path.join(CONTENT, "images", "quiz")
    os.makedirs(image_dir, exist_ok=True)
    looks = {"normal": "QMarkNormal", "check": "QMarkCheck", "unavailable": "QMarkUnavailable",
             "waiting": "QMarkWaiting", **{str(i): f"QMark{i}" for i in range(1, 6)}}
    for glyph, material in looks.items():
        with open(os.path.join(image_dir, "qmark_" + glyph + ".png"), "wb") as out:
            out.write(picture(glyph))
        write("materials/quiz/" + material, {"name": material, "shader": "Unlit/Transparent", "renderQueue": 3000,
                                             "colors": {"_Color": [1, 1, 1, 1]},
                                             "textures": {"_MainTex": "images/quiz/qmark_" + glyph}})
    all_clips = clips()
    for c in all_clips:
        write("clips/quiz/" + c["name"], c)
    write("templates/quiz/QuestionBox", box_template([c["name"] for c in all_clips]))
    splice_into_main_scene({
        "name": "QuestionController",
        "components": [{"type": "QuestionController", "origQuestionBox": "Boxes/QuestionBox1"}],
        "children": [{"name": "Boxes", "children": [
            {"name": f"QuestionBox{i + 1}", "template": "templates/quiz/QuestionBox"} for i in range(POOL)]}]})


if __name__ == "__main__":
    try:
        main()
    except Fail as e:
        sys.exit(f"make_question_boxes: {e}")
