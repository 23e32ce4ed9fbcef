#!/usr/bin/env python3
"""The publisher services in content/scenes/Main.json and their texts in content/data/translation.csv.

- Tolvo: the publisher bridge's component, an object of its own at the scene's top.
- SocialNetworkController: the social login's component, an object of its own, bound to the title page's
  profile labels. Those go under ANIM/SOCIAL_PROFILE of Page_FrontPage, below the login frame, hidden
  (a developer's display): the picture at the left, then the status and the profile's five fields, one
  line each.
- GameSettings.urlSocialNetworkService: empty, since the repository names no social network's server
  (tests give their local server's address).
- The reminders' texts notify_tut1, notify_tut2, notify_reg0, notify_reg1, notify_reg2, notify_default.

Running it again writes the same files.
"""
import json
import pathlib
import sys

from content_kit import Fail, write_texts

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
ANIM = "/Menu/PAGES/Page_FrontPage/ANIM"
PROFILE = ANIM + "/SOCIAL_PROFILE"
LABELS = [("STATUS", "txtProfileStatus"), ("ID", "txtProfileID"), ("FIRST_NAME", "txtProfileFirstName"),
          ("LAST_NAME", "txtProfileLastName"), ("GENDER", "txtProfileGender"), ("EMAIL", "txtProfileEmail")]
LINE = 30

TEXTS = [
    ("notify_tut1", "Your first journey is waiting. Pack your bags!",
     "Deine erste Reise wartet. Pack die Koffer!"),
    ("notify_tut2", "Your first tour is nearly done. Come back and finish it!",
     "Deine erste Tour ist fast geschafft. Komm zurück und bring sie zu Ende!"),
    ("notify_reg0", "A new region is waiting for you to unlock it.",
     "Eine neue Region wartet darauf, von dir freigeschaltet zu werden."),
    ("notify_reg1", "One region explored, many more to go. Where next?",
     "Eine Region erkundet, viele weitere warten. Wohin geht es als Nächstes?"),
    ("notify_reg2", "Two regions behind you. The next one is calling!",
     "Zwei Regionen geschafft. Die nächste ruft schon!"),
    ("notify_default", "The world is waiting. Time for a new trip!",
     "Die Welt wartet. Zeit für eine neue Reise!"),
]


def child(node, name):
    found = next((c for c in node.get("children", []) if c["name"] == name), None)
    if found is None:
        raise Fail("Main.json: no " + name + " under " + node["name"])
    return found


def profile_panel():
    labels = []
    for i, (name, _) in enumerate(LABELS):
        labels.append({"name": name, "position": [-170, -i * LINE, 0], "components": [
            {"type": "Label", "text": "", "fontSize": 22, "color": [1, 1, 1, 0.85], "depth": 7,
             "alignment": "Left", "verticalAlignment": "Middle", "overflow": "Shrink",
             "pivot": [0, 0.5], "width": 440, "height": LINE}]})
    picture = {"name": "PICTURE", "position": [-230, -2.5 * LINE, 0],
               "components": [{"type": "UiTexture", "width": 96, "height": 96, "depth": 7}]}
    # The labels are a developer's display of the login: filled, but not shown to the player.
    return {"name": "SOCIAL_PROFILE", "active": False, "position": [-1050, 450, 0], "children": [picture] + labels}


def put_object(scene, obj, after):
    names = [o["name"] for o in scene["objects"]]
    if obj["name"] in names:
        scene["objects"][names.index(obj["name"])] = obj
    else:
        scene["objects"].insert(names.index(after) + 1, obj)


def write_scene():
    path = CONTENT / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    settings = next(o for o in scene["objects"] if o["name"] == "GameSettings")
    values = next(c for c in settings["components"] if c["type"] == "GameSettings")
    values["urlSocialNetworkService"] = ""

    anim = next(o for o in scene["objects"] if o["name"] == "Menu")
    for name in ANIM.split("/")[2:]:
        anim = child(anim, name)
    anim["children"] = [c for c in anim["children"] if c["name"] != "SOCIAL_PROFILE"] + [profile_panel()]

    controller = {"type": "SocialNetworkController", "texProfileImage": PROFILE + "/PICTURE"}
    for name, field in LABELS:
        controller[field] = PROFILE + "/" + name
    put_object(scene, {"name": "Tolvo", "components": [{"type": "Tolvo"}]}, "Mirovane")
    put_object(scene, {"name": "SocialNetworkController", "components": [controller]}, "Tolvo")
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def main():
    write_texts(CONTENT, TEXTS)
    write_scene()


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_publisher_services: " + str(failure))
