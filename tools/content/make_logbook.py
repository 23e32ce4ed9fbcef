#!/usr/bin/env python3
"""Writes the logbook: its panel clips under content/clips/logbook/ and its tree "Page_Statistics" under
the pages of content/scenes/Main.json (replaced when there, else put after the settings page), named in
the menu's page list at its state. Its captions' keys are in content/data/translation.csv.

The panel looks like the settings panel: a dimmed screen, a framed card with the title, nine rows of a
caption on the left and its figure on the right, and the close button.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_kit import key, write_clips, write_menu_page  # noqa: E402

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/logbook/"
PAGE = "Page_Statistics"
TARGET = "/Menu/PAGES/" + PAGE
# Menu::State number of the logbook's screen.
STATE_STATISTICS = 13
ATLAS = "ui/FrontPages"
INK = [0.1, 0.12, 0.2, 1]
TITLE_INK = [0.1, 0.17, 0.33, 1]
FIGURE_INK = [0.16, 0.42, 0.78, 1]
GREEN = [0.25, 0.62, 0.3]
# Field of the page, caption key, in panel order.
ROWS = [
    ("labelLevel", "logbook_level"),
    ("labelDistance", "logbook_distance"),
    ("labelRegions", "logbook_regions"),
    ("labelCities", "logbook_cities"),
    ("labelRounds", "logbook_rounds"),
    ("labelPercentage", "logbook_percentage"),
    ("labelStreak", "logbook_streak"),
    ("labelClouds", "logbook_clouds"),
    ("labelTotalPlayTime", "logbook_play_time"),
]
ROW_TOP = 330
ROW_STEP = 82


def sprite(width, height, color, depth, blocks=False):
    component = {"type": "Sprite", "atlas": ATLAS, "sprite": "FRAME", "width": width, "height": height,
                 "color": color, "depth": depth, "spriteType": "Sliced"}
    if blocks:
        component["blocksInput"] = True
    return component


def label(size, color, width, height, alignment="Left", depth=2):
    return {"type": "Label", "text": "", "fontSize": size, "color": color, "depth": depth, "alignment": alignment,
            "verticalAlignment": "Middle", "overflow": "Shrink", "width": width, "height": height}


def row(index):
    y = ROW_TOP - ROW_STEP * index
    return {"name": f"ROW{index}", "position": [0, y, 0], "children": [
        {"name": "CAPTION", "position": [-200, 0, 0], "components": [label(40, INK, 620, 70)]},
        {"name": "VALUE", "position": [330, 0, 0], "components": [label(44, FIGURE_INK, 360, 70, "Right")]},
    ]}


def shade(color, factor):
    return [round(c * factor, 4) for c in color]


def page():
    frame = "ANIM/FRAME/"
    fields = {"type": PAGE, "anim": "ANIM"}
    for i, (field, _) in enumerate(ROWS):
        fields[field] = frame + f"ROW{i}/VALUE"
    fields["textLabels"] = [frame + "TITLE"] + [frame + f"ROW{i}/CAPTION" for i in range(len(ROWS))] + \
        [frame + "BTN_RESUME/LABEL"]
    fields["textKeys"] = ["logbook_title"] + [k for _, k in ROWS] + ["logbook_close"]
    resume = {"name": "BTN_RESUME", "position": [0, -490, 0], "components": [
        sprite(360, 90, GREEN + [1], 2),
        {"type": "Button", "hoverColor": shade(GREEN, 1.15), "pressedColor": shade(GREEN, 0.75), "normalColor": GREEN,
         "onClick": [{"target": TARGET, "message": "OnResume"}]}],
        "children": [{"name": "LABEL", "components": [label(40, [1, 1, 1, 1], 330, 74, "Center", 3)]}]}
    card = {"name": "FRAME", "components": [sprite(1240, 1120, [0.96, 0.97, 1, 0.97], 0, True)], "children": [
        {"name": "TITLE", "position": [0, 470, 0], "components": [label(70, TITLE_INK, 1000, 110, "Center")]},
        *[row(i) for i in range(len(ROWS))],
        resume,
    ]}
    anim = {"name": "ANIM", "components": [
        {"type": "Panel", "depth": 30},
        {"type": "Animation", "clips": [CLIPS + c["name"] for c in CLIP_LIST], "playAutomatically": False}],
        "children": [{"name": "DIM", "components": [sprite(8000, 4000, [0.02, 0.04, 0.1, 0.45], -10, True)]}, card]}
    # The card whole in a narrow window too.
    return {"name": PAGE, "components": [fields, {"type": "FitWidth", "width": 1240, "margin": 20}], "children": [anim]}


def clip(name, length, *tracks):
    return {"name": name, "length": length, "wrap": "once", "tracks": list(tracks)}


def track(prop, *keys):
    return {"path": "", "property": prop, "keys": list(keys)}


CLIP_LIST = [
    clip("panel_off", 0.05, track("scale", key(0, [0, 0, 1], "step"))),
    clip("panel_open", 0.4, track("scale", key(0, [0.4, 0.4, 1], "easeOutBack"), key(0.4, [1, 1, 1])),
         track("alpha", key(0, 0), key(0.2, 1))),
    clip("panel_close", 0.3, track("scale", key(0, [1, 1, 1], "easeInBack"), key(0.3, [0.4, 0.4, 1])),
         track("alpha", key(0, 1), key(0.3, 0))),
]


def main():
    write_clips(CONTENT / "clips" / "logbook", CLIP_LIST)
    write_menu_page(CONTENT, page(), "Page_Pause", STATE_STATISTICS)


if __name__ == "__main__":
    main()
