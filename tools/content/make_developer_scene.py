#!/usr/bin/env python3
"""Writes the developer scene content/scenes/dev/Developer.json, which only developer runs load (after
"Main"): the auto-play bot with the pace it plays at, the soak run that drives it under --autoplay, the
cheat panel with its controls and the ad test panels.

It also writes the pictures the graph viewer loads: "texTravelIcon" and "texTagIcon" at the content
root, and the viewer's line "ui/graph_line".
"""
import csv
import json
import math
import pathlib

from content_kit import png

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"

# The bot earns coins up to a few fares before it travels, pauses a second between board decisions and
# gives one wrong answer per card, so the soak run sees both answer paths. It keeps its gems for the locked
# lines: nothing it does earns gems, and a round bought off in a city earns it nothing the coin video
# after it would not.
AUTOPLAY = {
    "type": "AutoPlay",
    "preferredMoney": 600,
    "pauseInCity": 1.0,
    "maxWrongGuesses": 1,
    "unlockCityAsLastResort": False,
}


# The cheat panel's buttons in the order the overlay draws them; the first ones close and resume.
PANEL_BUTTONS = [
    "Btn_Resume", "Btn_Restart", "Btn_SaveNow", "Btn_QuickSave", "Btn_QuickLoad",
    "Btn_CheatMoney", "Btn_Cheat1000000", "Btn_TakeAwayMoney", "Btn_CheatToken", "Btn_TakeAwayTokens",
    "Btn_CheatGem", "Btn_CheatStar", "Btn_CheatLevel", "Btn_LevelUp", "Btn_DailyGift",
    "Btn_SpawnStar", "Btn_AcquireAllItems", "Btn_TakeAwayAllItems", "Btn_Acquire3Pieces", "Btn_AcquireAllSouvenirs",
    "Btn_SpawnAllCharacters", "Btn_SpawnAllHats", "Btn_SpawnMissionOverride", "Btn_UnlockContinent",
    "Btn_UnlockAllContinents", "Btn_JumpToParis", "Btn_TurnSun180", "Btn_ToggleProps", "Btn_ToggleFPS",
    "Btn_SocialNetworkLogin", "Btn_SendNotification",
]
# Only from the title page, where no game is on.
NOT_PLAYING_BUTTONS = ["Btn_DeleteSavegame", "Btn_ResetAppState"]
PANEL_TOGGLES = ["Toggle_Autoplay", "Toggle_SpeedX5", "Toggle_MissionDebug", "Toggle_DisableUI", "Toggle_DisableCityNames"]
JUMP_LISTS = ["USA", "Europe", "CentralAmerica", "SouthAmerica", "Asia", "Rest"]
# The scene object names of the regions, in index order.
REGIONS = ["North Africa", "Antarctica", "Russia", "Australia", "Central America", "Europe", "Middle East", "USA",
           "Andes", "Arctic", "South East Asia", "South Africa", "Canada", "Amazonas", "Patagonia", "West Africa",
           "East Africa", "South Asia", "East Asia", "Madagascar", "Caribbean", "New Zealand", "Alaska", "Hawaii",
           "Galapagos"]


def widget(name, kind, **fields):
    return {"name": name, "components": [{"type": "DebugWidget", "kind": kind, **fields}]}


def city_names():
    with open(CONTENT / "data" / "cities.csv", newline="", encoding="utf-8") as sheet:
        return sorted(row["name"] for row in csv.DictReader(sheet) if row["name"])


def cheat_panel():
    """Page_Debug: Btn_Debug always, the menu under pivotMenu, the title page's extras under pivotNotPlaying."""
    jump_lists = [widget("popupJumpToQuest_" + name, "List") for name in JUMP_LISTS]
    menu = ([widget("Btn_Close", "Button", handler="CloseMenu")]
            + [widget(name, "Button") for name in PANEL_BUTTONS]
            + [widget(name, "Toggle") for name in PANEL_TOGGLES]
            + jump_lists
            + [widget("List_Cities", "List", options=city_names()),
               widget("List_Regions", "List", handler="OnDropDownContinent", options=REGIONS)])
    fields = {"type": "Page_Debug", "pivotMenu": "pivotMenu", "pivotNotPlaying": "pivotNotPlaying"}
    fields.update({"popupJumpToQuest_" + name: "pivotMenu/popupJumpToQuest_" + name for name in JUMP_LISTS})
    return {"name": "Page_Debug", "components": [fields], "children": [
        widget("Btn_Debug", "Button"),
        # The frame rate, shown by Btn_ToggleFPS.
        {"name": "info", "active": False},
        {"name": "pivotMenu", "active": False, "children": menu},
        {"name": "pivotNotPlaying", "active": False,
         "children": [widget(name, "Button") for name in NOT_PLAYING_BUTTONS]},
    ]}


AD_ATLAS = "ui/FrontPages"
AD_INK = [1, 1, 1, 1]
AD_PANEL = "/AdTestPanel/PANEL"


def ad_label(name, position, text="", width=380, alignment="Left"):
    return {"name": name, "position": position, "components": [
        {"type": "Label", "text": text, "fontSize": 26, "color": AD_INK, "depth": 3, "alignment": alignment,
         "verticalAlignment": "Middle", "overflow": "Shrink", "width": width, "height": 34}]}


def ad_button(name, position, text, message):
    color = [0.25, 0.45, 0.75, 1]
    return {"name": name, "position": position, "components": [
        {"type": "Sprite", "atlas": AD_ATLAS, "sprite": "FRAME", "width": 180, "height": 56, "color": color,
         "depth": 2, "spriteType": "Sliced"},
        {"type": "Button", "normalColor": color[:3], "onClick": [{"target": AD_PANEL, "message": message}]}],
        "children": [ad_label("LABEL", [0, 0, 0], text, 160, "Center")]}


def ad_test_panel():
    """AdTestPanel on a root of its own in the bottom left corner, over the game's own ad gateway."""
    panel = {"name": "PANEL", "components": [
        {"type": "Widget", "width": 10, "height": 10, "anchor": {"point": "BottomLeft", "offset": [230, 150]}},
        {"type": "Panel", "depth": 80},
        {"type": "AdTestPanel", "btnWatch": "BTN_WATCH", "txtResult": "TXT_RESULT",
         "txtVideoStatus": "TXT_VIDEO", "txtOfferwallStatus": "TXT_OFFERWALL"}], "children": [
        {"name": "FRAME", "components": [
            {"type": "Sprite", "atlas": AD_ATLAS, "sprite": "FRAME", "width": 420, "height": 260,
             "color": [0.05, 0.07, 0.14, 0.85], "depth": 0, "spriteType": "Sliced"}]},
        ad_label("TXT_VIDEO", [0, 100, 0]),
        ad_label("TXT_OFFERWALL", [0, 60, 0]),
        ad_label("TXT_RESULT", [0, 20, 0], "NONE"),
        ad_button("BTN_WATCH", [-100, -60, 0], "Video", "OnWatch"),
        ad_button("BTN_OFFERWALL", [100, -60, 0], "Offer wall", "OnOfferwall"),
    ]}
    return {"name": "AdTestPanel", "components": [{"type": "UiRoot"}], "children": [panel]}


# The offer wall's SDK key for the services harness: a setting kept out of the repository.
AD_SERVICES_SDK_KEY = ""


def ad_services_test():
    """The bare harness over the ad services, on only with a key: it draws where the gateway's overlay does."""
    return {"name": "AdServicesTest", "active": bool(AD_SERVICES_SDK_KEY),
            "components": [{"type": "AdServicesTest", "sdkKey": AD_SERVICES_SDK_KEY}]}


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
            cheat_panel(),
            ad_test_panel(),
            ad_services_test(),
        ] + [graph_viewer(), file_uploader()],
    }


def main():
    path = CONTENT / "scenes" / "dev" / "Developer.json"
    path.write_text(json.dumps(scene(), indent=2) + "\n")
    viewer_pictures()


if __name__ == "__main__":
    main()
