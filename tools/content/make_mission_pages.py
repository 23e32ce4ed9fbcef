#!/usr/bin/env python3
"""The conversation, approach and mission-question pages in content/scenes/Main.json, and the answer
slots' clips under content/clips/npcquestion/.

The pages go before the thought-bubble pool (replaced when there) and the menu's page list names the
approach and question pages at their states. The question page holds its bubble and four answer slots,
whose parents are named "ANSWER_SLOT_" (twelve characters) and the slot's digit 1 to 4: the page reads
that digit to know which answer was tapped. Run after make_speech_bubbles.py, which writes the pool.
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_kit import key  # noqa: E402

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/npcquestion/"
SLOT_PREFIX = "ANSWER_SLOT_"
SLOTS = 4
# Menu::State numbers of the two pages that own a screen.
STATE_QUEST_APPROACH = 16
STATE_NPC_QUESTION = 17
ZERO = [0.001, 0.001, 1]
ONE = [1, 1, 1]
INK = [0.12, 0.15, 0.25, 1]
SLOT_COLOR = [1, 1, 1, 1]


def clip(name, length, *keys):
    return {"name": name, "length": length, "wrap": "once",
            "tracks": [{"path": "", "property": "scale", "keys": list(keys)}]}


CLIP_LIST = [
    clip("option_reset", 0.01, key(0, ZERO), key(0.01, ZERO)),
    clip("option_open", 0.3, key(0, ZERO, "easeOutBack"), key(0.3, ONE)),
    clip("option_close", 0.25, key(0, ONE, "easeInBack"), key(0.25, ZERO)),
    clip("option_true", 0.4, key(0, ONE, "easeOutSine"), key(0.15, [1.2, 1.2, 1], "easeInOutSine"),
         key(0.4, [1.1, 1.1, 1])),
    clip("option_false", 0.6, key(0, ONE, "easeOutSine"), key(0.15, [0.85, 0.85, 1], "easeInBack"),
         key(0.6, ZERO)),
]


def slot(number):
    button = {"name": "BTN", "active": False, "components": [
        {"type": "Sprite", "atlas": "ui/Bubbles", "sprite": "BUTTON", "spriteType": "Sliced", "width": 460,
         "height": 84, "color": SLOT_COLOR, "depth": 8},
        {"type": "Widget", "width": 460, "height": 84, "blocksInput": True},
        {"type": "Button", "pressedColor": [0.85, 0.88, 0.95]},
        {"type": "Animation", "clips": [CLIPS + c["name"] for c in CLIP_LIST], "playAutomatically": False}],
        "children": [{"name": "LABEL", "components": [
            {"type": "Label", "text": "", "fontSize": 30, "color": INK, "alignment": "Center", "width": 420,
             "height": 40, "depth": 9}]}]}
    return {"name": SLOT_PREFIX + str(number), "position": [0, -120 - 95 * (number - 1), 0], "children": [button]}


def pages():
    return [
        {"name": "Page_QuestApproach", "components": [{"type": "Page_QuestApproach"}]},
        {"name": "Page_NPC", "components": [
            {"type": "Page_NPC", "speechBubble": "SpeechBubble",
             "thoughtBubbleTemplate": "/Menu/PAGES/ThoughtBubbles/ThoughtBubble"}],
         "children": [{"name": "SpeechBubble", "template": "templates/SpeechBubble", "active": False}]},
        {"name": "Page_NPCQuestion", "components": [
            {"type": "Page_NPCQuestion", "questionBubble": "QuestionBubble", "pivotOptions": "OPTIONS"}],
         "children": [{"name": "QuestionBubble", "template": "templates/SpeechBubble", "active": False},
                      {"name": "OPTIONS", "children": [slot(n) for n in range(1, SLOTS + 1)]}]},
    ]


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    children = next(c for c in menu["children"] if c["name"] == "PAGES")["children"]
    ours = pages()
    names = {p["name"] for p in ours}
    children[:] = [c for c in children if c["name"] not in names]
    at = [c["name"] for c in children].index("ThoughtBubbles")
    children[at:at] = ours
    listed = next(c for c in menu["components"] if c["type"] == "Menu")["pages"]
    listed[STATE_QUEST_APPROACH] = "PAGES/Page_QuestApproach"
    listed[STATE_NPC_QUESTION] = "PAGES/Page_NPCQuestion"
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    folder = CONTENT / CLIPS
    folder.mkdir(parents=True, exist_ok=True)
    for c in CLIP_LIST:
        (folder / (c["name"] + ".json")).write_text(json.dumps(c, indent=1) + "\n")
    write_scene()


if __name__ == "__main__":
    main()
