#!/usr/bin/env python3
"""Writes the scene decoration and the development scene that tries it out.

content/meshes/life/{Gull,GullWing}.json     the seagull's body and one wing, low-poly and vertex-coloured
content/clips/life/gull_*.json               resting and flying, on the wings and the body
content/clips/life/Gull.json                 the gull's animator: "isFlying" switches the two
content/templates/life/Gull.json             a gull that takes off and settles by itself
content/clips/life/rumble_test.json          a clip whose event shakes the globe camera
content/sounds/life/gull_cry*.wav            three gull cries, seeded, so a rerun changes no file
content/scenes/Dev.json                      the sea with gulls on it and above it, their cries, a banking
                                             plane, and the test scripts: a model to spin by dragging, a
                                             coin flight, the shader swap, a face toward the camera, the rumble;
                                             and the whole cast of data/characters in two rows
Running it again writes the same files."""
import csv
import json
import math
import os
import random
import struct
import wave

from make_ambient_life import flat_mesh, spindle

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
RATE = 22050
CRIES = 3
SEA_RADIUS = 6
MIXER = "audio/GameMixer"
CAST_SCALE = 1.4
CAST_SPACING = 0.3


def write(path, document):
    full = os.path.join(CONTENT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def gull_body():
    white, grey, beak = (0.92, 0.93, 0.95, 1), (0.55, 0.58, 0.62, 1), (0.95, 0.7, 0.15, 1)
    tris = spindle(0.09, 0.014, 0.016, grey, white)
    tip = (0, 0.004, 0.065)
    tris.append((((-0.004, 0.006, 0.045), (0.004, 0.006, 0.045), tip), beak))
    tris.append(((tip, (0.004, 0.006, 0.045), (-0.004, 0.006, 0.045)), beak))
    return flat_mesh("Gull", tris)


def gull_wing():
    """The left wing, hinged at its root on the body's side; the right one is the same mirrored by scale."""
    grey, dark = (0.6, 0.63, 0.68, 1), (0.15, 0.15, 0.18, 1)
    root_front, root_back = (0, 0, 0.015), (0, 0, -0.015)
    mid_front, mid_back = (0.045, 0, 0.012), (0.045, 0, -0.02)
    tip = (0.075, 0, -0.025)
    tris = [((root_front, mid_front, mid_back), grey), ((root_front, mid_back, root_back), grey),
            ((mid_front, tip, mid_back), dark)]
    tris += [((a, c, b), colour) for (a, b, c), colour in tris]
    return flat_mesh("GullWing", tris)


def flap_clip(name, length, wing_angles, lift, wrap):
    def track(path, sign):
        return {"path": path, "property": "rotation",
                "keys": [{"time": round(length * i / (len(wing_angles) - 1), 4), "value": [0, 0, sign * a]}
                         for i, a in enumerate(wing_angles)]}
    body = {"path": "Body", "property": "position",
            "keys": [{"time": round(length * i / (len(lift) - 1), 4), "value": [0, h, 0]} for i, h in enumerate(lift)]}
    return {"name": name, "length": length, "wrap": wrap, "tracks": [track("Wing_L", 1), track("Wing_R", -1), body]}


def gull_controller():
    return {"name": "Gull", "defaultState": "rest",
            "parameters": [{"name": "isFlying", "type": "bool", "default": False}],
            "states": [{"name": "rest", "clip": "clips/life/gull_rest", "loop": True},
                       {"name": "fly", "clip": "clips/life/gull_fly", "loop": True}],
            "transitions": [
                {"from": "rest", "to": "fly", "duration": 0.2, "conditions": [{"parameter": "isFlying", "mode": "true"}]},
                {"from": "fly", "to": "rest", "duration": 0.3, "conditions": [{"parameter": "isFlying", "mode": "false"}]}]}


def gull_template():
    def wing(name, x, mirror):
        return {"name": name, "position": [x, 0.012, 0], "scale": [mirror, 1, 1], "components": [
            {"type": "MeshRenderer", "mesh": "meshes/life/GullWing", "material": "materials/life/Life"}]}
    return {"object": {"name": "Gull", "components": [
        {"type": "Animator", "controller": "clips/life/Gull"}, {"type": "seagull_animchooser"}], "children": [
        {"name": "Body", "position": [0, 0.012, 0], "components": [
            {"type": "MeshRenderer", "mesh": "meshes/life/Gull", "material": "materials/life/Life"}]},
        wing("Wing_L", 0.012, 1), wing("Wing_R", -0.012, -1)]}}


def cry(seed):
    """A gull's call: a few falling, wavering squawks over a breath of noise."""
    rng = random.Random("gull%d" % seed)
    calls = rng.randint(2, 4)
    samples = []
    for _ in range(calls):
        seconds = rng.uniform(0.22, 0.34)
        f0, f1 = rng.uniform(1700, 2100), rng.uniform(800, 1050)
        wobble = rng.uniform(18, 28)
        count, phase = int(seconds * RATE), 0.0
        for i in range(count):
            t = i / count
            freq = f0 + (f1 - f0) * t ** 0.6 + 60 * math.sin(2 * math.pi * wobble * i / RATE)
            phase += 2 * math.pi * freq / RATE
            env = min(1.0, t / 0.08) * (1 - t) ** 1.5
            s = math.sin(phase) + 0.45 * math.sin(2 * phase) + 0.2 * math.sin(3 * phase)
            samples.append(env * (0.55 * s + 0.08 * rng.uniform(-1, 1)))
        samples += [0.0] * int(rng.uniform(0.06, 0.14) * RATE)
    peak = max(abs(s) for s in samples) or 1
    folder = os.path.join(CONTENT, "sounds", "life")
    os.makedirs(folder, exist_ok=True)
    with wave.open(os.path.join(folder, "gull_cry%d.wav" % seed), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(0.7 * 32767 * s / peak)) for s in samples))


def on_sea(lat, lon, height=0.0):
    """A point on the sea sphere and the Euler angles that stand an object upright there."""
    la, lo = math.radians(lat), math.radians(lon)
    r = SEA_RADIUS + height
    pos = [round(r * math.cos(la) * math.sin(lo), 4), round(r * math.sin(la), 4), round(r * math.cos(la) * math.cos(lo), 4)]
    return pos, [round(90 - lat, 3), round(lon, 3), 0]


def gull_at(name, lat, lon, yaw):
    pos, rot = on_sea(lat, lon)
    return {"name": name, "position": pos, "rotation": rot, "children": [
        {"name": "Gull", "template": "templates/life/Gull", "rotation": [0, yaw, 0], "scale": [4, 4, 4]}]}


def flier(name, lat, lon, height, mover, speed, child):
    pos, rot = on_sea(lat, lon, height)
    return {"name": name, "position": pos, "rotation": [rot[0] - 90, rot[1], 0], "components": [
        {"type": "SkyObjectMover", "moverType": mover, "speed": speed}], "children": [child]}


def cast_lineup():
    """Every character of the sheet in two rows before the camera, to look the models over."""
    with open(os.path.join(CONTENT, "data", "characters.csv"), encoding="utf-8", newline="") as sheet:
        names = [row[1] for row in list(csv.reader(sheet))[1:] if len(row) > 1 and row[1]]
    per_row = (len(names) + 1) // 2
    models = []
    for i, name in enumerate(names):
        row, col = divmod(i, per_row)
        models.append({"name": name, "template": "characters/" + name, "scale": [CAST_SCALE] * 3,
                       "position": [round((col - (per_row - 1) / 2) * CAST_SPACING, 3), -0.35 * row, 0.5 * row],
                       "rotation": [0, 180, 0]})
    return {"name": "Cast", "position": [0, 7.1, 9.6], "rotation": [-20, 0, 0], "children": models}


def dev_scene():
    cries = ["sounds/life/gull_cry%d" % i for i in range(CRIES)]
    flying_gull = {"name": "Gull", "template": "templates/life/Gull", "scale": [4, 4, 4]}
    plane_body = {"name": "Body", "scale": [3, 3, 3], "components": [
        {"type": "MeshRenderer", "mesh": "meshes/life/Plane", "material": "materials/life/Life"},
        {"type": "bankingHandler"}]}
    coin = {"name": "Coin", "components": [
        {"type": "MeshRenderer", "mesh": "meshes/pickups/Coin", "material": "materials/pickups/Coin"},
        {"type": "CoinTest", "psList": ["Sparks"]}], "children": [
        {"name": "Sparks", "components": [{
            "type": "ParticleSystem", "looping": True, "playOnAwake": False, "rateOverTime": 30,
            "startLifetime": 0.5, "startSize": 0.08, "startSpeed": 0.4, "simulationSpace": "world",
            "maxParticles": 100, "colorOverLifetime": {"start": [1, 0.9, 0.4, 1], "end": [1, 0.9, 0.4, 0]},
            "material": "materials/fx/Spark"}]}]}
    objects = [
        {"name": "Camera", "position": [0, 8.5, 14], "rotation": [24, 180, 0], "components": [
            {"type": "Camera", "fieldOfView": 45, "near": 0.3, "far": 100, "clearFlags": "SolidColor",
             "background": [0.55, 0.75, 0.9, 1]},
            {"type": "AudioListener"}]},
        {"name": "Sun", "rotation": [50, 150, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": [1, 0.97, 0.9], "intensity": 1}]},
        {"name": "Sea", "components": [{"type": "MeshRenderer", "mesh": "meshes/globe/Sea", "material": "materials/sky/Ocean"}]},
        {"name": "Gulls", "children": [gull_at("Resting%d" % i, lat, lon, yaw) for i, (lat, lon, yaw) in
                                       enumerate([(38, -6, 20), (40, 3, 140), (35, 8, 260), (42, -12, 300)])]},
        {"name": "Flying", "children": [
            flier("Gull0", 30, -20, 0.8, "BIRD", 0.4, flying_gull),
            flier("Gull1", 45, 15, 1.0, "BIRD", 0.5, dict(flying_gull)),
            flier("Plane", 25, 0, 1.3, "PLANE", 0.6, plane_body)]},
        {"name": "GullCries", "position": on_sea(38, 0)[0], "components": [
            {"type": "SoundSource", "loop": False, "volume": 0.6, "mixer": MIXER, "group": "World"},
            {"type": "randomAudioStarter", "someSoundClip": cries, "averageInterval": 6}]},
        {"name": "TestScripts", "position": [0, 6.5, 8], "children": [
            {"name": "DragModel", "position": [-1.6, 0, 0], "components": [
                {"type": "BoxCollider", "size": [0.8, 1.2, 0.8], "center": [0, 0.6, 0]},
                {"type": "dragScript"}], "children": [
                {"name": "Model", "template": "characters/Cartographer", "scale": [5, 5, 5]}]},
            {"name": "CoinFlight", "position": [1.4, 0, 0], "scale": [2, 2, 2], "children": [coin]},
            {"name": "ShaderTest", "position": [0, -0.9, 0], "components": [
                {"type": "RenderNpcSpawner", "spawnLocation": ["Spot0", "Spot1"],
                 "spawnObjectsTemplate": ["characters/Baker", "characters/Potter"]}], "children": [
                {"name": "Spot0", "position": [-0.5, 0, 0]}, {"name": "Spot1", "position": [0.5, 0, 0]}]},
            {"name": "FacingCamera", "position": [0, 0.6, -1], "components": [{"type": "LookAtScript"}], "children": [
                {"name": "Model", "template": "characters/Stargazer", "rotation": [0, 0, 0], "scale": [5, 5, 5]}]},
            {"name": "Rumble", "components": [
                {"type": "Animation", "clip": "clips/life/rumble_test"}, {"type": "AnimationEventProxy"}]}]},
        cast_lineup(),
    ]
    return {"scene": "Dev", "objects": objects}


def main():
    write("meshes/life/Gull", gull_body())
    write("meshes/life/GullWing", gull_wing())
    write("clips/life/gull_rest", flap_clip("gull_rest", 2.0, [-70, -72, -70], [0, 0.002, 0], "loop"))
    write("clips/life/gull_fly", flap_clip("gull_fly", 0.5, [35, -25, 35], [0, 0.004, 0], "loop"))
    write("clips/life/Gull", gull_controller())
    write("templates/life/Gull", gull_template())
    write("clips/life/rumble_test", {"name": "rumble_test", "length": 6, "wrap": "loop", "tracks": [],
                                     "events": [{"time": 1, "function": "StartCameraRumble"}]})
    for i in range(CRIES):
        cry(i)
    write("scenes/Dev", dev_scene())


if __name__ == "__main__":
    main()
