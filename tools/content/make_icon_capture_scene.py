#!/usr/bin/env python3
"""Writes the item-icon capture scene content/scenes/dev/IconCapture.json, which
tools/content/capture_item_icons runs in a developer run to draw content/items/icons/<file>.png.

The rig starts at the origin and steps one unit along x before each picture, so the item models stand
one unit apart along x, the first one unit beyond it, in the order of content/data/items.csv. Each model
is scaled and centred so it fills the same share of the picture; its camera looks down on it from the
front and sees nothing of its neighbours.
"""
import csv
import json
import math
import pathlib

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"

ICON_SIZE = 128
FIELD_OF_VIEW = 30
LOOK_DOWN = 45
# The radius every model is scaled to; the camera stands where that sphere just fills the picture.
MODEL_RADIUS = 0.32
CAMERA_DISTANCE = MODEL_RADIUS / math.sin(math.radians(FIELD_OF_VIEW / 2)) * 1.1


def items(content):
    """(file name, mesh, material) per row of the item sheet, in its order."""
    with open(content / "data" / "items.csv", newline="", encoding="utf-8") as sheet:
        files = [row["file"] or row["name"] for row in csv.DictReader(sheet) if row["name"]]
    rows = []
    for file in files:
        template = json.loads((content / "items" / (file + ".json")).read_text())
        renderer = find_renderer(template["object"])
        rows.append((file, renderer["mesh"], renderer["material"]))
    return rows


def find_renderer(node):
    for component in node.get("components", []):
        if component["type"] == "MeshRenderer":
            return component
    for child in node.get("children", []):
        found = find_renderer(child)
        if found:
            return found
    return None


def bounds(content, mesh):
    positions = json.loads((content / (mesh + ".json")).read_text())["positions"]
    axes = [positions[i::3] for i in range(3)]
    return [min(a) for a in axes], [max(a) for a in axes]


def model(content, index, file, mesh, material):
    """The model at x = index + 1, its bounding box's centre on the rig's line, scaled to MODEL_RADIUS."""
    low, high = bounds(content, mesh)
    centre = [(a + b) / 2 for a, b in zip(low, high)]
    radius = math.dist(low, high) / 2 or 1
    scale = round(MODEL_RADIUS / radius, 4)
    position = [round(index + 1 - centre[0] * scale, 4) + 0.0, round(-centre[1] * scale, 4) + 0.0,
                round(-centre[2] * scale, 4) + 0.0]
    return {"name": file, "position": position, "scale": [scale] * 3,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": material}]}


def rig(count):
    pitch = math.radians(LOOK_DOWN)
    eye = [0, round(CAMERA_DISTANCE * math.sin(pitch), 4), round(-CAMERA_DISTANCE * math.cos(pitch), 4)]
    camera = {"name": "CaptureCamera", "position": eye, "rotation": [LOOK_DOWN, 0, 0], "components": [
        {"type": "Camera", "fieldOfView": FIELD_OF_VIEW, "near": 0.1, "far": 10, "clearFlags": "SolidColor",
         "background": [0, 0, 0, 0], "targetTexture": [ICON_SIZE, ICON_SIZE]},
        {"type": "DumpTexture"}]}
    return {"name": "IconRig", "components": [
        {"type": "MoveRigCam", "spawnLocations": ["/SpawnLocations/Spawn_%02d" % (n + 1) for n in range(count)]}],
        "children": [camera]}


def scene(content):
    rows = items(content)
    models = [model(content, n, *row) for n, row in enumerate(rows)]
    return {"scene": "IconCapture", "objects": [
        # The models' first materials take the characters' shader while they are captured.
        {"name": "Models", "components": [
            {"type": "RenderStaticObjects", "staticObjectsInScene": ["/Models/" + m["name"] for m in models]}],
         "children": models},
        {"name": "SpawnLocations", "children": [
            {"name": "Spawn_%02d" % (n + 1), "position": [n + 1, 0, 0]} for n in range(len(models))]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
        rig(len(models)),
    ]}


def main():
    path = CONTENT / "scenes" / "dev" / "IconCapture.json"
    path.write_text(json.dumps(scene(CONTENT), indent=2) + "\n")


if __name__ == "__main__":
    main()
