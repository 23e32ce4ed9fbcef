#!/usr/bin/env python3
"""Writes the region-unlock page and what the regions' looks need:

- the page's tree "Page_RegionUnlock" under the pages of content/scenes/Main.json (replaced when there,
  else put after the tutorial's page) with the menu's slot for the region-unlock state: its four looks,
  its six tree materials and the ground's, its letterbox, the title and unlocked widgets, and the lock
  panel template placed once (the page copies it for every other region);
- the clips of the page (content/clips/region_unlock/) and the objective rows' blink and shine
  (content/clips/region/);
- the tree and shadow materials under content/materials/sky/, the land's look properties in
  content/materials/globe/Land.json and content/materials/sky/Earth.json, and the animated trees and
  the shadows in the theme's list of content/scenes/Globe.json;
- the banner's subtitle "you_unlocked" and the lock rows' counts in content/data/translation.csv, after
  the region names;
- per region of Main.json the children "0" (north of its northernmost city) and "1" (south of its
  southernmost), read from content/data/cities.csv: the ends of the unlock's sweep. A region without
  cities gets them a few degrees either side of its centre.
"""
import csv
import json
import math
import pathlib

from content_kit import csv_text, key, letterbox_blinds, letterbox_clips, write_clips, write_menu_page

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
CLIPS = "clips/region_unlock/"
ROW_CLIPS = "clips/region/"
PAGE = "Page_RegionUnlock"
REGION_UNLOCK_STATE = 22
GLOBE_RADIUS = 6
NORTH_MARGIN = 3
SOUTH_MARGIN = 1.5
EMPTY_SPAN = 5
WHITE = [0.9, 0.9, 0.9, 1]

STYLES = {
    # The fill is transparent, so a transition's cover starts from the bare land.
    "styleNormal": {"colorFill": [1, 1, 1, 0], "colorOutline": [1, 1, 1, 0], "outlineWidth": 0, "shading": 1,
                    "treeAlpha": 1, "treeLimit": 1},
    "styleUnavailable": {"colorFill": WHITE, "colorOutline": [1, 1, 1, 0], "outlineWidth": 0, "shading": 0.6,
                         "treeAlpha": 0, "treeLimit": 0},
    "styleUnlocked": {"colorFill": [1, 1, 1, 0], "colorOutline": [1, 0.93, 0.55, 1], "outlineWidth": 0, "shading": 1,
                      "treeAlpha": 1, "treeLimit": 1},
    "styleTransition": {"colorFill": WHITE, "colorOutline": [1, 1, 1, 0], "outlineWidth": 0, "shading": 0.6,
                        "treeAlpha": 0, "treeLimit": 0},
}

SHADOWS = {"TreeShadow": [0.05, 0.16, 0.05, 0.35], "TreeShadowWhite": [0.5, 0.53, 0.58, 0.3],
           "TreeShadowAnimate": [0.05, 0.16, 0.05, 0.35]}
MATERIALS = {
    "matTrees": "materials/sky/Tree", "matTreeShadows": "materials/sky/TreeShadow",
    "matTreesWhite": "materials/sky/TreeWhite", "matTreeShadowsWhite": "materials/sky/TreeShadowWhite",
    "matTreesAnimate": "materials/sky/TreeAnimate", "matTreeShadowsAnimate": "materials/sky/TreeShadowAnimate",
    "matEarth": "materials/sky/Earth",
}


def read_json(path):
    return json.loads(path.read_text())


def write_json(path, data, indent=2):
    path.write_text(json.dumps(data, indent=indent, ensure_ascii=False) + "\n")


def tree_materials():
    sky = CONTENT / "materials" / "sky"
    tree = read_json(sky / "Tree.json")
    # The white trees wear the white the transition's animated trees end in.
    for name, fill_alpha, limit in (("Tree", 0, 1), ("TreeWhite", 1, 1), ("TreeAnimate", 0, 0)):
        material = read_json(sky / "Tree.json") if name == "TreeAnimate" else read_json(sky / (name + ".json"))
        material["name"] = name
        material["colors"]["_ContinentFillColor"] = [0.9, 0.9, 0.9, fill_alpha]
        material["floats"]["_TreeAlpha"] = 1
        material["floats"]["_TreeLimit"] = limit
        write_json(sky / (name + ".json"), material)
    for name, colour in SHADOWS.items():
        write_json(sky / (name + ".json"), {
            "name": name, "shader": "Globe/TreeShadow", "colors": {"_DiffuseColor": colour},
            "floats": {"_TreeLimit": 0 if name.endswith("Animate") else 1},
            "vectors": {"_SunPos": tree["vectors"]["_SunPos"]}})


def land_materials():
    normal = STYLES["styleNormal"]
    for path in (CONTENT / "materials" / "globe" / "Land.json", CONTENT / "materials" / "sky" / "Earth.json"):
        material = read_json(path)
        material["shader"] = "Globe/Land"
        material["colors"]["_ContinentFillColor"] = normal["colorFill"]
        material["colors"]["_ContinentOutlineColor"] = normal["colorOutline"]
        material["floats"]["_OutlineWidth"] = normal["outlineWidth"]
        material["floats"]["_ShadingAmount"] = normal["shading"]
        material["floats"]["_TreeLimit"] = normal["treeLimit"]
        write_json(path, material)


def theme_list():
    path = CONTENT / "scenes" / "Globe.json"
    text = path.read_text()
    old = '"materialsWithSunPos": ["materials/sky/Ocean", "materials/sky/Tree", "materials/sky/TreeWhite",'
    new = ('"materialsWithSunPos": ["materials/sky/Ocean", "materials/sky/Tree", "materials/sky/TreeWhite", '
           '"materials/sky/TreeAnimate", "materials/sky/TreeShadow", "materials/sky/TreeShadowWhite", '
           '"materials/sky/TreeShadowAnimate",')
    if '"materials/sky/TreeAnimate"' not in text:
        if old not in text:
            raise SystemExit("Globe.json: the theme's list of sun materials is not where it was")
        path.write_text(text.replace(old, new))


def row_clips():
    def scale(path, times_values, ease="easeInOutQuad"):
        return {"path": path, "property": "scale",
                "keys": [key(t, [v, v, 1], ease) for t, v in times_values]}

    blink = [(0, 1)]
    for i in range(3):
        blink += [(0.1 + 0.25 * i + 0.1, 1.12), (0.1 + 0.25 * (i + 1), 1)]
    return [
        {"name": "objective_blink", "length": blink[-1][0], "wrap": "once", "tracks": [scale("TEXT", blink)]},
        {"name": "objective_shine", "length": 0.6, "wrap": "once",
         "tracks": [scale("CHECK", [(0, 1), (0.25, 1.45), (0.6, 1)])]},
    ]


def page_clips():
    title = {"name": "AreaName_Close", "length": 0.4, "wrap": "once", "tracks": [
        {"path": "TITLE", "property": "scale", "keys": [key(0, [1, 1, 1], "easeInQuad"), key(0.4, [0, 0, 1])]},
        {"path": "TITLE", "property": "active", "keys": [key(0, True), key(0.4, False)]},
    ]}
    return letterbox_clips() + [title]


def label(size, text=""):
    return {"type": "Label", "text": text, "fontSize": size, "alignment": "Center", "verticalAlignment": "Middle",
            "color": [1, 1, 1, 1], "depth": 2}


def page():
    fields = {"type": "Page_RegionUnlock", "lockTemplate": "LOCKS/RegionLock", "pivotBlinds": "BLINDS",
              "animBlinds": ".", "uiTitle": "TITLE", "uiUnlocked": "UNLOCKED",
              "labelUnlockedContinent": "UNLOCKED/LABEL", "animTitle": ".", "colorBlendSpeed": 5,
              "cameraMoveSpeedFactor": 1}
    fields.update(STYLES)
    fields.update(MATERIALS)
    return {
        "name": PAGE,
        "components": [
            fields,
            {"type": "Animation", "clips": [CLIPS + c["name"] for c in page_clips()], "playAutomatically": False},
        ],
        "children": [
            letterbox_blinds(),
            {"name": "TITLE", "active": False, "position": [0, 300, 0],
             "components": [{"type": "Panel", "depth": 22}, label(72)]},
            {"name": "UNLOCKED", "active": False, "position": [0, 200, 0], "components": [{"type": "Panel", "depth": 22}],
             "children": [{"name": "LABEL", "components": [label(64)]}]},
            {"name": "LOCKS", "children": [{"name": "RegionLock", "template": "templates/RegionLock"}]},
        ],
    }


def world_pos(lat, lon):
    la, lo = math.radians(lat), math.radians(lon)
    return [GLOBE_RADIUS * math.cos(la) * math.sin(lo), GLOBE_RADIUS * math.sin(la),
            -GLOBE_RADIUS * math.cos(la) * math.cos(lo)]


def geo(position):
    x, y, z = position
    r = math.sqrt(x * x + y * y + z * z)
    return math.degrees(math.asin(y / r)), math.degrees(math.atan2(x, -z))


def region_children(scene):
    latitudes = {}
    with open(CONTENT / "data" / "cities.csv", newline="", encoding="utf-8-sig") as sheet:
        for row in csv.DictReader(sheet):
            if row.get("name") and row.get("gps"):
                latitudes.setdefault(row["region"], []).append(float(row["gps"].split()[0]))
    controller = next(o for o in scene["objects"] if o["name"] == "RegionController")
    for region in controller["children"]:
        centre = region["position"]
        lat, lon = geo(centre)
        found = latitudes.get(region["name"])
        north = min(90, max(found) + NORTH_MARGIN) if found else min(90, lat + EMPTY_SPAN)
        south = max(-90, min(found) - SOUTH_MARGIN) if found else max(-90, lat - EMPTY_SPAN)
        ends = []
        for name, end in (("0", north), ("1", south)):
            point = world_pos(end, lon)
            ends.append({"name": name, "position": [round(p - c, 4) for p, c in zip(point, centre)]})
        region["children"] = ends


KEYS = [["you_unlocked", "You unlocked a new region!", "Du hast eine neue Region freigeschaltet!"],
        ["objective_km_so_far", "Travel on: {0} km so far", "Reise weiter: bisher {0} km"],
        ["objective_answers_so_far", "Answer questions: {0} so far", "Beantworte Fragen: bisher {0}"]]


def translation_keys():
    """Our rows replace their old versions in place; new ones go after the last region name."""
    path = CONTENT / "data" / "translation.csv"
    with open(path, encoding="utf-8", newline="") as source:
        table = list(csv.reader(source))
    ours = {row[0]: row for row in KEYS}
    table = [ours.pop(row[0], row) if row else row for row in table]
    if ours:
        last_region = max(i for i, row in enumerate(table) if row and row[0] == "Galapagos")
        table[last_region + 1:last_region + 1] = list(ours.values())
    with open(path, "w", encoding="utf-8", newline="") as target:
        target.write(csv_text(table))


def main():
    write_clips(CONTENT / "clips" / "region_unlock", page_clips())
    write_clips(CONTENT / "clips" / "region", row_clips())
    translation_keys()
    tree_materials()
    land_materials()
    theme_list()
    write_menu_page(CONTENT, page(), "Page_Tutorial", REGION_UNLOCK_STATE)
    path = CONTENT / "scenes" / "Main.json"
    scene = read_json(path)
    region_children(scene)
    write_json(path, scene)


if __name__ == "__main__":
    main()
