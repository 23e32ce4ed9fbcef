#!/usr/bin/env python3
"""Writes the trunk: its tree "Page_Inventory" under the pages of content/scenes/Main.json (placed after
the logbook, listed at the menu state Inventory), its clips under content/clips/trunk/, the two looks of
its models under content/materials/trunk/ and the texts it shows in content/data/translation.csv: the
category captions and the names of the items, hats and souvenirs in every language.

The page is the row of four category buttons with their counts and the exit button over one tab at a
time. The tabs stand in the interface's own units; their models are on the layer "UI3D", which only the
page's orthographic camera draws, after the interface, into a strip in the middle of the screen. Each
tab carries its line node and its hidden slot template: a stand with the turntable and the name below.
Run after make_items.py and make_souvenirs.py, whose names it lists. Running it again writes the same
files.
"""
import csv
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_kit import Fail, csv_text, key, write_clips, write_menu_page  # noqa: E402

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
PAGE = "Page_Inventory"
TARGET = "/Menu/PAGES/" + PAGE
LINES = TARGET + "/ANIM/LINES/"
CLIPS = "clips/trunk/"
# Menu::State number of the trunk's screen.
STATE_INVENTORY = 19
ATLAS = "ui/FrontPages"
LAYER = "UI3D"
INK = [0.1, 0.12, 0.2, 1]
# Tab object, component, caption key, button name, slot class, and the stand's scale, which fits the
# tab's models (hung at the trunk's fixed scale) to a slot about 600 units tall.
TABS = [
    ("SOUVENIRS", "SubPage_Souvenirs", "trunk_souvenirs", "BTN_WONDERS", "SouvenirSlot", 5),
    ("ITEMS", "SubPage_Items", "trunk_items", "BTN_ITEMS", "ItemSlot", 5),
    ("CHARACTERS", "SubPage_Characters", "trunk_characters", "BTN_CHARACTERS", "CharacterSlot", 4.5),
    ("HATS", "SubPage_Hats", "trunk_hats", "BTN_HATS", "ItemSlot", 2.5),
]
BUTTON_COLOURS = [[0.85, 0.45, 0.2], [0.25, 0.55, 0.8], [0.35, 0.65, 0.3], [0.7, 0.35, 0.65]]
TEXTS = [
    ("trunk_souvenirs", "Souvenirs", "Souvenirs"),
    ("trunk_items", "Items", "Gegenstände"),
    ("trunk_characters", "Characters", "Figuren"),
    ("trunk_hats", "Hats", "Hüte"),
    ("trunk_equip", "Put it on", "Aufsetzen"),
]
# The names the trunk's slots show: every item and hat of data/items, every souvenir of data/souvenirs.
NAMES = {
    "Compass": "Kompass", "Sextant": "Sextant", "Spyglass": "Fernrohr", "Pocket Watch": "Taschenuhr",
    "Lantern": "Laterne", "Map Scroll": "Kartenrolle", "Ship Bell": "Schiffsglocke", "Anchor": "Anker",
    "Kettle": "Wasserkessel", "Fishing Rod": "Angelrute", "Telescope": "Teleskop", "Kite": "Drachen",
    "Straw Hat": "Strohhut", "Top Hat": "Zylinder", "Bowler Hat": "Melone", "Beret": "Baskenmütze",
    "Sailor Cap": "Matrosenmütze",
    "Eiffel Tower": "Eiffelturm", "Statue of Liberty": "Freiheitsstatue", "Big Ben": "Big Ben",
    "Colosseum": "Kolosseum", "Sydney Opera House": "Sydney Opera House", "Great Pyramid of Giza": "Cheops-Pyramide",
    "Christ the Redeemer": "Cristo Redentor", "Golden Gate Bridge": "Golden Gate Bridge",
    "Brandenburg Gate": "Brandenburger Tor", "Sagrada Familia": "Sagrada Família", "Burj Khalifa": "Burj Khalifa",
    "Tokyo Tower": "Tokyo Tower", "Forbidden City": "Verbotene Stadt", "Petronas Towers": "Petronas Towers",
    "CN Tower": "CN Tower", "Space Needle": "Space Needle", "St. Vitus Cathedral": "Veitsdom",
    "Moscow Kremlin": "Moskauer Kreml", "Parthenon": "Parthenon", "Atomium": "Atomium",
    "Little Mermaid": "Kleine Meerjungfrau", "Hagia Sophia": "Hagia Sophia", "Gateway of India": "Gateway of India",
    "Marina Bay Sands": "Marina Bay Sands", "Table Mountain": "Tafelberg", "Uluru": "Uluru",
    "Machu Picchu": "Machu Picchu", "Kinkaku-ji": "Kinkaku-ji", "Washington Monument": "Washington Monument",
    "Taipei 101": "Taipei 101", "Cologne Cathedral": "Kölner Dom", "Hallgrimskirkja": "Hallgrímskirkja",
}
# The sky's pickups and the arrow never reach the trunk.
NOT_IN_TRUNK = {"Gem", "Star", "ARROW_CITY"}


def sprite(width, height, colour, depth, name="FRAME", blocks=False):
    component = {"type": "Sprite", "atlas": ATLAS, "sprite": name, "width": width, "height": height,
                 "color": colour, "depth": depth, "spriteType": "Sliced" if name == "FRAME" else "Simple"}
    if blocks:
        component["blocksInput"] = True
    return component


def label(size, colour, width, height, depth=4):
    return {"type": "Label", "text": "", "fontSize": size, "color": colour, "depth": depth, "alignment": "Center",
            "verticalAlignment": "Middle", "overflow": "Shrink", "width": width, "height": height}


def button(colour, target, message, width, height):
    shade = [round(c * 0.75, 3) for c in colour]
    light = [round(min(1, c * 1.15), 3) for c in colour]
    return [sprite(width, height, colour + [1], 2, blocks=True),
            {"type": "Button", "normalColor": colour, "hoverColor": light, "pressedColor": shade,
             "onClick": [{"target": target, "message": message}]}]


def category(index):
    obj, _, caption, name, _, _ = TABS[index]
    return {"name": name, "position": [-600 + 400 * index, 0, 0], "components": [
        *button(BUTTON_COLOURS[index], TARGET, "OnChangeCategory", 360, 150),
        {"type": "Animation", "clips": [CLIPS + c for c in ("btn_off", "btn_popup", "btn_close")],
         "playAutomatically": False}],
        "children": [
            {"name": "LABEL", "position": [0, 28, 0], "components": [label(40, [1, 1, 1, 1], 330, 60)]},
            {"name": "COUNT", "position": [0, -34, 0], "components": [label(46, [1, 1, 0.85, 1], 330, 60)]}]}


def slot(tab_index):
    obj, _, _, _, kind, fit = TABS[tab_index]
    path = LINES + obj + "/SLOT"
    fields = {"type": kind, "pivotDiorama": "STAND/FIT/DIORAMA", "labelName": "LABEL"}
    components = [fields]
    # "STAND" is what the pop-up clip pulses; "FIT", the turntable's parent, is what the tab raises.
    children = [{"name": "STAND", "children": [{"name": "FIT", "scale": [fit, fit, fit], "children": [{"name": "DIORAMA"}]}]},
                {"name": "LABEL", "position": [0, -330, 0], "components": [label(52, [1, 1, 1, 1], 460, 80)]}]
    if kind == "SouvenirSlot":
        fields["pivotClaimButton"] = "BTN_CLAIM"
        fields["animSlot"] = "."
        fields["animPopup"] = CLIPS + "souvenir_popup"
        components.append({"type": "Animation", "clips": [CLIPS + "slot_acquire_piece"], "playAutomatically": False})
        # Claiming stays with the cut-scenes for now: the button is there, hidden.
        children.append({"name": "BTN_CLAIM", "active": False, "position": [0, -530, 0],
                         "components": button([0.25, 0.62, 0.3], path, "OnClaim", 300, 90)})
    return {"name": "SLOT", "active": False, "components": components, "children": children}


def tab(index):
    obj, component, _, _, _, _ = TABS[index]
    fields = {"type": component, "slotTemplate": "SLOT"}
    children = [{"name": "PIVOT_LINE"}, slot(index)]
    if component == "SubPage_Souvenirs":
        fields["matItemOn"] = "materials/trunk/ItemOn"
    if component == "SubPage_Hats":
        fields["btnEquip"] = "BTN_EQUIP"
        children.append({"name": "BTN_EQUIP", "active": False, "position": [0, -450, 0],
                         "components": button([0.25, 0.62, 0.3], LINES + obj, "OnEquip", 360, 100),
                         "children": [{"name": "LABEL", "components": [label(44, [1, 1, 1, 1], 330, 80)]}]})
    return {"name": obj, "active": index == 0, "components": [fields], "children": children}


def page():
    tops = [category(i) for i in range(len(TABS))]
    exit_button = {"name": "BTN_EXIT", "position": [930, 0, 0],
                   "components": button([0.75, 0.25, 0.25], TARGET, "OnExit", 130, 130),
                   "children": [{"name": "CROSS", "components": [
                       {"type": "Label", "text": "X", "fontSize": 70, "color": [1, 1, 1, 1], "depth": 4,
                        "alignment": "Center", "verticalAlignment": "Middle", "width": 120, "height": 120}]}]}
    lines = {"name": "LINES", "position": [0, -250, 0], "components": [
        {"type": "Animation", "clips": [CLIPS + c["name"] for c in line_clips()], "playAutomatically": False}],
        "children": [tab(i) for i in range(len(TABS))]}
    anim = {"name": "ANIM", "components": [{"type": "Panel", "depth": 25}], "children": [
        {"name": "DIM", "components": [sprite(8000, 4000, [0.2, 0.3, 0.5, 0.92], -10, blocks=True)]},
        # The row whole in a narrow window too.
        {"name": "TOP", "position": [0, 560, 0], "components": [{"type": "FitWidth", "width": 2000, "margin": 20}],
         "children": tops + [exit_button]},
        lines]}
    camera = {"name": "CAM3D", "active": False, "position": [0, 0, -1000], "components": [
        {"type": "Camera", "orthographic": True, "orthographicSize": 768, "near": 1, "far": 2000,
         "depth": 60, "clearFlags": "Depth", "cullingMask": [LAYER]}]}
    fields = {"type": PAGE, "matItemOn": "materials/trunk/ItemOn", "matItemOff": "materials/trunk/ItemOff",
              "pivotCharacterPage": "ANIM/LINES/CHARACTERS", "pivotItemPage": "ANIM/LINES/ITEMS",
              "pivotHatPage": "ANIM/LINES/HATS", "cam3DUI": "CAM3D", "cameraViewportUiPixelWidth": 1200,
              "btnCategories": ["ANIM/TOP/" + t[3] for t in TABS],
              "labelCategoriesAmount": ["ANIM/TOP/" + t[3] + "/COUNT" for t in TABS],
              "animLines": "ANIM/LINES",
              "subPageSouvenirs": "ANIM/LINES/SOUVENIRS", "subPageItems": "ANIM/LINES/ITEMS",
              "subPageCharacters": "ANIM/LINES/CHARACTERS", "subPageHats": "ANIM/LINES/HATS",
              "textLabels": ["ANIM/TOP/" + t[3] + "/LABEL" for t in TABS] + ["ANIM/LINES/HATS/BTN_EQUIP/LABEL"],
              "textKeys": [t[2] for t in TABS] + ["trunk_equip"]}
    return {"name": PAGE, "components": [fields], "children": [anim, camera]}


def clip(name, length, *tracks):
    return {"name": name, "length": length, "wrap": "once", "tracks": list(tracks)}


def track(prop, *keys, path=""):
    return {"path": path, "property": prop, "keys": list(keys)}


def line_clips():
    return [
        clip("inventory_off", 0.05, track("scale", key(0, [0, 0, 0], "step"))),
        clip("inventory_show", 0.5, track("scale", key(0, [0.3, 0.3, 0.3], "easeOutBack"), key(0.5, [1, 1, 1]))),
        clip("inventory_hide", 0.4, track("scale", key(0, [1, 1, 1], "easeInBack"), key(0.4, [0, 0, 0]))),
        clip("inventory_cards_hide", 0.2, track("scale", key(0, [1, 1, 1], "easeInQuad"), key(0.2, [0, 0, 0]))),
        clip("inventory_cards_show", 0.3, track("scale", key(0, [0, 0, 0], "easeOutBack"), key(0.3, [1, 1, 1]))),
    ]


def other_clips():
    return [
        clip("btn_off", 0.05, track("scale", key(0, [0, 0, 1], "step"))),
        clip("btn_popup", 0.3, track("scale", key(0, [0, 0, 1], "easeOutBack"), key(0.3, [1, 1, 1]))),
        clip("btn_close", 0.2, track("scale", key(0, [1, 1, 1], "easeInQuad"), key(0.2, [0, 0, 1]))),
        clip("slot_acquire_piece", 0.4, track("scale", key(0, [1, 1, 1], "easeOutQuad"), key(0.15, [1.15, 1.15, 1.15], "easeInOutQuad"),
                                              key(0.4, [1, 1, 1]), path="STAND")),
        clip("souvenir_popup", 0.45, track("scale", key(0, [0, 0, 0], "easeOutBack"), key(0.45, [1, 1, 1]))),
    ]


def write_materials():
    folder = CONTENT / "materials" / "trunk"
    folder.mkdir(parents=True, exist_ok=True)
    looks = {"ItemOn": [1, 1, 1, 1], "ItemOff": [0.55, 0.55, 0.7, 1]}
    for name, colour in looks.items():
        document = {"name": name, "shader": "Vertex Color Only", "colors": {"_Color": colour}}
        (folder / (name + ".json")).write_text(json.dumps(document, indent=1) + "\n")


def listed_names():
    with open(CONTENT / "data" / "items.csv", encoding="utf-8", newline="") as source:
        items = [row[0] for row in list(csv.reader(source))[1:] if row and row[0] not in NOT_IN_TRUNK]
    with open(CONTENT / "data" / "souvenirs.csv", encoding="utf-8-sig", newline="") as source:
        souvenirs = [row[0] for row in list(csv.reader(source))[1:] if row]
    missing = [n for n in items + souvenirs if n not in NAMES]
    if missing:
        raise Fail("no German name for " + ", ".join(missing))
    return items + souvenirs


def write_texts():
    """Our rows replace their old versions in place, new ones go at the end; other rows are kept."""
    path = CONTENT / "data" / "translation.csv"
    with open(path, encoding="utf-8", newline="") as source:
        table = list(csv.reader(source))
    header = table[0]
    if header[:3] != ["key", "en", "de"] or len(header) != 3:
        raise Fail("translation.csv: expected the columns key, en, de")
    rows = TEXTS + [(n, n, NAMES[n]) for n in listed_names()]
    ours = {k: [k, en, de] for k, en, de in rows}
    out = [header] + [ours.pop(row[0]) if row and row[0] in ours else row for row in table[1:]]
    out += [ours[k] for k, _, _ in rows if k in ours]
    path.write_text(csv_text(out), encoding="utf-8")


def main():
    write_clips(CONTENT / "clips" / "trunk", line_clips() + other_clips())
    write_materials()
    write_texts()
    write_menu_page(CONTENT, page(), "Page_Statistics", STATE_INVENTORY)


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_trunk_page: " + str(failure))
