#!/usr/bin/env python3
"""Writes the first-play tutorial's page: its letterbox clips under content/clips/tutorial/ and its tree
"Page_Tutorial" under the pages of content/scenes/Main.json (replaced when there, else put after the
cut-scene page), with the menu's slot for the tutorial state.

The letterbox is the cut-scenes' one. The skip button sits in the bottom right corner, above the lower
bar.
"""
import pathlib

from content_kit import letterbox_blinds, letterbox_clips, write_clips, write_menu_page

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/tutorial/"
PAGE = "Page_Tutorial"
TUTORIAL_STATE = 18
SKIP_COLOUR = [0.93, 0.55, 0.16, 1]
CLIP_LIST = letterbox_clips()


def skip_button():
    return {
        "name": "BTN_SKIP",
        "components": [
            {"type": "Widget", "width": 300, "height": 96, "anchor": {"point": "BottomRight", "offset": [-190, 250]}},
            {"type": "Panel", "depth": 21},
            {"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "spriteType": "Sliced",
             "width": 300, "height": 96, "color": SKIP_COLOUR},
            {"type": "Button", "hoverColor": [1, 0.65, 0.26, 1], "pressedColor": [0.65, 0.38, 0.1, 1],
             "onClick": [{"target": "/Menu/PAGES/" + PAGE, "message": "OnSkip"}]},
        ],
        "children": [
            {"name": "LABEL", "components": [{"type": "Label", "text": "", "fontSize": 48, "alignment": "Center",
                                              "color": [1, 1, 1, 1]}]},
        ],
    }


def page():
    return {
        "name": PAGE,
        "components": [
            {"type": "Page_Tutorial", "pivotBlinds": "BLINDS", "pivotSkip": "BTN_SKIP",
             "labelSkip": "BTN_SKIP/LABEL", "anim": "."},
            {"type": "Animation", "clips": [CLIPS + c["name"] for c in CLIP_LIST], "playAutomatically": False},
        ],
        "children": [
            letterbox_blinds(),
            skip_button(),
        ],
    }


def main():
    write_clips(CONTENT / "clips" / "tutorial", CLIP_LIST)
    write_menu_page(CONTENT, page(), "Page_CutScene", TUTORIAL_STATE)


if __name__ == "__main__":
    main()
