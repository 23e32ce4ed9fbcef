#!/usr/bin/env python3
"""Writes the achievement list and the star award panel: their clips under content/clips/achievements/,
their trees "Page_AchievementList" (the page of its menu state) and "Page_Achievements" (bound to no
state) under the pages of content/scenes/Main.json, and the achievements' texts in
content/data/translation.csv (our rows replace their old versions, other rows are kept).

The list is a framed card with the title, a clipped scrolling list and the close button. Its first row
is the template the page copies once per table entry: the entry's text, a progress bar with its
percentage, the reward's picture and amount, the claim button and the stamp of a claimed entry.
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_kit import Fail, key, put_menu_page, write_clips, write_texts as kit_write_texts  # noqa: E402

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/achievements/"
LIST = "Page_AchievementList"
STARS = "Page_Achievements"
LIST_PATH = "/Menu/PAGES/" + LIST
# Menu::State number of the list's screen.
STATE_ACHIEVEMENT_LIST = 26
FRONT = "ui/FrontPages"
BAR_ATLAS = "ui/StatusBar"
INK = [0.1, 0.12, 0.2, 1]
TITLE_INK = [0.1, 0.17, 0.33, 1]
FIGURE_INK = [0.16, 0.42, 0.78, 1]
GREEN = [0.25, 0.62, 0.3]
GOLD = [1, 0.8, 0.15, 1]
WHITE = [1, 1, 1, 1]
VIEW_W, VIEW_H = 1400, 880
ROW_H = 130
ROW_STEP = 146
# The first row's height in the list: its top at the view's top.
Y0 = VIEW_H / 2 - ROW_H / 2 - 8
ROW = "ANIM/FRAME/LIST/CONTENT/ROW"

# The achievements' texts: each a format text with the target (or "all") as its one placeholder.
TEXTS = [
    ("visit_x_cities", "Visit {0} cities", "Besuche {0} Städte"),
    ("get_a_gold_star", "Get a gold star in a city", "Hol dir einen Goldstern in einer Stadt"),
    ("get_x_gold_stars", "Get gold stars in {0} cities", "Hol dir Goldsterne in {0} Städten"),
    ("complete_x_quests", "Complete {0} quests", "Schließe {0} Abenteuer ab"),
    ("visit_north_america", "Visit North America", "Besuche Nordamerika"),
    ("visit_south_america", "Visit South America", "Besuche Südamerika"),
    ("visit_europe", "Visit Europe", "Besuche Europa"),
    ("visit_north_pole", "Visit the North Pole", "Besuche den Nordpol"),
    ("visit_south_pole", "Visit the South Pole", "Besuche den Südpol"),
    ("visit_africa", "Visit Africa", "Besuche Afrika"),
    ("visit_asia", "Visit Asia", "Besuche Asien"),
    ("visit_australia", "Visit Australia", "Besuche Australien"),
    ("travel_earth_circumference", "Travel once around the Earth ({0} km)", "Reise einmal um die Erde ({0} km)"),
    ("travel_moon_distance", "Travel as far as the Moon ({0} km)", "Reise so weit wie bis zum Mond ({0} km)"),
    ("travel_x_km", "Travel {0} km", "Reise {0} km"),
    ("answer_x_questions", "Answer {0} questions", "Beantworte {0} Fragen"),
    ("rock_bottom", "Rock bottom: spend every last coin", "Ganz unten: Gib jede Münze aus"),
    ("coin_millionaire", "Own {0} coins", "Besitze {0} Münzen"),
    ("have_x_followers", "Have {0} companions follow you", "Lass dir von {0} Begleitern folgen"),
    ("collect_x_souvenirs", "Collect {0} souvenir pieces", "Sammle {0} Souvenirteile"),
    ("collect_x_hats", "Collect {0} hats", "Sammle {0} Hüte"),
    ("collect_x_wonders", "Complete {0} souvenirs", "Vervollständige {0} Souvenirs"),
    ("befriend_x_characters", "Make {0} friends", "Finde {0} Freunde"),
    ("get_x_correct_answers_in_a_row", "Answer {0} questions right in a row", "Beantworte {0} Fragen in Folge richtig"),
    ("pop_x_clouds", "Pop {0} clouds", "Lass {0} Wolken platzen"),
    ("oh_dear", "Oh dear! Finish a round with 15 wrong answers", "Oje! Beende eine Runde mit 15 falschen Antworten"),
    ("space_view", "Zoom out into space", "Zoome hinaus ins All"),
    ("top_of_the_world", "Stand on top of the world", "Steh ganz oben auf der Welt"),
    ("all", "all", "alle"),
    ("achievements_title", "Achievements", "Erfolge"),
    ("achievements_claim", "Claim", "Abholen"),
    ("achievements_close", "Close", "Schließen"),
    ("achievements_stars", "Well done!", "Gut gemacht!"),
]


def sprite(width, height, color, depth, name="FRAME", atlas=FRONT, kind="Sliced", **extra):
    component = {"type": "Sprite", "atlas": atlas, "sprite": name, "width": width, "height": height,
                 "color": color, "depth": depth}
    if kind:
        component["spriteType"] = kind
    component.update(extra)
    return component


def label(size, color, width, height, alignment="Left", depth=3, text=""):
    return {"type": "Label", "text": text, "fontSize": size, "color": color, "depth": depth, "alignment": alignment,
            "verticalAlignment": "Middle", "overflow": "Shrink", "width": width, "height": height}


def shade(color, factor):
    return [round(c * factor, 4) for c in color]


def button(name, position, width, height, color, target, message, caption_depth=5):
    return {"name": name, "position": position, "components": [
        sprite(width, height, color + [1], caption_depth - 1),
        {"type": "Button", "hoverColor": shade(color, 1.15), "pressedColor": shade(color, 0.75), "normalColor": color,
         "onClick": [{"target": target, "message": message}]}],
        "children": [{"name": "LABEL", "components": [label(38, WHITE, width - 30, height - 16, "Center",
                                                             caption_depth)]}]}


def row_template():
    bar_w = 560
    bar = {"name": "BAR", "position": [-640, -30, 0], "children": [
        {"name": "TRACK", "components": [sprite(bar_w, 26, [0.05, 0.08, 0.18, 0.25], 2, "BAR", BAR_ATLAS,
                                                pivot=[0, 0.5])]},
        {"name": "FILL", "components": [sprite(bar_w, 26, GOLD, 3, "BAR", BAR_ATLAS, "Filled", fillAmount=0,
                                               pivot=[0, 0.5]), {"type": "ProgressBar", "value": 0}]},
        {"name": "TXT_PERCENT", "position": [bar_w + 90, 0, 0], "components": [label(34, FIGURE_INK, 150, 44, "Center")]},
    ]}
    gift = {"name": "GIFT", "position": [300, 0, 0], "children": [
        {"name": "TXT_COUNT", "position": [110, 0, 0], "components": [label(40, INK, 140, 60)]},
    ]}
    check = {"name": "CHECK", "position": [540, 0, 0], "active": False, "components": [
        sprite(100, 100, GOLD, 6, "STAR", BAR_ATLAS, None)]}
    claim = button("BTN_CLAIM", [540, 0, 0], 210, 90, GREEN, LIST_PATH + "/" + ROW, "OnClaim")
    return {"name": "ROW", "position": [0, Y0, 0], "components": [
        sprite(VIEW_W - 40, ROW_H, [0.9, 0.93, 1, 1], 1),
        {"type": "AchievementEntry", "labelPercentage": "BAR/TXT_PERCENT", "progressBar": "BAR/FILL",
         "btnClaim": "BTN_CLAIM", "sprCheck": "CHECK", "pivotGiftSpot": "GIFT", "labelGiftCount": "GIFT/TXT_COUNT",
         "anim": "."},
        {"type": "Animation", "clips": [CLIPS + "claim_and_check"], "playAutomatically": False}],
        "children": [
            {"name": "TXT_NAME", "position": [-320, 28, 0], "components": [label(40, INK, 640, 60)]},
            bar, gift, claim, check]}


def list_page():
    # The list whole in a narrow window too; its clips scale the page above.
    card = {"name": "FRAME", "components": [sprite(1500, 1260, [0.96, 0.97, 1, 0.97], 0, blocksInput=True),
                                            {"type": "FitWidth", "width": 1500, "margin": 20}],
            "children": [
                {"name": "TITLE", "position": [0, 550, 0], "components": [label(70, TITLE_INK, 1000, 110, "Center")]},
                {"name": "LIST", "position": [0, 20, 0], "components": [
                    {"type": "Panel", "depth": 31, "clipping": True, "clipSize": [VIEW_W, VIEW_H]},
                    {"type": "Widget", "width": VIEW_W, "height": VIEW_H},
                    {"type": "ScrollView", "movement": "Vertical", "content": "CONTENT"}],
                 "children": [{"name": "CONTENT", "children": [row_template()]}]},
                button("BTN_EXIT", [0, -540, 0], 360, 90, GREEN, LIST_PATH, "OnExit"),
            ]}
    anim = {"name": "ANIM", "components": [
        {"type": "Panel", "depth": 30},
        {"type": "Animation", "clips": [CLIPS + c for c in ("panel_off", "panel_open", "panel_close")],
         "playAutomatically": False}],
        "children": [{"name": "DIM", "components": [sprite(8000, 4000, [0.02, 0.04, 0.1, 0.45], -10, blocksInput=True)]},
                     card]}
    frame = "ANIM/FRAME/"
    fields = {"type": LIST, "root": frame + "LIST/CONTENT", "anim": "ANIM", "scrollView": frame + "LIST",
              "y0": Y0, "dy": -ROW_STEP,
              "textLabels": [frame + "TITLE", frame + "BTN_EXIT/LABEL", frame + "LIST/CONTENT/ROW/BTN_CLAIM/LABEL"],
              "textKeys": ["achievements_title", "achievements_close", "achievements_claim"]}
    return {"name": LIST, "components": [fields], "children": [anim]}


def star_page():
    stars = [{"name": f"STAR{i + 1}", "position": [(i - 1) * 280, -20, 0], "active": False,
              "components": [sprite(220, 220, GOLD, 4, "STAR", BAR_ATLAS, None)]} for i in range(3)]
    pivot = {"name": "PIVOT", "components": [sprite(1100, 520, [0.96, 0.97, 1, 0.97], 0, blocksInput=True)],
             "children": [{"name": "TITLE", "position": [0, 190, 0], "components": [label(64, TITLE_INK, 900, 100,
                                                                                          "Center")]}]}
    return {"name": STARS, "active": False, "components": [
        {"type": "Panel", "depth": 32},
        {"type": STARS, "textLabels": ["PIVOT/TITLE"], "textKeys": ["achievements_stars"]}],
        "children": [pivot, {"name": "STARS", "children": stars}]}


def clip(name, length, *tracks):
    return {"name": name, "length": length, "wrap": "once", "tracks": list(tracks)}


def track(path, prop, *keys):
    return {"path": path, "property": prop, "keys": list(keys)}


CLIP_LIST = [
    clip("panel_off", 0.05, track("", "scale", key(0, [0, 0, 1], "step"))),
    clip("panel_open", 0.4, track("", "scale", key(0, [0.4, 0.4, 1], "easeOutBack"), key(0.4, [1, 1, 1])),
         track("", "alpha", key(0, 0), key(0.2, 1))),
    clip("panel_close", 0.3, track("", "scale", key(0, [1, 1, 1], "easeInBack"), key(0.3, [0.4, 0.4, 1])),
         track("", "alpha", key(0, 1), key(0.3, 0))),
    # The button sinks, the reward lifts off, and at 1.3 s the stamp lands with its sound.
    clip("claim_and_check", 1.6,
         track("BTN_CLAIM", "scale", key(0, [1, 1, 1], "easeOutQuad"), key(0.15, [1.15, 1.15, 1], "easeInBack"),
               key(0.45, [0, 0, 1])),
         track("BTN_CLAIM", "active", key(0, True), key(0.45, False)),
         track("GIFT", "scale", key(0, [1, 1, 1], "easeInQuad"), key(0.5, [1.4, 1.4, 1], "easeInQuad"),
               key(0.9, [0, 0, 1])),
         track("GIFT", "active", key(0, True), key(0.9, False)),
         track("CHECK", "active", key(0, False), key(1.15, True)),
         track("CHECK", "scale", key(0, [3, 3, 1]), key(1.15, [3, 3, 1], "easeInQuad"), key(1.3, [1, 1, 1], "easeOutBack"),
               key(1.6, [1, 1, 1]))),
]


def write_texts():
    kit_write_texts(CONTENT, TEXTS)


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    put_menu_page(scene, list_page(), "Page_Gift", STATE_ACHIEVEMENT_LIST)
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    pages = next(c for c in menu["children"] if c["name"] == "PAGES")["children"]
    names = [c["name"] for c in pages]
    if STARS in names:
        pages[names.index(STARS)] = star_page()
    else:
        pages.insert(names.index(LIST) + 1, star_page())
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    write_clips(CONTENT / "clips" / "achievements", CLIP_LIST)
    write_texts()
    write_scene()


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_achievement_list: " + str(failure))
