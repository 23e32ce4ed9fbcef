#!/usr/bin/env python3
"""Writes the video page "Page_VideoAd" as the last of the pages of content/scenes/Main.json (replaced
when there; no menu state shows it), the root object "AdController" with the ad gateway, and the two
screens the local ad services show in the window: templates/ads/PlaceholderAdvert.json and
templates/ads/OfferWall.json.

The video page lies over every other page: its blocker swallows taps while an ad runs, and its failure
panel carries the gateway's fixed English text and one OK button. The placeholder under it stays hidden.
The stand-ins' screens lie over the video page in their turn.
"""
import json
import pathlib

from content_kit import put_menu_page

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
PAGE = "Page_VideoAd"
GATEWAY = "AdController"
ATLAS = "ui/FrontPages"
PAGE_DEPTH = 90
ADVERT_DEPTH = 95
WHITE = [1, 1, 1, 1]
INK = [0.1, 0.12, 0.2, 1]
PAPER = [0.96, 0.97, 1, 0.97]
GREEN = [0.25, 0.62, 0.3, 1]
VIOLET = [0.55, 0.3, 0.8, 1]
DIM = [0.02, 0.04, 0.1, 0.45]
NIGHT = [0.05, 0.07, 0.14, 1]
# Made-up advertisers' offers: what each pays on the wall, in the wall's own currency.
OFFERS = [("Plant a tree in a garden game", 25), ("Reach level 5 in a puzzle game", 40),
          ("Answer a short survey", 10)]


def sprite(width, height, color, depth, blocks=False, name="FRAME"):
    s = {"type": "Sprite", "atlas": ATLAS, "sprite": name, "width": width, "height": height, "color": color,
         "depth": depth, "spriteType": "Sliced"}
    if blocks:
        s["blocksInput"] = True
    return s


def label(text, size, width, height, depth, color=INK):
    return {"type": "Label", "text": text, "fontSize": size, "color": color, "depth": depth, "alignment": "Center",
            "verticalAlignment": "Middle", "overflow": "Shrink", "width": width, "height": height}


def button(name, position, width, height, color, text, depth=2, target=None, message=None):
    """A coloured button with a white caption; without a target its component wires it up."""
    shade = [round(c * 0.75, 4) for c in color[:3]]
    light = [round(min(1, c * 1.15), 4) for c in color[:3]]
    click = {"type": "Button", "normalColor": color[:3], "hoverColor": light, "pressedColor": shade}
    if target:
        click["onClick"] = [{"target": target, "message": message}]
    return {"name": name, "position": position,
            "components": [sprite(width, height, color, depth), click],
            "children": [{"name": "LABEL", "components": [label(text, 40, width - 30, height - 16, depth + 1,
                                                                  WHITE)]}]}


def page():
    target = "/Menu/PAGES/" + PAGE
    return {
        "name": PAGE,
        "active": False,
        "components": [
            {"type": "Panel", "depth": PAGE_DEPTH},
            {"type": PAGE, "pivotAdFailure": "FAILURE", "labelAdFailureReason": "FAILURE/FRAME/TEXT",
             "pivotAdClickthroughBlocker": "BLOCKER", "pivotAdPlaceholder": "PLACEHOLDER",
             "adController": "/" + GATEWAY}],
        "children": [
            {"name": "BLOCKER", "active": False,
             "components": [{"type": "Widget", "width": 8000, "height": 4000, "depth": -10, "blocksInput": True}]},
            {"name": "FAILURE", "active": False,
             "children": [
                 {"name": "DIM", "components": [sprite(8000, 4000, DIM, -5, True)]},
                 {"name": "FRAME", "components": [sprite(760, 420, PAPER, 0, True)],
                  "children": [
                      {"name": "TEXT", "position": [0, 60, 0], "components": [label("", 52, 680, 170, 2)]},
                      button("BTN_OK", [0, -120, 0], 300, 100, GREEN, "OK", target=target, message="OnAcceptFailure")]}]},
            {"name": "PLACEHOLDER", "active": False,
             "components": [{"type": "Widget", "width": 8000, "height": 4000, "depth": -1}]},
        ],
    }


def gateway():
    return {"name": GATEWAY, "components": [{"type": GATEWAY}]}


def placeholder_advert():
    """A plain full-screen advert: a title, a countdown and a close button the stand-in wires up."""
    return {"object": {
        "name": "PlaceholderAdvert",
        "components": [{"type": "Panel", "depth": ADVERT_DEPTH},
                       {"type": "PlaceholderAdvert", "labelCountdown": "COUNTDOWN", "btnClose": "BTN_CLOSE"}],
        "children": [
            {"name": "BACK", "components": [sprite(8000, 4000, NIGHT, 0, True)]},
            {"name": "TITLE", "position": [0, 160, 0],
             "components": [label("Advert", 120, 1200, 180, 2, WHITE)]},
            {"name": "NOTE", "position": [0, 20, 0],
             "components": [label("A stand-in for a rewarded video", 48, 1200, 80, 2, [0.75, 0.8, 0.9, 1])]},
            {"name": "COUNTDOWN", "position": [0, -140, 0], "components": [label("5", 90, 400, 130, 2, WHITE)]},
            button("BTN_CLOSE", [0, -360, 0], 320, 100, VIOLET, "Close"),
        ]}}


def offer_wall():
    """The wall of three made-up offers; each row's button books its amount, the close button leaves."""
    rows = []
    for i, (text, amount) in enumerate(OFFERS):
        y = 230 - i * 190
        rows.append({"name": "OFFER_%d" % i, "position": [0, y, 0],
                     "components": [sprite(1100, 160, PAPER, 1, True)],
                     "children": [
                         {"name": "TEXT", "position": [-160, 0, 0],
                          "components": [dict(label(text, 44, 720, 120, 3), alignment="Left")]},
                         button("BTN_DO", [380, 0, 0], 280, 100, GREEN, "+%d" % amount, 3)]})
    return {"object": {
        "name": "OfferWall",
        "components": [{"type": "Panel", "depth": ADVERT_DEPTH},
                       {"type": "OfferWallPanel", "amounts": [a for _, a in OFFERS],
                        "offerButtons": ["OFFER_%d/BTN_DO" % i for i in range(len(OFFERS))],
                        "btnClose": "BTN_CLOSE"}],
        "children": [
            {"name": "BACK", "components": [sprite(8000, 4000, NIGHT, 0, True)]},
            {"name": "TITLE", "position": [0, 480, 0], "components": [label("Offers", 90, 1000, 130, 2, WHITE)]},
        ] + rows + [
            button("BTN_CLOSE", [0, -500, 0], 320, 100, VIOLET, "Close")]}}


def write(path, document):
    target = CONTENT / path
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(json.dumps(document, indent=2, ensure_ascii=False) + "\n")


def main():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    pages = next(c for c in menu["children"] if c["name"] == "PAGES")["children"]
    others = [p["name"] for p in pages if p["name"] != PAGE]
    put_menu_page(scene, page(), others[-1], None)
    # The page goes last whatever was added after it since, so it lies over every page.
    pages.append(pages.pop([p["name"] for p in pages].index(PAGE)))
    objects = scene["objects"]
    names = [o["name"] for o in objects]
    if GATEWAY in names:
        objects[names.index(GATEWAY)] = gateway()
    else:
        objects.append(gateway())
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")
    write("templates/ads/PlaceholderAdvert.json", placeholder_advert())
    write("templates/ads/OfferWall.json", offer_wall())


if __name__ == "__main__":
    main()
