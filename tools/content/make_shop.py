#!/usr/bin/env python3
"""Writes the shop and the rate prompt: the shop's present (content/meshes/shop/), the clips under
content/clips/shop/ and content/clips/rate/, the trees "Page_Shop" and "Page_RateTheGame" under the pages
of content/scenes/Main.json (replaced when there, else put after the gift screen) with the menu's slots for
the shop and the rate prompt, the shop's settings on GameSettings, and the pages' texts in
content/data/translation.csv.

The shop has three roots: the mini bar (MINI) that slides down under the status bar, and the medium and
the full panel under one animated root (ANIM). The full panel's offers sit in a scrolled list; the daily
gift's tile carries a low-poly present on the layer "3DUI", drawn by the shop's own orthographic camera
after the interface. Every offer is an AutoShopItem on its button; the gift screen pays "bonus_gift" and
"daily_gift" itself.
"""
import json
import pathlib

from content_kit import key, put_menu_page, write_texts
from make_gift_screen import mesh_document, node, present

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
SHOP = "Page_Shop"
RATE = "Page_RateTheGame"
SHOP_STATE = 24
RATE_STATE = 28
SHOP_CLIPS = "clips/shop/"
RATE_CLIPS = "clips/rate/"
LAYER_3D = "3DUI"
ATLAS = "ui/StatusBar"
WHITE = [1, 1, 1, 1]
INK = [0.12, 0.15, 0.25, 1]
PAPER = [0.96, 0.97, 1, 0.97]
ROW_PAPER = [0.88, 0.92, 1, 1]
DIM = [0.02, 0.05, 0.12, 0.55]
GREEN = [0.25, 0.62, 0.3, 1]
BLUE = [0.22, 0.45, 0.8, 1]
VIOLET = [0.55, 0.3, 0.8, 1]
GREY = [0.45, 0.47, 0.52, 0.9]
GOLD = [1, 0.8, 0.2, 1]
# The counters' own colours of the status bar's icons.
ICON_COLORS = {"COIN": [1, 0.78, 0.15, 1], "TOKEN": [0.55, 0.8, 1, 1], "GEM": [0.45, 0.85, 1, 1], "BAG": [0.9, 0.5, 0.3, 1]}
RED = [0.86, 0.2, 0.25, 1]
SNAP = 0.05

# The mini bar rests at the bottom of the screen, clear of the board's city banner, and hides below it.
MINI_Y = -640
MINI_HIDDEN_Y = -950
# The full panel: the list on the left, the daily gift and the offer wall on the right.
FRAME_W, FRAME_H = 1700, 1180
LIST_X, LIST_W, LIST_H = -260, 1040, 820
ROW_H, ROW_STEP = 130, 145
SIDE_X = 560
PRESENT_SCALE = 150
PRESENT_Y = -60

# Offers: (name, product id, gem price, coins, tokens, through the gift screen, icon).
EXCHANGES = [
    ("COINS_S", "coins_small", 5, 1000, 0, False, "COIN"),
    ("COINS_M", "coins_medium", 20, 5000, 0, False, "COIN"),
    ("COINS_L", "coins_large", 50, 15000, 0, False, "COIN"),
    ("TOKENS_S", "tokens_small", 3, 0, 10, False, "TOKEN"),
    ("TOKENS_M", "tokens_medium", 10, 0, 40, False, "TOKEN"),
    ("TOKENS_L", "tokens_large", 25, 0, 120, False, "TOKEN"),
    ("BONUS", "bonus_gift", 10, 0, 0, True, "BAG"),
]

TEXTS = [
    ("free", "Free", "Gratis"),
    ("shop_title", "Shop", "Laden"),
    ("shop_watch", "Watch", "Ansehen"),
    ("shop_more", "Shop", "Laden"),
    ("shop_mini_coins", "Short of coins? A video pays:", "Zu wenig Münzen? Ein Video bringt:"),
    ("shop_mini_tokens", "Out of tokens? A video pays:", "Keine Tokens mehr? Ein Video bringt:"),
    ("shop_medi_coins", "Coins for a video", "Münzen für ein Video"),
    ("shop_medi_tokens", "Tokens for a video", "Tokens für ein Video"),
    ("shop_not_ready", "No video yet", "Noch kein Video"),
    ("shop_bonus_gift", "Surprise gift", "Überraschungsgeschenk"),
    ("shop_next_gift", "Next gift in", "Nächstes Geschenk in"),
    ("shop_offerwall", "Earn gems", "Edelsteine verdienen"),
    ("shop_offerwall_not_ready", "Not available", "Nicht verfügbar"),
    ("shop_checking", "Checking…", "Wird geprüft…"),
    ("shop_close", "Close", "Schließen"),
    ("rate_title", "Enjoying the trip?", "Gefällt dir die Reise?"),
    ("rate_text", "Would you rate the game in the app store?", "Bewertest du das Spiel im App-Store?"),
    ("rate_ok", "Rate now", "Jetzt bewerten"),
    ("rate_support", "Something is wrong", "Etwas stimmt nicht"),
    ("rate_dontask", "Don't ask again", "Nicht mehr fragen"),
    ("rate_notnow", "Not now", "Später"),
]

SETTINGS = {
    "coinWatchVideoReward": 400,
    "tokenWatchVideoReward": 3,
    "urlAppStore": "https://store.example.org/app",
    "appPackageId": "org.example.globetrail",
    "offerwallSdkKey": "",
}


# Clips

def clip(name, length, *tracks):
    return {"name": name, "length": length, "wrap": "once", "tracks": list(tracks)}


def track(path, prop, *keys):
    return {"path": path, "property": prop, "keys": list(keys)}


def scaled(path, *pairs):
    return track(path, "scale", *[key(t, [s, s, 1], e) for t, s, e in pairs])


def present_pose(*triples):
    """The present's height above its rest and its squash, as (time, lift, x scale, y scale, ease)."""
    return [track("PRESENT", "position", *[key(t, [0, PRESENT_Y + lift, 0], e) for t, lift, _, _, e in triples]),
            track("PRESENT", "scale", *[key(t, [PRESENT_SCALE * sx, PRESENT_SCALE * sy, PRESENT_SCALE * sx], e)
                                        for t, _, sx, sy, e in triples])]


def mini_slide(start, end, seconds, ease):
    return track("", "position", key(0, [0, start, 0], ease), key(seconds, [0, end, 0]))


SHOP_CLIP_LIST = [
    clip("shop_mini_off", SNAP, mini_slide(MINI_HIDDEN_Y, MINI_HIDDEN_Y, SNAP, "step")),
    clip("shop_mini_open", 0.4, mini_slide(MINI_HIDDEN_Y, MINI_Y, 0.4, "easeOutBack")),
    clip("shop_mini_close", 0.35, mini_slide(MINI_Y, MINI_HIDDEN_Y, 0.35, "easeInBack")),
    clip("shop_mini_wiggle", 0.5, track("", "rotation", key(0, [0, 0, 0]), key(0.1, [0, 0, 3]), key(0.2, [0, 0, -3]),
                                        key(0.3, [0, 0, 2]), key(0.4, [0, 0, -1]), key(0.5, [0, 0, 0]))),
    clip("shop_off", SNAP, scaled("MAIN", (0, 0, "step")), track("DIM", "alpha", key(0, 0, "step"))),
    clip("shop_off_medi", SNAP, scaled("MEDI", (0, 0, "step")), track("DIM", "alpha", key(0, 0, "step"))),
    clip("shop_open", 0.45, scaled("MAIN", (0, 0.4, "easeOutBack"), (0.45, 1, None)),
         track("DIM", "alpha", key(0, 0, "easeOutQuad"), key(0.3, DIM[3]))),
    clip("shop_open_medi", 0.45, scaled("MEDI", (0, 0.4, "easeOutBack"), (0.45, 1, None)),
         track("DIM", "alpha", key(0, 0, "easeOutQuad"), key(0.3, DIM[3]))),
    clip("shop_close", 0.4, scaled("MAIN", (0, 1, "easeInBack"), (0.4, 0, None)),
         scaled("MEDI", (0, 1, "easeInBack"), (0.4, 0, None)),
         track("DIM", "alpha", key(0, DIM[3], "easeInQuad"), key(0.4, 0))),
    clip("levelup_present_off", SNAP, *present_pose((0, 0, 1, 1, "step"))),
    clip("levelup_present_show", 0.8, *present_pose((0, 500, 1, 1, "easeOutBounce"), (0.8, 0, 1, 1, None))),
    # One hop: a squash, the jump, the landing squash.
    clip("levelup_present_idle_noloop", 0.75, *present_pose(
        (0, 0, 1, 1, "easeOutQuad"), (0.1, 0, 1.12, 0.85, "easeOutQuad"), (0.3, 60, 0.95, 1.08, "easeInQuad"),
        (0.45, 0, 1.15, 0.82, "easeOutBack"), (0.75, 0, 1, 1, None))),
]

RATE_CLIP_LIST = [
    clip("popup_off", SNAP, scaled("CARD", (0, 0, "step")), track("DIM", "alpha", key(0, 0, "step"))),
    clip("popup_open", 0.4, scaled("CARD", (0, 0.4, "easeOutBack"), (0.4, 1, None)),
         track("DIM", "alpha", key(0, 0, "easeOutQuad"), key(0.3, DIM[3]))),
    clip("popup_close", 0.3, scaled("CARD", (0, 1, "easeInBack"), (0.3, 0, None)),
         track("DIM", "alpha", key(0, DIM[3], "easeInQuad"), key(0.3, 0))),
]


# Widgets

def sprite(name, width, height, color, depth, kind="Sliced", **extra):
    component = {"type": "Sprite", "atlas": ATLAS, "sprite": name, "width": width, "height": height,
                 "color": color, "depth": depth}
    if kind:
        component["spriteType"] = kind
    component.update(extra)
    return component


def label(size, depth, color, width, height, alignment="Center"):
    return {"type": "Label", "text": "", "fontSize": size, "color": color, "depth": depth,
            "alignment": alignment, "verticalAlignment": "Middle", "overflow": "Shrink",
            "width": width, "height": height}


def on_click(page, message):
    return {"type": "Button", "onClick": [{"target": "/Menu/PAGES/" + page, "message": message}]}


def text(name, position, size, depth, color, width, height, alignment="Center"):
    return node(name, position, [label(size, depth, color, width, height, alignment)])


def auto_text(name, position, size, depth, color, width, height, kind, translation_key=""):
    auto = {"type": "AutoLabel", "kind": kind}
    if translation_key:
        auto["translation_key"] = translation_key
    return node(name, position, [label(size, depth, color, width, height), auto])


def button(name, position, width, height, color, depth, page, message, children=(), active=True):
    return node(name, position, [sprite("FRAME", width, height, color, depth), on_click(page, message)],
                children, active)


def icon(name, position, sprite_name, size, depth, color=None):
    return node(name, position, [sprite(sprite_name, size, size, color or ICON_COLORS.get(sprite_name, WHITE), depth,
                                        None)])


def not_ready(position, width):
    return node("NOT_READY", position, [sprite("FRAME", width, 70, GREY, 9)],
                [text("LABEL", None, 30, 10, WHITE, width - 20, 60)], active=False)


# The shop's texts: (label path under the page, key).
SHOP_TEXTS = []
RATE_TEXTS = []


def keyed(texts, path, text_key):
    texts.append((path, text_key))


def video_offer(prefix, name, x, reward_kind, message, caption_key, depth):
    """A video offer: a caption, the reward with its icon, the watch button and its not-ready mark."""
    is_coins = name == "COINS"
    keyed(SHOP_TEXTS, f"{prefix}/{name}/CAPTION", caption_key)
    keyed(SHOP_TEXTS, f"{prefix}/{name}/BTN_WATCH/LABEL", "shop_watch")
    keyed(SHOP_TEXTS, f"{prefix}/{name}/BTN_WATCH/NOT_READY/LABEL", "shop_not_ready")
    return node(name, [x, 0, 0], children=[
        text("CAPTION", [-150, 0, 0], 36, depth + 1, INK, 440, 70, "Right"),
        icon("ICON", [130, 0, 0], "COIN" if is_coins else "TOKEN", 80, depth + 1),
        auto_text("REWARD", [240, 0, 0], 40, depth + 1, INK, 140, 70, reward_kind),
        button("BTN_WATCH", [420, 0, 0], 190, 90, GREEN, depth + 1, SHOP, message, [
            text("LABEL", None, 36, depth + 2, WHITE, 170, 70), not_ready([0, -70, 0], 220)]),
    ], active=False)


def mini_bar():
    prefix = "MINI"
    keyed(SHOP_TEXTS, "MINI/BTN_MORE/LABEL", "shop_more")
    coins = video_offer(prefix, "COINS", -80, "CoinVideoReward", "OnWatchCoinVideo", "shop_mini_coins", 41)
    tokens = video_offer(prefix, "TOKENS", -80, "TokenVideoReward", "OnWatchVideo", "shop_mini_tokens", 41)
    more = button("BTN_MORE", [560, 0, 0], 170, 90, BLUE, 42, SHOP, "OnOpenCoinMenu",
                  [text("LABEL", None, 34, 43, WHITE, 150, 70)])
    return node("MINI", [0, MINI_HIDDEN_Y, 0], [
        {"type": "Panel", "depth": 40},
        {"type": "Animation", "clips": [SHOP_CLIPS + c["name"] for c in SHOP_CLIP_LIST if "mini" in c["name"]],
         "playAutomatically": False}], [
        node("BAR", components=[sprite("FRAME", 1400, 170, PAPER, 40, blocksInput=True)]),
        coins, tokens, more], active=False)


def medi_panel():
    keyed(SHOP_TEXTS, "ANIM/MEDI/BTN_EXIT/LABEL", "shop_close")
    keyed(SHOP_TEXTS, "ANIM/MEDI/TITLE", "shop_title")
    offers = []
    for name, kind, message, title in (("COINS", "CoinVideoReward", "OnWatchCoinVideo", "shop_medi_coins"),
                                       ("TOKENS", "TokenVideoReward", "OnWatchVideo", "shop_medi_tokens")):
        offer = video_offer("ANIM/MEDI", name, -160, kind, message, title, 52)
        offers.append(offer)
    return node("MEDI", [0, -40, 0], [sprite("FRAME", 1300, 520, PAPER, 50, blocksInput=True)], [
        text("TITLE", [0, 180, 0], 60, 52, INK, 900, 90),
        *offers,
        button("BTN_EXIT", [0, -180, 0], 300, 90, BLUE, 52, SHOP, "OnCloseShop",
               [text("LABEL", None, 36, 53, WHITE, 280, 70)]),
    ], active=False)


def exchange_row(index, name, product, price, coins, tokens, gift_screen, icon_name):
    y = LIST_H / 2 - ROW_H / 2 - 10 - index * ROW_STEP
    item = {"type": "AutoShopItem", "productID": product, "gemPrice": price, "coinValue": coins,
            "tokenValue": tokens, "showGiftScreen": gift_screen, "labelPrice": "PRICE/LABEL"}
    children = [icon("ICON", [-400, 0, 0], icon_name, 90, 34),
                node("PRICE", [350, 0, 0], [sprite("FRAME", 200, 90, VIOLET, 34)], [
                    icon("GEM", [-55, 0, 0], "GEM", 60, 35), text("LABEL", [35, 0, 0], 40, 35, WHITE, 100, 70)])]
    if gift_screen:
        children.append(text("DESC", [-100, 0, 0], 40, 34, INK, 460, 80, "Left"))
        keyed(SHOP_TEXTS, f"ANIM/MAIN/LIST/CONTENT/{name}/DESC", "shop_bonus_gift")
    else:
        item["labelDescription"] = "DESC"
        children.append(text("DESC", [-100, 0, 0], 40, 34, INK, 460, 80, "Left"))
    return node(name, [0, y, 0], [sprite("FRAME", LIST_W - 40, ROW_H, ROW_PAPER, 33), on_click(SHOP, "OnBuyButton"),
                                  item], children)


def offer_list():
    rows = [exchange_row(i, *offer) for i, offer in enumerate(EXCHANGES)]
    return node("LIST", [LIST_X, -20, 0], [
        {"type": "Panel", "depth": 32, "clipping": True, "clipSize": [LIST_W, LIST_H]},
        {"type": "Widget", "width": LIST_W, "height": LIST_H},
        {"type": "ScrollView", "movement": "Vertical", "content": "CONTENT"}],
        [node("CONTENT", children=rows)])


def daily_tile():
    keyed(SHOP_TEXTS, "ANIM/MAIN/DAILY/TITLE", "daily_gift")
    keyed(SHOP_TEXTS, "ANIM/MAIN/DAILY/TIMER/NEXT", "shop_next_gift")
    model = node("PRESENT", [0, PRESENT_Y, 0], [{"type": "MeshRenderer", "mesh": "meshes/shop/Present",
                                                 "material": "materials/gift/Gift"}], layer=LAYER_3D,
                 scale=[PRESENT_SCALE] * 3)
    model["rotation"] = [-18, 35, 0]
    present_anim = node("PRESENT_ANIM", components=[
        {"type": "Animation", "clips": [SHOP_CLIPS + c["name"] for c in SHOP_CLIP_LIST if "present" in c["name"]],
         "playAutomatically": False}], children=[model])
    return node("DAILY", [SIDE_X, 150, 0], [sprite("FRAME", 440, 500, [1, 0.95, 0.8, 1], 33),
                                            on_click(SHOP, "OnDailyGiftClicked"),
                                            {"type": "AutoShopItem", "productID": "daily_gift", "gemPrice": 0}], [
        text("TITLE", [0, 200, 0], 44, 34, INK, 400, 70),
        present_anim,
        node("EXCLAMATION", [160, 150, 0], [sprite("DISC", 80, 80, RED, 36, None)],
             [node("MARK", components=[label(56, 37, WHITE, 60, 70) | {"text": "!"}])],
             active=False),
        # The caption goes with the countdown, which shows only while the gift is not ready.
        auto_text("TIMER", [0, -210, 0], 40, 34, INK, 400, 60, "TimeToDailyGift") | {
            "active": False, "children": [text("NEXT", [0, 45, 0], 30, 34, INK, 400, 50)]},
    ])


def offerwall():
    keyed(SHOP_TEXTS, "ANIM/MAIN/OFFERWALL/LABEL", "shop_offerwall")
    keyed(SHOP_TEXTS, "ANIM/MAIN/OFFERWALL/NOT_READY/LABEL", "shop_offerwall_not_ready")
    keyed(SHOP_TEXTS, "ANIM/MAIN/CHECKING/LABEL", "shop_checking")
    wall = button("OFFERWALL", [SIDE_X, -240, 0], 440, 160, VIOLET, 33, SHOP, "OnOpenOfferwall", [
        icon("GEM", [-150, 0, 0], "GEM", 80, 34), text("LABEL", [40, 0, 0], 40, 34, WHITE, 300, 80),
        not_ready([0, -65, 0], 300)])
    checking = node("CHECKING", [SIDE_X, -240, 0], [sprite("FRAME", 440, 160, GREY, 33)],
                    [text("LABEL", None, 40, 34, WHITE, 400, 80)], active=False)
    return wall, checking


def main_panel():
    keyed(SHOP_TEXTS, "ANIM/MAIN/BANNER/TITLE", "shop_title")
    keyed(SHOP_TEXTS, "ANIM/MAIN/BTN_EXIT/LABEL", "shop_close")
    wall, checking = offerwall()
    return node("MAIN", [0, -60, 0], [sprite("FRAME", FRAME_W, FRAME_H, PAPER, 30, blocksInput=True)], [
        node("BANNER", [0, FRAME_H / 2 - 20, 0], [sprite("FRAME", 700, 120, GOLD, 31)],
             [text("TITLE", None, 64, 32, INK, 660, 100)]),
        offer_list(), daily_tile(), wall, checking,
        button("BTN_EXIT", [SIDE_X, -FRAME_H / 2 + 90, 0], 300, 90, BLUE, 33, SHOP, "OnCloseShop",
               [text("LABEL", None, 36, 34, WHITE, 280, 70)]),
    ], active=False)


def camera():
    return node("cam3DUI", [0, 0, -1000], [{"type": "Camera", "enabled": False, "orthographic": True,
                                            "orthographicSize": 768, "near": 1, "far": 2000, "depth": 56,
                                            "clearFlags": "Depth", "cullingMask": [LAYER_3D]}])


def shop_page():
    SHOP_TEXTS.clear()
    mini = mini_bar()
    medi = medi_panel()
    main = main_panel()
    # The shop whole in a narrow window too; its clips scale the frame inside.
    anim = node("ANIM", components=[
        {"type": "Panel", "depth": 30}, {"type": "FitWidth", "width": FRAME_W, "margin": 20},
        {"type": "Animation", "clips": [SHOP_CLIPS + c["name"] for c in SHOP_CLIP_LIST
                                        if c["name"].startswith("shop_") and "mini" not in c["name"]],
         "playAutomatically": False}], children=[
        node("DIM", components=[sprite("FRAME", 8000, 4000, DIM, 29, blocksInput=True)]), medi, main],
        active=False)
    m, d = "ANIM/MAIN/", "ANIM/MAIN/DAILY/"
    fields = {
        "type": SHOP,
        "anim": "ANIM", "animMini": "MINI", "pivotMini": "MINI",
        "pivotMiniCoins": "MINI/COINS", "pivotMiniTokens": "MINI/TOKENS",
        "pivotMiniCoinsNotReady": "MINI/COINS/BTN_WATCH/NOT_READY",
        "pivotMiniTokensNotReady": "MINI/TOKENS/BTN_WATCH/NOT_READY",
        "pivotMediShop": "ANIM/MEDI", "pivotMediCoins": "ANIM/MEDI/COINS", "pivotMediTokens": "ANIM/MEDI/TOKENS",
        "pivotMediCoinsNotReady": "ANIM/MEDI/COINS/BTN_WATCH/NOT_READY",
        "pivotMediTokensNotReady": "ANIM/MEDI/TOKENS/BTN_WATCH/NOT_READY",
        "pivotMainShop": "ANIM/MAIN", "pivotBanner": m + "BANNER", "pivotMainMenu": m + "LIST",
        "scrollView": m + "LIST", "pivotDailyGift": m + "DAILY", "animDailyGift": d + "PRESENT_ANIM",
        "pivotDailyGiftExclamation": d + "EXCLAMATION", "labelDailyGiftTimer": d + "TIMER",
        "pivotOfferwall": m + "OFFERWALL", "pivotOfferwallNotReady": m + "OFFERWALL/NOT_READY",
        "pivotOfferwallChecking": m + "CHECKING", "btnExit": m + "BTN_EXIT", "cam3DUI": "cam3DUI",
        "textLabels": [p for p, _ in SHOP_TEXTS], "textKeys": [k for _, k in SHOP_TEXTS],
    }
    return node(SHOP, components=[{"type": "Panel", "depth": 30}, fields], children=[mini, anim, camera()])


def rate_page():
    RATE_TEXTS.clear()
    buttons = []
    for i, (name, message, text_key, color) in enumerate((
            ("BTN_OK", "OnOK", "rate_ok", GREEN), ("BTN_SUPPORT", "OnSupport", "rate_support", BLUE),
            ("BTN_DONTASK", "OnDontAskAgain", "rate_dontask", GREY), ("BTN_NOTNOW", "OnExit", "rate_notnow", BLUE))):
        x, y = (-230 if i % 2 == 0 else 230), (-60 if i < 2 else -190)
        buttons.append(button(name, [x, y, 0], 420, 100, color, 62, RATE, message,
                              [text("LABEL", None, 38, 63, WHITE, 400, 80)]))
        keyed(RATE_TEXTS, f"ANIM/CARD/{name}/LABEL", text_key)
    keyed(RATE_TEXTS, "ANIM/CARD/TITLE", "rate_title")
    keyed(RATE_TEXTS, "ANIM/CARD/TEXT", "rate_text")
    card = node("CARD", components=[sprite("FRAME", 1000, 600, PAPER, 60, blocksInput=True)], children=[
        text("TITLE", [0, 210, 0], 60, 61, INK, 900, 90),
        icon("STAR", [0, 100, 0], "STAR", 100, 61, GOLD),
        text("TEXT", [0, 20, 0], 40, 61, INK, 900, 70),
        *buttons])
    anim = node("ANIM", components=[
        {"type": "Panel", "depth": 60}, {"type": "FitWidth", "width": 1000, "margin": 20},
        {"type": "Animation", "clips": [RATE_CLIPS + c["name"] for c in RATE_CLIP_LIST], "playAutomatically": False}],
        children=[node("DIM", components=[sprite("FRAME", 8000, 4000, DIM, 59, blocksInput=True)]), card])
    fields = {"type": RATE, "anim": "ANIM",
              "textLabels": [p for p, _ in RATE_TEXTS], "textKeys": [k for _, k in RATE_TEXTS]}
    return node(RATE, components=[{"type": "Panel", "depth": 60}, fields], children=[anim])


def write(relative, document):
    target = CONTENT / (relative + ".json")
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(json.dumps(document, indent=1) + "\n")


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    put_menu_page(scene, shop_page(), "Page_Gift", SHOP_STATE)
    put_menu_page(scene, rate_page(), SHOP, RATE_STATE)
    settings = next(o for o in scene["objects"] if o["name"] == "GameSettings")
    values = next(c for c in settings["components"] if c["type"] == "GameSettings")
    values.update(SETTINGS)
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    write("meshes/shop/Present", mesh_document("ShopPresent", present()))
    for c in SHOP_CLIP_LIST:
        write(SHOP_CLIPS + c["name"], c)
    for c in RATE_CLIP_LIST:
        write(RATE_CLIPS + c["name"], c)
    write_scene()
    write_texts(CONTENT, TEXTS)


if __name__ == "__main__":
    main()
