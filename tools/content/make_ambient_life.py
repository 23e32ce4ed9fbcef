#!/usr/bin/env python3
"""Writes the ambient life: the leaping sea animal and its splash, the small plane and its hum.

content/meshes/life/*.json        a dolphin, a splash crown and the plane, low-poly and vertex-coloured
content/materials/life/Life.json  their vertex-coloured look
content/clips/life/*.json         the leap and the splash
content/templates/life/*.json     "SeaAnimal" and "WaterSplash" (both remove themselves with SimpleDestroy)
content/sounds/plane_hum.wav      one second of engine hum that loops without a seam
Running it again writes the same files."""
import json
import math
import os
import struct
import wave

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
LEAP_SECONDS = 2.0
SPLASH_SECONDS = 1.2


def write(path, document):
    full = os.path.join(CONTENT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def flat_mesh(name, triangles):
    """triangles: ((p0, p1, p2), colour), each wound counter-clockwise seen from its front."""
    positions, normals, colors, indices = [], [], [], []
    for (a, b, c), colour in triangles:
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        ln = math.sqrt(sum(x * x for x in n)) or 1
        for p in (a, c, b):  # the engine's front faces wind clockwise
            positions += [round(x, 4) for x in p]
            normals += [round(x / ln, 4) for x in n]
            colors += list(colour)
            indices.append(len(indices))
    return {"name": name, "positions": positions, "normals": normals, "colors": colors, "submeshes": [indices]}


def spindle(length, width, height, top, belly, segments=6):
    """A body along z, pointed at both ends."""
    nose, tail = (0, 0, length / 2), (0, 0, -length / 2)
    ring = [(width * math.cos(2 * math.pi * k / segments), height * math.sin(2 * math.pi * k / segments), 0)
            for k in range(segments)]
    tris = []
    for k in range(segments):
        a, b = ring[k], ring[(k + 1) % segments]
        colour = top if a[1] + b[1] >= 0 else belly
        tris.append(((a, b, nose), colour))
        tris.append(((b, a, tail), colour))
    return tris


def dolphin():
    grey, light = (0.35, 0.45, 0.55, 1), (0.8, 0.85, 0.9, 1)
    tris = spindle(0.16, 0.025, 0.03, grey, light)
    tris.append((((0, 0.03, 0.01), (0, 0.03, -0.03), (0, 0.065, -0.035)), grey))  # dorsal fin
    tris.append((((0, 0.065, -0.035), (0, 0.03, -0.03), (0, 0.03, 0.01)), grey))
    tris.append((((-0.04, 0, -0.09), (0.04, 0, -0.09), (0, 0, -0.07)), grey))  # flukes
    tris.append((((0, 0, -0.07), (0.04, 0, -0.09), (-0.04, 0, -0.09)), grey))
    return flat_mesh("Dolphin", tris)


def splash(segments=10):
    white = (0.9, 0.96, 1, 1)
    tris = []
    for k in range(segments):
        a0 = 2 * math.pi * k / segments
        a1 = 2 * math.pi * (k + 0.5) / segments
        a2 = 2 * math.pi * (k + 1) / segments
        base0 = (0.04 * math.cos(a0), 0, 0.04 * math.sin(a0))
        base2 = (0.04 * math.cos(a2), 0, 0.04 * math.sin(a2))
        tip = (0.06 * math.cos(a1), 0.06, 0.06 * math.sin(a1))
        tris.append(((base0, tip, base2), white))
        tris.append(((base2, tip, base0), white))
    return flat_mesh("WaterSplash", tris)


def plane():
    red, white = (0.85, 0.2, 0.15, 1), (0.95, 0.95, 0.95, 1)
    tris = spindle(0.14, 0.018, 0.018, white, red)
    wing = [(-0.09, 0.005, 0.02), (0.09, 0.005, 0.02), (0.09, 0.005, -0.005), (-0.09, 0.005, -0.005)]
    tail = [(-0.035, 0.005, -0.055), (0.035, 0.005, -0.055), (0.035, 0.005, -0.07), (-0.035, 0.005, -0.07)]
    for quad, colour in ((wing, red), (tail, red)):
        a, b, c, d = quad
        tris += [((a, b, c), colour), ((a, c, d), colour), ((c, b, a), colour), ((d, c, a), colour)]
    tris.append((((0, 0.015, -0.05), (0, 0.015, -0.07), (0, 0.045, -0.07)), white))
    tris.append((((0, 0.045, -0.07), (0, 0.015, -0.07), (0, 0.015, -0.05)), white))
    return flat_mesh("Plane", tris)


def hum():
    rate, seconds = 22050, 1
    full = os.path.join(CONTENT, "sounds", "plane_hum.wav")
    frames = bytearray()
    for i in range(rate * seconds):
        t = i / rate
        # Whole cycles per second in every partial, so the loop has no seam.
        s = 0.5 * math.sin(2 * math.pi * 90 * t) + 0.3 * math.sin(2 * math.pi * 180 * t) + \
            0.15 * math.sin(2 * math.pi * 270 * t) * (0.7 + 0.3 * math.sin(2 * math.pi * 6 * t))
        frames += struct.pack("<h", int(s * 0.25 * 32767))
    with wave.open(full, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    write("materials/life/Life", {"name": "Life", "shader": "Vertex Color Only", "colors": {"_Color": [1, 1, 1, 1]}})
    write("meshes/life/Dolphin", dolphin())
    write("meshes/life/WaterSplash", splash())
    write("meshes/life/Plane", plane())
    # The animal leaps along the spawn point's forward axis, out of the water and back in.
    write("clips/life/leap", {"name": "leap", "length": LEAP_SECONDS, "wrap": "once", "tracks": [
        {"path": "Body", "property": "position", "keys": [
            {"time": 0, "value": [0, -0.05, -0.25], "ease": "easeOutQuad"},
            {"time": LEAP_SECONDS / 2, "value": [0, 0.12, 0], "ease": "easeInQuad"},
            {"time": LEAP_SECONDS, "value": [0, -0.05, 0.25]}]},
        {"path": "Body", "property": "rotation", "keys": [
            {"time": 0, "value": [-50, 0, 0]}, {"time": LEAP_SECONDS, "value": [50, 0, 0]}]},
        {"path": "Body", "property": "active", "keys": [
            {"time": 0, "value": True}, {"time": LEAP_SECONDS, "value": False}]}]})
    write("clips/life/splash", {"name": "splash", "length": SPLASH_SECONDS, "wrap": "once", "tracks": [
        {"path": "", "property": "scale", "keys": [
            {"time": 0, "value": [0.2, 0.2, 0.2], "ease": "easeOutQuad"},
            {"time": SPLASH_SECONDS * 0.4, "value": [1, 1.2, 1], "ease": "easeInQuad"},
            {"time": SPLASH_SECONDS, "value": [1.3, 0, 1.3]}]}]})
    write("templates/life/SeaAnimal", {"object": {"name": "SeaAnimal", "components": [
        {"type": "Animation", "clip": "clips/life/leap"}, {"type": "SimpleDestroy"}], "children": [
        {"name": "Body", "components": [
            {"type": "MeshRenderer", "mesh": "meshes/life/Dolphin", "material": "materials/life/Life"}]}]}})
    write("templates/life/WaterSplash", {"object": {"name": "WaterSplash", "components": [
        {"type": "MeshRenderer", "mesh": "meshes/life/WaterSplash", "material": "materials/life/Life"},
        {"type": "Animation", "clip": "clips/life/splash"}, {"type": "SimpleDestroy"}]}})
    hum()


if __name__ == "__main__":
    main()
