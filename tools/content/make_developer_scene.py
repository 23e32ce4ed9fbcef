#!/usr/bin/env python3
"""Writes the developer scene content/scenes/dev/Developer.json, which only developer runs load (after
"Main"): the auto-play bot with the pace it plays at, the soak run that drives it under --autoplay, and
the cheat panel with its controls.
"""
import csv
import json
import pathlib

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
        ],
    }


def main():
    path = CONTENT / "scenes" / "dev" / "Developer.json"
    path.write_text(json.dumps(scene(), indent=2) + "\n")


if __name__ == "__main__":
    main()
