#!/usr/bin/env python3
"""The travel board's content: its template and clips.

Writes content/templates/TravelBoard.json (the board page's children: the menu and centre buttons, the
itinerary ticket with its buy and unlock panels, the round sign) and content/clips/travel/*.json.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from content_kit import key  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
ATLAS = "ui/FrontPages"
PAGE = "/Page_TravelOverview"
DEPARTURE = PAGE + "/TICKET/ANIM/PIVOT/MAIN_CONTAINER/DEPARTURE"
TINY = [0.001, 0.001, 0.001]
ONE = [1, 1, 1]


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def clip(name, length, tracks, wrap="once"):
    write(f"clips/travel/{name}.json", {"name": name, "length": length, "wrap": wrap, "tracks": tracks})
    return f"clips/travel/{name}"


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def sprite(name, spr, w, h, colour, pos=(0, 0), extra=None, children=None, active=True, sliced=False, anchor=None):
    c = {"type": "Sprite", "atlas": ATLAS, "sprite": spr, "width": w, "height": h, "color": list(colour)}
    if anchor:
        c["anchor"] = {"point": anchor[0], "offset": list(anchor[1])}
    if sliced:
        c["spriteType"] = "Sliced"
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [c] + (extra or [])}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def label(name, text, size, pos=(0, 0), colour=(1, 1, 1, 1), pivot=None, extra=None, active=True):
    c = {"type": "Label", "text": text, "fontSize": size, "color": list(colour)}
    if pivot:
        c["pivot"] = list(pivot)
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [c] + (extra or [])}
    if not active:
        o["active"] = False
    return o


def auto(kind):
    return {"type": "AutoLabel", "kind": kind}


def button(message):
    return {"type": "Button", "onClick": [{"target": PAGE, "message": message}]}


def panel_clips():
    """The four clips a ticket panel needs, and the buy button's idle and red opening."""
    pop = [key(0, TINY, "easeOutBack"), key(0.3, ONE)]
    return [
        clip("ticket_buy_off", 0.01, [track("", "scale", [key(0, TINY)])]),
        clip("ticket_buy_open", 0.3, [track("", "scale", pop)]),
        clip("ticket_buy_open_red", 0.3, [track("", "scale", pop),
                                          track("", "rotation", [key(0, [0, 0, 0]), key(0.1, [0, 0, 6]), key(0.2, [0, 0, -6]), key(0.3, [0, 0, 0])])]),
        clip("ticket_buy_idle", 1.6, [track("", "scale", [key(0, ONE), key(0.8, [1.04, 1.04, 1]), key(1.6, ONE)])], wrap="loop"),
        clip("ticket_buy_close", 0.2, [track("", "scale", [key(0, ONE, "easeInBack"), key(0.2, TINY)])]),
        clip("ticket_buy_rattle", 0.4, [track("", "rotation", [key(0, [0, 0, 0]), key(0.1, [0, 0, 10]), key(0.2, [0, 0, -10]),
                                                              key(0.3, [0, 0, 6]), key(0.4, [0, 0, 0])])]),
    ]


def round_clips():
    return [
        clip("timer_open", 0.3, [track("", "scale", [key(0, TINY, "easeOutBack"), key(0.3, ONE)])]),
        clip("timer_close", 0.2, [track("", "scale", [key(0, ONE, "easeInBack"), key(0.2, TINY)])]),
        clip("btn_wiggle_idle", 2.0, [track("", "rotation", [key(0, [0, 0, 0]), key(0.2, [0, 0, 5]), key(0.4, [0, 0, -5]),
                                                            key(0.6, [0, 0, 0]), key(2.0, [0, 0, 0])])], wrap="loop"),
    ]


def main():
    ticket_show_hide = [
        clip("ticket_set_hidden", 0.01, [track("ANIM", "position", [key(0, [0, 400, 0])])]),
        clip("ticket_show", 0.4, [track("ANIM", "position", [key(0, [0, 400, 0], "easeOutBack"), key(0.4, [0, 0, 0])])]),
        clip("ticket_hide", 0.3, [track("ANIM", "position", [key(0, [0, 0, 0], "easeInQuad"), key(0.3, [0, 400, 0])])]),
    ]
    # At rest both names stand centred on the ticket (progress 0.5); bought, the ticket slides on to the
    # destination alone, the departure leaving through the ticket's left edge. The price's coin waits for a
    # price: its label shows it with the first destination.
    ticket_travel = [
        clip("ticket_off", 0.01, [track("PIVOT/MAIN_CONTAINER", "progress", [key(0, 0.5)]),
                                  track("PIVOT/MAIN_CONTAINER/PRICE", "active", [key(0, True)]),
                                  track("PIVOT/MAIN_CONTAINER/PRICE/SPR_COIN", "active", [key(0, False)])]),
        clip("ticket_travel", 1.5, [track("PIVOT/MAIN_CONTAINER", "progress", [key(0, 0.5, "easeInOutQuad"), key(1.5, 1)]),
                                    track("PIVOT/MAIN_CONTAINER/PRICE", "active", [key(0, False)])]),
    ]
    center = [
        clip("button_in_from_left", 0.3, [track("", "position", [key(0, [-300, 0, 0], "easeOutBack"), key(0.3, [0, 0, 0])])]),
        clip("button_out_to_left", 0.3, [track("", "position", [key(0, [0, 0, 0], "easeInQuad"), key(0.3, [-300, 0, 0])])]),
    ]

    main_container = {
        "name": "MAIN_CONTAINER",
        "components": [{"type": "TicketController", "labelDeparture": "DEPARTURE", "labelDestination": "DESTINATION"}],
        "children": [
            label("DEPARTURE", "", 56, pos=(0, -10), extra=[auto("CurrentCity")]),
            label("ARROW", ">", 56, pos=(0, -10), colour=(1, 0.85, 0.3, 1), extra=[
                {"type": "AutoAlignToText", "labelAlignTo": DEPARTURE, "alignMode": "RIGHT", "offset": [60, 0, 0]}]),
            label("DESTINATION", "", 56, pos=(0, -10), pivot=(0, 0.5), extra=[
                auto("DestinationCity"),
                {"type": "AutoAlignToText", "labelAlignTo": DEPARTURE, "alignMode": "RIGHT", "offset": [120, 0, 0]}]),
            {"name": "PRICE", "position": [-40, -90, 0], "components": [{"type": "Widget", "width": 56, "height": 56}],
             "children": [sprite("SPR_COIN", "COIN", 56, 56, (1, 1, 1, 1), active=False),
                          label("AMOUNT", "", 48, pos=(70, 0), pivot=(0, 0.5), extra=[auto("TravelPrice")])]},
        ],
    }
    ticket = {
        "name": "TICKET",
        # Above the characters' thought bubbles, which stand on the board and may drift under it.
        "components": [{"type": "Widget", "anchor": {"point": "Top", "offset": [0, -260]}, "width": 10, "height": 10},
                       {"type": "Panel", "depth": 5},
                       {"type": "FitWidth", "width": 1100, "margin": 20},
                       {"type": "Animation", "clips": ticket_show_hide, "playAutomatically": False}],
        "children": [
            {"name": "ANIM", "components": [{"type": "Animation", "clips": ticket_travel, "playAutomatically": False}],
             "children": [{"name": "PIVOT",
                           "components": [{"type": "Panel", "depth": 5, "clipping": True, "clipCenter": [0, -30],
                                           "clipSize": [1100, 230]}],
                           "children": [
                 sprite("BACK", "FRAME", 1100, 230, (0.07, 0.14, 0.3, 0.85), pos=(0, -30), sliced=True),
                 label("HEADER", "", 40, pos=(0, 50), colour=(1, 0.85, 0.3, 1)),
                 main_container]}]},
            {"name": "BTN_BUY", "children": [{
                "name": "PIVOT_BUY",
                "children": [dict(sprite("BTN_BUY", "FRAME", 280, 120, (1, 1, 1, 1), pos=(0, 150), sliced=True, extra=[
                    button("OnBuyTicket"),
                    {"type": "Animation", "clips": panel_clips(), "playAutomatically": False},
                    {"type": "AutoButton",
                     "onClickButUnavailable": [{"target": PAGE, "message": "OnBuyTicketButCantAfford"}]}],
                    children=[
                        sprite("BG", "FRAME", 260, 100, (0.2, 0.62, 0.25, 1), sliced=True),
                        sprite("SPR_COIN", "COIN", 64, 64, (1, 1, 1, 1), pos=(-80, 0)),
                        sprite("SPR_GEM", "GEM", 64, 64, (1, 1, 1, 1), pos=(-80, 0), active=False),
                        sprite("SPR_CLOCK", "CLOCK", 64, 64, (1, 1, 1, 1), pos=(-80, 0), active=False),
                        label("AMOUNT", "", 52, pos=(20, 0), extra=[auto("TravelPrice")]),
                        label("TXT_CLOCK", "", 40, pos=(20, 0), active=False),
                    ]), scale=TINY)]}]},
            {"name": "UNLOCK", "children": [{
                "name": "PIVOT",
                "children": [dict(sprite("BTN_UNLOCK", "FRAME", 280, 120, (0.25, 0.55, 0.95, 1), pos=(0, 150), sliced=True, extra=[
                    button("OnUnlockConnection"),
                    {"type": "Animation", "clips": panel_clips(), "playAutomatically": False},
                    {"type": "AutoButton"}],
                    children=[sprite("SPR_GEM", "GEM", 64, 64, (1, 1, 1, 1), pos=(-80, 0)),
                              label("PRICE", "", 52, pos=(20, 0))]), scale=TINY)]}]},
        ],
    }
    round_sign = {
        "name": "ROUND", "active": False,
        "children": [
            sprite("TIMER", "CLOCK", 120, 120, (1, 1, 1, 1), extra=[
                button("OnRoundTimerClicked"), {"type": "Animation", "clips": round_clips(), "playAutomatically": False}],
                children=[label("TIME", "", 40, pos=(0, -90), extra=[auto("CityTimer")])]),
            sprite("COMPLETE", "CIRCLE", 140, 140, (0.3, 0.8, 0.4, 1), active=False, extra=[
                button("OnRoundTimerClicked"), {"type": "Animation", "clips": round_clips(), "playAutomatically": False}],
                children=[label("PERCENT", "", 36, pos=(0, -100))]),
            sprite("BTN_CLOSE", "CIRCLE", 50, 50, (0.8, 0.2, 0.2, 1), pos=(80, 60), extra=[button("OnCloseTimer")]),
        ],
    }
    template = {"object": {
        "name": "Page_TravelOverview",
        "children": [
            # Three bars, so the round button reads as the way to the menu.
            sprite("BTN_MENU", "CIRCLE", 110, 110, (0.1, 0.2, 0.4, 0.9), anchor=("TopLeft", (90, -90)),
                   extra=[button("OnMenu")],
                   children=[sprite(f"BAR{i}", "FRAME", 54, 10, (1, 1, 1, 1), pos=(0, y)) for i, y in enumerate((18, 0, -18))]),
            {"name": "CENTER_PIVOT", "components": [{"type": "Widget", "anchor": {"point": "Left", "offset": [120, -200]}}],
             "children": [{"name": "CENTER", "position": [-300, 0, 0],
                           "components": [{"type": "Animation", "clips": center, "playAutomatically": False}],
                           "children": [sprite("BTN_CENTER", "CIRCLE", 150, 150, (0.95, 0.85, 0.3, 1), extra=[button("OnCenter")])]}]},
            ticket,
            round_sign,
        ],
    }}
    write("templates/TravelBoard.json", template)


if __name__ == "__main__":
    main()
