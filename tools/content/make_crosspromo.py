#!/usr/bin/env python3
"""The cross-promotion library's object in content/scenes/Main.json, its screens and its feed address.

- TolvoCrossPromo: the library's one component, after the settings it reads the address from: the game's id
  in the publisher's feed "globetrail", no informational log, not in the publisher's test mode. Its object
  is an overlay interface root (drawn over the game's pages, taking taps first) holding the four screens,
  each a canvas of 2048 x 1536 units fitted to the screen's height, with a "SafeArea" child:
  - Drawer: a window per screen edge, each with three video slots and a more-games button;
  - MoreGames: the full-screen list with its row template and its no-connection panel;
  - Single: one floating game with its video;
  - Interstitial: the global promotion's picture, icon, name, download and close buttons.
- content/crosspromo/: the screens' templates, the video slots' material ("UI/VideoBlend" with "_Preview"
  and "_Blend"), and our own pictures "txp_default_banner", "txp_default_icon" and the panels' white.
- GameSettings.urlCrossPromoFeed: empty. The repository names no publisher's server, so the shipped game
  keeps the library off; tests give a local server's address.

Running it again writes the same files. Run tools/content/make_video_ad.py after it, so the video page
stays the last page.
"""
import json
import math
import pathlib

from content_kit import png

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
FOLDER = CONTENT / "crosspromo"

REFERENCE = [2048, 1536]
PANEL = "crosspromo/txp_panel"
VIDEO_MATERIAL = "crosspromo/txp_video"
FULL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]}

# Window size across its edge, and the slots' size (16:9, as the clips).
WINDOW_DEPTH = 560
SLOT = [480, 270]
SLOT_GAP = 24
MORE = [480, 110]

LIBRARY = {"name": "TolvoCrossPromo", "components": [
    {"type": "UiRoot", "overlay": True},
    {"type": "TolvoCrossPromo", "gameId": "globetrail", "showLog": False, "testCrossPromo": False,
     "mainScreen": "Drawer", "moreGamesScreen": "MoreGames", "singleScreen": "Single",
     "fullscreenPromo": "Interstitial"}],
    "children": [
        {"name": "Drawer", "template": "crosspromo/Drawer"},
        {"name": "MoreGames", "template": "crosspromo/MoreGames"},
        {"name": "Single", "template": "crosspromo/Single"},
        {"name": "Interstitial", "template": "crosspromo/Interstitial"}]}


def rect(anchor_min, anchor_max, offset_min, offset_max, pivot=(0.5, 0.5)):
    return {"type": "CanvasRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "offsetMin": list(offset_min), "offsetMax": list(offset_max)}


def centred(size, at=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    """A rectangle of size whose pivot sits at at from the anchor point."""
    lo = [at[i] - size[i] * pivot[i] for i in range(2)]
    hi = [at[i] + size[i] * (1 - pivot[i]) for i in range(2)]
    return rect(anchor, anchor, lo, hi, pivot)


def stretch():
    return dict(FULL, type="CanvasRect", pivot=[0.5, 0.5])


def painted(colour_type, blocks=False):
    """A white picture painted in a colour of the scheme."""
    return [{"type": "CanvasImage", "texture": PANEL, "blocksInput": blocks},
            {"type": "TolvoCrossPromo_GetColor", "colorType": colour_type, "image": "."}]


def text(name, words, size, layout, colour_type="text"):
    return {"name": name, "components": [
        {"type": "Label", "text": words, "fontSize": size, "overflow": "Shrink",
         "alignment": "Center", "verticalAlignment": "Middle"},
        layout,
        {"type": "TolvoCrossPromo_GetColor", "colorType": colour_type, "label": "."}]}


def text_button(name, words, layout, size=56, hit_zone=None):
    components = painted("secondary") + [{"type": "Button"}, layout]
    if hit_zone:
        components.append({"type": "ButtonHitZone", "width": hit_zone[0], "height": hit_zone[1]})
    return {"name": name, "components": components,
            "children": [text("Label", words, size, stretch(), "logo")]}


def video_slot(name, layout):
    return {"name": name, "components": [
        {"type": "CanvasImage", "material": VIDEO_MATERIAL},
        {"type": "VideoPlayer", "isLooping": True},
        {"type": "Button"},
        layout]}


def canvas(name, components, children):
    return {"name": name, "components": [
        {"type": "Widget"},
        {"type": "Canvas", "referenceResolution": REFERENCE, "match": 1},
        {"type": "CanvasHelper"}] + components,
        "children": [{"name": "SafeArea", "components": [{"type": "Widget"}, stretch()], "children": children}]}


# The drawer's windows: where each sits and how its slots run.
EDGES = {
    "landscapeLeft": ("Left", (0, 0), (0, 1), (0, 0.5), [0, 0], [WINDOW_DEPTH, 0], True),
    "landscapeRight": ("Right", (1, 0), (1, 1), (1, 0.5), [-WINDOW_DEPTH, 0], [0, 0], True),
    "portraitTop": ("Top", (0, 1), (1, 1), (0.5, 1), [0, -WINDOW_DEPTH + 180], [0, 0], False),
    "portraitBottom": ("Bottom", (0, 0), (1, 0), (0.5, 0), [0, 0], [0, WINDOW_DEPTH - 180], False),
}


def drawer_window(position):
    name, anchor_min, anchor_max, pivot, offset_min, offset_max, vertical = EDGES[position]
    slots = []
    for k in range(3):
        if vertical:
            at = (0, 300 - k * (SLOT[1] + SLOT_GAP) + 90)
        else:
            at = ((k - 1.5) * (SLOT[0] + SLOT_GAP) + 0, 20)
        slots.append(video_slot("Slot%d" % k, centred(SLOT, at)))
    more_at = (0, -540) if vertical else (2 * (SLOT[0] + SLOT_GAP) - SLOT[0] / 2 + 40, 20)
    more = text_button("More", "More games", centred(MORE, more_at), hit_zone=[MORE[0] + 40, MORE[1] + 40])
    games = {"name": "Games", "components": [
        {"type": "Widget"}, stretch(),
        {"type": "TolvoCrossPromo_Main_Games", "slots": ["Slot0", "Slot1", "Slot2"], "moreButton": "More"}],
        "children": slots + [more]}
    window = {"name": name, "active": position == "landscapeLeft",
              "components": painted("primary", blocks=True) +
              [rect(anchor_min, anchor_max, offset_min, offset_max, pivot)],
              "children": [games]}
    return window


def drawer():
    windows = [drawer_window(position) for position in EDGES]
    paths = ["SafeArea/" + EDGES[position][0] for position in EDGES]
    main = {"type": "TolvoCrossPromo_Main", "position": "landscapeLeft", "transitionCurve": "easeOutCubic",
            "safeZoneRect": "SafeArea", "windowPositions": list(EDGES), "windowRoots": paths, "windowRects": paths}
    return canvas("Drawer", [main], windows)


def more_games():
    row = {"name": "Row", "components": [
        {"type": "Widget"}, centred([1240, 200], (0, -20), anchor=(0.5, 1), pivot=(0.5, 1)),
        {"type": "TolvoCrossPromo_MoreGames_Template", "button": ".", "banner": "Banner", "icon": "Icon",
         "label": "Name"},
        {"type": "Button"}],
        "children": [
            {"name": "Frame", "components": painted("secondary") + [stretch()]},
            {"name": "Banner", "components": [{"type": "CanvasImage"},
                                               centred([400, 180], (20, 0), anchor=(0, 0.5), pivot=(0, 0.5))]},
            {"name": "Icon", "components": [{"type": "CanvasImage"},
                                             centred([160, 160], (440, 0), anchor=(0, 0.5), pivot=(0, 0.5))]},
            text("Name", "", 64, rect((0, 0), (1, 1), (640, 20), (-20, -20)), "logo")]}
    games = {"name": "Games", "components": [{"type": "Widget"}, rect((0, 0), (1, 1), (40, 40), (-40, -180))],
             "children": [row]}
    offline = {"name": "NoInternet", "components": [{"type": "Widget"}, rect((0, 0), (1, 1), (40, 40), (-40, -180))],
               "children": [text("Message", "No connection to the games' page.\nPlease try again later.", 72,
                                 stretch(), "logo")]}
    frame = {"name": "Frame", "components": painted("primary", blocks=True) + [centred([1400, 1300])],
             "children": [
                 text("Title", "More games", 96, centred([1000, 130], (0, -20), anchor=(0.5, 1), pivot=(0.5, 1)),
                      "logo"),
                 text_button("Close", "X", centred([110, 110], (-20, -20), anchor=(1, 1), pivot=(1, 1)), 72,
                             hit_zone=[200, 200]),
                 games, offline]}
    backdrop = {"name": "Backdrop", "components": [
        {"type": "CanvasImage", "texture": PANEL, "color": [0.05, 0.07, 0.1, 0.7], "blocksInput": True},
        stretch()]}
    component = {"type": "TolvoCrossPromo_MoreGames", "canvasGroup": ".", "template": "SafeArea/Frame/Games/Row",
                 "noInternetRoot": "SafeArea/Frame/NoInternet", "gamesRoot": "SafeArea/Frame/Games",
                 "closeButton": "SafeArea/Frame/Close"}
    screen = canvas("MoreGames", [{"type": "Panel", "alpha": 0}, component], [frame])
    screen["children"].insert(0, backdrop)
    return screen


def single():
    root = {"name": "Root", "components": painted("primary") + [centred([560, 360])],
            "children": [video_slot("Slot", centred(SLOT))]}
    return canvas("Single", [{"type": "TolvoCrossPromo_Single", "rootRect": "SafeArea/Root",
                              "slot": "SafeArea/Root/Slot"}], [root])


def interstitial():
    frame = {"name": "Frame", "components": painted("primary", blocks=True) + [centred([1500, 1250])],
             "children": [
                 {"name": "Image", "components": [{"type": "CanvasImage"},
                                                  centred([1380, 776], (0, -60), anchor=(0.5, 1), pivot=(0.5, 1))]},
                 {"name": "Icon", "components": [{"type": "CanvasImage"},
                                                 centred([220, 220], (60, 60), anchor=(0, 0), pivot=(0, 0))]},
                 text("Name", "", 80, rect((0, 0), (1, 0), (320, 210), (-60, 330)), "logo"),
                 text_button("Download", "Play now", centred([520, 130], (-60, 60), anchor=(1, 0), pivot=(1, 0)),
                             64),
                 text_button("Close", "X", centred([110, 110], (-20, -20), anchor=(1, 1), pivot=(1, 1)), 72,
                             hit_zone=[200, 200])]}
    backdrop = {"name": "Backdrop", "components": [
        {"type": "CanvasImage", "texture": PANEL, "color": [0.05, 0.07, 0.1, 0.8], "blocksInput": True},
        stretch()]}
    component = {"type": "TolvoCrossPromo_FullScreenPromo", "canvasGroup": ".", "gameImage": "SafeArea/Frame/Image",
                 "gameIcon": "SafeArea/Frame/Icon", "nameLabel": "SafeArea/Frame/Name",
                 "downloadButton": "SafeArea/Frame/Download", "closeButton": "SafeArea/Frame/Close"}
    screen = canvas("Interstitial", [{"type": "Panel", "alpha": 0}, component], [frame])
    screen["children"].insert(0, backdrop)
    return screen


def picture(width, height, colour_at):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(colour_at(x, y))
    return png(width, height, bytes(rows))


def default_banner(x, y):
    """A sky-blue band with a pale globe: the stand-in until a game's banner has come."""
    u, v = x / 511, y / 255
    r = math.hypot(x - 256, y - 128)
    if r < 92:
        shade = 1 - r / 184
        return bytes([int(200 * shade + 40), int(235 * shade + 20), 255, 255])
    return bytes([int(60 + 60 * u), int(120 + 60 * v), int(190 + 40 * u), 255])


def default_icon(x, y):
    r = math.hypot(x - 63.5, y - 63.5)
    if r > 62:
        return bytes([0, 0, 0, 0])
    inner = r < 40
    return bytes([255, 255, 255, 255]) if inner else bytes([70, 140, 210, 255])


def write_files():
    FOLDER.mkdir(exist_ok=True)
    for name, tree in (("Drawer", drawer()), ("MoreGames", more_games()), ("Single", single()),
                       ("Interstitial", interstitial())):
        (FOLDER / (name + ".json")).write_text(json.dumps({"object": tree}, indent=2) + "\n")
    material = {"name": "txp_video", "shader": "UI/VideoBlend", "renderQueue": 3000,
                "colors": {"_Color": [1, 1, 1, 1]}, "floats": {"_Blend": 0}}
    (FOLDER / "txp_video.json").write_text(json.dumps(material, indent=2) + "\n")
    (FOLDER / "txp_panel.png").write_bytes(picture(4, 4, lambda x, y: bytes([255, 255, 255, 255])))
    (FOLDER / "txp_default_banner.png").write_bytes(picture(512, 256, default_banner))
    (FOLDER / "txp_default_icon.png").write_bytes(picture(128, 128, default_icon))


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    settings = next(o for o in scene["objects"] if o["name"] == "GameSettings")
    values = next(c for c in settings["components"] if c["type"] == "GameSettings")
    values["urlCrossPromoFeed"] = ""
    names = [o["name"] for o in scene["objects"]]
    if "TolvoCrossPromo" in names:
        scene["objects"][names.index("TolvoCrossPromo")] = LIBRARY
    else:
        scene["objects"].insert(names.index("GameSettings") + 1, LIBRARY)
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    write_files()
    write_scene()


if __name__ == "__main__":
    main()
