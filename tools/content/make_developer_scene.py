#!/usr/bin/env python3
"""Writes the developer scene content/scenes/dev/Developer.json, which only developer runs load (after
"Main"): the auto-play bot with the pace it plays at, and the soak run that drives it under --autoplay.

It also writes the pictures the graph viewer loads: "texTravelIcon" and "texTagIcon" at the content
root, and the viewer's line "ui/graph_line".
"""
import json
import math
import pathlib

from content_kit import png

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"

# The bot earns coins up to a few fares before it travels, pauses a second between board decisions and
# gives one wrong answer per card, so the soak run sees both answer paths.
AUTOPLAY = {
    "type": "AutoPlay",
    "preferredMoney": 600,
    "pauseInCity": 1.0,
    "maxWrongGuesses": 1,
    "unlockCityAsLastResort": True,
}


def graph_viewer():
    """DependencyGraph's canvas: boxes of a picture and a name, lines under them, and its overlay buttons."""
    box = {"name": "pivotNodeOrig", "active": False, "children": [
        {"name": "Picture", "components": [{"type": "UiTexture", "width": 96, "height": 96, "depth": 2}]},
        {"name": "Name", "position": [0, -64, 0], "components": [
            {"type": "Label", "fontSize": 30, "alignment": "Center", "color": [0.1, 0.1, 0.1, 1], "depth": 3}]},
    ]}
    line = {"name": "imgLineOrig", "active": False,
            "components": [{"type": "UiTexture", "texture": "ui/graph_line", "width": 1, "height": 4, "depth": 1}]}
    viewer = {"type": "DependencyGraph", "pivotNodeOrig": "Canvas/pivotNodeOrig", "pivotRoot": "Canvas/pivotRoot",
              "imgLineOrig": "Canvas/imgLineOrig", "pivotLineRoot": "Canvas/pivotLineRoot"}
    # The first column starts near the screen's top left and the graph grows right and down from there,
    # at half size, so that a game's first dozen depths fit the screen.
    canvas = {"name": "Canvas", "position": [-1250, 700, 0], "scale": [0.5, 0.5, 1],
              "children": [{"name": "pivotLineRoot"}, {"name": "pivotRoot"}, box, line]}
    return {"name": "DependencyGraph", "components": [{"type": "UiRoot"}, viewer, {"type": "DependencyGraphPanel"}],
            "children": [canvas]}


def file_uploader():
    """The save's upload; its service address is a developer's own setting, never in the repository."""
    return {"name": "FileUploader", "components": [{"type": "FileUploader", "uploadAddress": ""}]}


def circle_icon(size, rgb, mark):
    """A filled disc with a white mark inside: a globe's meridian for travel, a label's hole for tags."""
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            d = math.hypot(x - c, y - c)
            alpha = max(0.0, min(1.0, c - d + 0.5))
            inner = mark(x - c, y - c, c)
            colour = (255, 255, 255) if inner else rgb
            row += bytes(colour) + bytes([int(255 * alpha)])
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def viewer_pictures():
    def meridian(dx, dy, r):
        return abs(dx) < r * 0.12 or abs(dy) < r * 0.12 or abs(math.hypot(dx, dy) - r * 0.6) < r * 0.08

    def tag_hole(dx, dy, r):
        return math.hypot(dx + r * 0.35, dy + r * 0.35) < r * 0.18

    (CONTENT / "texTravelIcon.png").write_bytes(circle_icon(64, (40, 110, 200), meridian))
    (CONTENT / "texTagIcon.png").write_bytes(circle_icon(64, (220, 150, 40), tag_hole))
    (CONTENT / "ui" / "graph_line.png").write_bytes(png(4, 4, b"".join(b"\0" + b"\xff" * 16 for _ in range(4))))


def scene():
    return {
        "scene": "Developer",
        "objects": [
            {"name": "AutoPlay", "components": [AUTOPLAY]},
            # Idle unless the host was started with --autoplay.
            {"name": "SoakRun", "components": [{"type": "SoakRun"}]},
        ] + [graph_viewer(), file_uploader()],
    }


def main():
    path = CONTENT / "scenes" / "dev" / "Developer.json"
    path.write_text(json.dumps(scene(), indent=2) + "\n")
    viewer_pictures()


if __name__ == "__main__":
    main()
