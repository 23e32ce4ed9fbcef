#!/usr/bin/env python3
"""The quiz's bonus pages in content/scenes/Main.json, their clips under content/clips/bonus/, the
postcard's placeholder picture content/ui/PostcardBlank.png, the language notice's texts in
content/data/translation.csv and the translation server's settings on GameSettings.

- Page_Postcard: the daily postcard at the board's bottom-left corner, under the menu's pages (so that
  its InitSelf runs) and bound to no menu state. The card (POSTCARD) carries the clips "postcard_show",
  "postcard_hide" and "postcard_rattle_and_hide" and the tap; on it the picture, the gem of a ready
  postcard, the countdown (an auto label TimeToDailyChallenge) and the two notes with "btn_popup".
- Page_LanguageDisclaimer: the notice for languages still being translated, a panel with the
  translation-contribution switch and OK, at the menu state LanguageDisclaimer.
- Page_MiniQuestion: the small answers popup; its "popup" clip raises PIVOT/PIVOT_QNA's alpha, which the
  page sets nearly clear.

Run after make_profile_page.py, which writes the page before the notice. Running it again writes the
same files.
"""
import json
import pathlib
import sys

from content_kit import Fail, key, png, put_menu_page, write_clips, write_texts

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/bonus/"
LOCK_ATLAS = "ui/RegionLock"
FRONT_ATLAS = "ui/FrontPages"
PLACEHOLDER = "ui/PostcardBlank"
STATE_LANGUAGE_DISCLAIMER = 23
INK = [0.1, 0.12, 0.2, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.25, 0.62, 0.3, 1]

# Shared with the translation server; any values work while both sides use the same.
SERVER_SETTINGS = {
    "urlTranslationServer": "https://translate.example.org",
    "checksumWord": "Wanderer",
    "checksumStart": 7,
    "checksumMask": 0x5B,
    "checksumAlphabet": "Q7wE2rT9yU4iO1pA8sD3fG6hJ5kL0zX_cVbNmMnBvCxZlKjHgFdSaPoIue",
}

TEXTS = [
    ("disclaimer_title", "Still being translated", "Noch in Übersetzung"),
    ("disclaimer_text",
     "This language is still being translated, so some texts may read oddly. You can help: with the switch "
     "below on, every question card gets a button that opens its page on our translation site.",
     "Diese Sprache wird noch übersetzt, daher klingen manche Texte vielleicht holprig. Du kannst helfen: "
     "Ist der Schalter unten an, bekommt jede Fragekarte einen Knopf, der ihre Seite auf unserer "
     "Übersetzungsseite öffnet."),
    ("disclaimer_ok", "OK", "OK"),
]


def sprite(atlas, name, width, height, color, depth, sliced=False, **extra):
    component = {"type": "Sprite", "atlas": atlas, "sprite": name, "width": width, "height": height,
                 "color": color, "depth": depth}
    if sliced:
        component["spriteType"] = "Sliced"
    component.update(extra)
    return component


def label(size, depth, color, width, height, text=""):
    return {"type": "Label", "text": text, "fontSize": size, "color": color, "depth": depth,
            "alignment": "Center", "verticalAlignment": "Middle", "overflow": "Shrink",
            "width": width, "height": height}


def animation(*clips):
    return {"type": "Animation", "clips": [CLIPS + c for c in clips], "playAutomatically": False}


def on_click(page, message):
    return [{"target": "/Menu/PAGES/" + page, "message": message}]


def track(path, prop, *keys):
    return {"path": path, "property": prop, "keys": list(keys)}


def clip(name, length, tracks):
    return {"name": name, "length": length, "wrap": "once", "tracks": tracks}


def clips():
    rattle = [key(t, [0, 0, z]) for t, z in ((0, 0), (0.08, 9), (0.16, -9), (0.24, 7), (0.32, -7), (0.4, 0))]
    return [
        clip("postcard_show", 0.6, [track("", "scale", key(0, [0, 0, 1], "easeOutBack"), key(0.6, [1, 1, 1])),
                                    track("", "rotation", key(0, [0, 0, 0]))]),
        clip("postcard_hide", 0.3, [track("", "scale", key(0, [1, 1, 1], "easeInBack"), key(0.3, [0, 0, 1]))]),
        clip("postcard_rattle_and_hide", 0.7, [
            track("", "rotation", *rattle),
            track("", "scale", key(0, [1, 1, 1]), key(0.4, [1, 1, 1], "easeInBack"), key(0.7, [0, 0, 1]))]),
        clip("btn_popup", 0.35, [track("", "scale", key(0, [0, 0, 1], "easeOutBack"), key(0.35, [1, 1, 1]))]),
        clip("popup", 0.3, [track("", "scale", key(0, [0.6, 0.6, 1], "easeOutBack"), key(0.3, [1, 1, 1])),
                            track("PIVOT_QNA", "alpha", key(0, 0.01), key(0.2, 1))]),
    ]


def note(name, position, color, text):
    return {"name": name, "active": False, "position": position,
            "components": [sprite(FRONT_ATLAS, "CIRCLE", 64, 64, color, 6), animation("btn_popup")],
            "children": [{"name": "LABEL", "components": [label(40, 7, WHITE, 56, 56, text)]}]}


def postcard():
    card = {
        "name": "POSTCARD",
        "components": [
            sprite(LOCK_ATLAS, "FRAME", 250, 200, [0.98, 0.96, 0.9, 1], 1, True,
                   anchor={"point": "BottomLeft", "offset": [175, 175]}),
            {"type": "Button", "onClick": on_click("Page_Postcard", "OnClick")},
            animation("postcard_show", "postcard_hide", "postcard_rattle_and_hide"),
        ],
        "children": [
            {"name": "PICTURE", "position": [0, 6, 0],
             "components": [{"type": "UiTexture", "texture": PLACEHOLDER, "width": 224, "height": 168, "depth": 2}]},
            {"name": "GEM", "active": False, "position": [0, -70, 0],
             "components": [sprite(LOCK_ATLAS, "FRAME", 120, 60, [0.1, 0.17, 0.33, 0.92], 4, True)],
             "children": [{"name": "ICON", "components": [sprite(LOCK_ATLAS, "GEM", 52, 52, [0.55, 0.9, 1, 1], 5)]}]},
            {"name": "TIMER", "active": False, "position": [0, -70, 0],
             "components": [sprite(LOCK_ATLAS, "FRAME", 200, 52, [0.1, 0.17, 0.33, 0.92], 4, True)],
             "children": [{"name": "LABEL", "components": [label(34, 5, WHITE, 184, 44),
                                                           {"type": "AutoLabel", "kind": "TimeToDailyChallenge"}]}]},
            note("NOTE", [128, 98, 0], GREEN, "!"),
            note("NOTE_TIMER", [128, 98, 0], [0.2, 0.42, 0.75, 1], "..."),
        ],
    }
    page = {"type": "Page_Postcard", "anim": "POSTCARD", "texImage": "POSTCARD/PICTURE", "pivotGem": "POSTCARD/GEM",
            "pivotTimer": "POSTCARD/TIMER", "animNote": "POSTCARD/NOTE", "animNoteTimer": "POSTCARD/NOTE_TIMER",
            "btnPostcard": "POSTCARD"}
    return {"name": "Page_Postcard", "components": [page, {"type": "Panel", "depth": 24}], "children": [card]}


def disclaimer():
    page_name = "Page_LanguageDisclaimer"
    translate = {
        "name": "TRANSLATE", "position": [0, -110, 0],
        "children": [
            {"name": "LABEL", "position": [-60, 0, 0], "components": [label(42, 2, INK, 700, 80)]},
            {"name": "BOX", "position": [380, 0, 0],
             "components": [sprite(FRONT_ATLAS, "FRAME", 84, 84, [0.85, 0.88, 0.95, 1], 2, True),
                            {"type": "Toggle", "checkmark": "CHECK",
                             "onChange": on_click(page_name, "OnToggleMirovane")}],
             "children": [{"name": "CHECK", "components": [sprite(FRONT_ATLAS, "CIRCLE", 50, 50, GREEN, 3)]}]},
        ],
    }
    frame = {
        "name": "FRAME", "active": False,
        "components": [sprite(LOCK_ATLAS, "FRAME", 1040, 720, [0.96, 0.97, 1, 0.98], 0, True, blocksInput=True)],
        "children": [
            {"name": "TITLE_BG", "position": [0, 285, 0],
             "components": [sprite(LOCK_ATLAS, "FRAME", 1040, 150, [0.1, 0.17, 0.33, 1], 1, True)]},
            {"name": "TITLE", "position": [0, 285, 0], "components": [label(64, 2, WHITE, 960, 110)]},
            {"name": "TEXT", "position": [0, 85, 0], "components": [label(42, 2, INK, 920, 230)]},
            translate,
            {"name": "BTN_OK", "position": [0, -265, 0],
             "components": [sprite(LOCK_ATLAS, "FRAME", 320, 110, GREEN, 2, True),
                            {"type": "Button", "hoverColor": [0.3, 0.72, 0.36], "pressedColor": [0.18, 0.45, 0.22],
                             "onClick": on_click(page_name, "OnOK")}],
             "children": [{"name": "LABEL", "components": [label(56, 3, WHITE, 280, 90)]}]},
        ],
    }
    anim = {
        "name": "ANIM",
        "components": [{"type": "Panel", "depth": 40},
                       {"type": "Animation", "clips": ["clips/panel/panel_open", "clips/panel/panel_close"],
                        "playAutomatically": False}],
        "children": [
            {"name": "DIM", "active": False,
             "components": [sprite(LOCK_ATLAS, "FRAME", 8000, 4000, [0.02, 0.04, 0.1, 0.55], -10, True,
                                   blocksInput=True)]},
            frame,
        ],
    }
    texts = {"ANIM/FRAME/TITLE": "disclaimer_title", "ANIM/FRAME/TEXT": "disclaimer_text",
             "ANIM/FRAME/TRANSLATE/LABEL": "settings_translate", "ANIM/FRAME/BTN_OK/LABEL": "disclaimer_ok"}
    page = {"type": page_name, "toggleMirovane": "ANIM/FRAME/TRANSLATE/BOX", "anim": "ANIM",
            "textLabels": list(texts), "textKeys": list(texts.values())}
    return {"name": page_name, "components": [page], "children": [anim]}


def mini_question():
    def answer(number):
        return {"name": f"Answer{number}", "position": [0, 135 - 90 * number, 0],
                "children": [{"name": "Button", "active": False,
                              "components": [sprite(LOCK_ATLAS, "FRAME", 380, 76, [0.96, 0.97, 1, 0.97], 1, True),
                                             {"type": "Button"}],
                              "children": [{"name": "Label", "components": [label(32, 2, INK, 350, 64)]}]}]}

    qna = {"name": "PIVOT_QNA", "components": [{"type": "Panel", "depth": 26, "alpha": 0.01}],
           "children": [answer(n) for n in range(1, 5)]}
    pivot = {"name": "PIVOT", "components": [{"type": "Widget", "width": 400, "height": 380},
                                             {"type": "Animation", "clips": [CLIPS + "popup"], "playAutomatically": False}],
             "children": [qna]}
    return {"name": "Page_MiniQuestion", "components": [{"type": "Page_MiniQuestion"}], "children": [pivot]}


def placeholder_picture():
    """A blank postcard: sky over sand, until the first question's picture comes."""
    width, height = 64, 48
    rows = []
    for y in range(height):
        row = bytearray([0])
        sky = y < height * 0.6
        for _ in range(width):
            row += bytes([135, 185, 230, 255]) if sky else bytes([226, 200, 150, 255])
        rows.append(bytes(row))
    (CONTENT / "ui" / "PostcardBlank.png").write_bytes(png(width, height, b"".join(rows)))


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    settings = next(o for o in scene["objects"] if o["name"] == "GameSettings")
    values = next(c for c in settings["components"] if c["type"] == "GameSettings")
    if len(values.get("prizeDailyChallenge", [])) != 4:
        values["prizeDailyChallenge"] = [
            {"type": "GOLDCOINS", "count": 10, "amount_per_count": 50},
            {"type": "TOKENS", "count": 3, "amount_per_count": 1},
            {"type": "GOLDCOINS", "count": 5, "amount_per_count": 25},
            {"type": "GEMS", "count": 1, "amount_per_count": 1},
        ]
    values.update(SERVER_SETTINGS)
    put_menu_page(scene, postcard(), "Page_TravelOverview", None)
    put_menu_page(scene, disclaimer(), "Page_Profile", STATE_LANGUAGE_DISCLAIMER)
    put_menu_page(scene, mini_question(), "Page_Question", None)
    if not any(o["name"] == "Mirovane" for o in scene["objects"]):
        at = next(i for i, o in enumerate(scene["objects"]) if o["name"] == "QuestionController") + 1
        scene["objects"].insert(at, {"name": "Mirovane", "components": [{"type": "Mirovane"}]})
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    write_clips(CONTENT / "clips" / "bonus", clips())
    placeholder_picture()
    write_texts(CONTENT, TEXTS)
    write_scene()


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_quiz_bonuses: " + str(failure))
