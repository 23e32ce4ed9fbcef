#!/usr/bin/env python3
"""Writes the clouds: five low-poly cloud templates with their meshes and clips, in the sky's themed cloud look.

content/meshes/clouds/Cloud1..5.json     a few faceted blobs each, white on top and grey underneath
content/clips/clouds/*.json              "cloudOpen", "cloudIsFlying", "cloudClose"
content/templates/clouds/Cloud1..5.json  collider, clips, CloudDissolver and a cloud mover; the body spins
Seeded, so running it again writes the same files."""

import json
import math
import os
import random

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
OPEN_SECONDS = 1.5
FLYING_SECONDS = 45
CLOSE_SECONDS = 2


def write(path, document, compact=False):
    full = os.path.join(CONTENT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        if compact:
            json.dump(document, out, separators=(",", ":"))
        else:
            json.dump(document, out, indent=1)
        out.write("\n")


def scale_clip(name, length, keys):
    return {"name": name, "length": length, "wrap": "once",
            "tracks": [{"path": "", "property": "scale",
                        "keys": [{"time": t, "value": [v, v, v], "ease": e} for t, v, e in keys]}]}


def icosahedron():
    t = (1 + math.sqrt(5)) / 2
    v = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
         (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
         (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
         (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    n = [math.sqrt(x * x + y * y + z * z) for x, y, z in v]
    return [(x / l, y / l, z / l) for (x, y, z), l in zip(v, n)], f


def cloud(rng, blobs):
    unit, faces = icosahedron()
    positions, normals, colors, indices = [], [], [], []
    for b in range(blobs):
        r = rng.uniform(0.09, 0.14) if b else 0.15
        cx, cz = (rng.uniform(-0.18, 0.18), rng.uniform(-0.08, 0.08)) if b else (0, 0)
        cy = rng.uniform(-0.02, 0.04)
        for a, b2, c in faces:
            corners = [(cx + unit[i][0] * r, cy + unit[i][1] * r * 0.8, cz + unit[i][2] * r) for i in (a, b2, c)]
            ux, uy, uz = [corners[1][k] - corners[0][k] for k in range(3)]
            vx, vy, vz = [corners[2][k] - corners[0][k] for k in range(3)]
            nx, ny, nz = uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx
            ln = math.sqrt(nx * nx + ny * ny + nz * nz) or 1
            # Clockwise seen from outside, as the engine's front faces are.
            for p in (corners[0], corners[2], corners[1]):
                positions += [round(p[0], 4), round(p[1], 4), round(p[2], 4)]
                normals += [round(nx / ln, 4), round(ny / ln, 4), round(nz / ln, 4)]
                shade = 0.78 + 0.22 * max(0.0, min(1.0, (p[1] + 0.1) / 0.2))
                colors += [round(shade, 3), round(shade, 3), round(min(1.0, shade + 0.03), 3), 1.0]
                indices.append(len(indices))
    return positions, normals, colors, indices


def main():
    rng = random.Random(15)
    write("clips/clouds/cloudOpen", scale_clip("cloudOpen", OPEN_SECONDS,
                                               [(0, 0, "easeOutBack"), (OPEN_SECONDS, 1, "linear")]))
    write("clips/clouds/cloudIsFlying", scale_clip("cloudIsFlying", FLYING_SECONDS,
                                                   [(0, 1, "linear"), (FLYING_SECONDS, 1, "linear")]))
    write("clips/clouds/cloudClose", scale_clip("cloudClose", CLOSE_SECONDS,
                                                [(0, 1, "easeInQuad"), (CLOSE_SECONDS, 0, "linear")]))
    for k in range(1, 6):
        positions, normals, colors, indices = cloud(rng, 2 + k % 3)
        name = "Cloud%d" % k
        write("meshes/clouds/" + name, {"name": name, "positions": positions, "normals": normals, "colors": colors,
                                        "submeshes": [indices]}, compact=True)
        # The spinner turns only the body: turning the root would steer the mover in circles.
        write("templates/clouds/" + name, {"object": {"name": name, "components": [
            {"type": "SphereCollider", "radius": 0.2},
            {"type": "Animation", "clips": ["clips/clouds/cloudOpen", "clips/clouds/cloudIsFlying",
                                            "clips/clouds/cloudClose"], "playAutomatically": False},
            {"type": "CloudDissolver"},
            {"type": "SkyObjectMover", "moverType": "CLOUD", "speed": 0.1}], "children": [
            {"name": "Body", "components": [
                {"type": "MeshRenderer", "mesh": "meshes/clouds/" + name, "material": "materials/sky/Cloud"},
                {"type": "CloudScript", "speed": 10}]}]}})


if __name__ == "__main__":
    main()
