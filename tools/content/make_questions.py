#!/usr/bin/env python3
"""Writes the cities' question sheets: content/questions/<sheet> in English and content/questions/de/<sheet>
in German, their pictures under content/images/, the picture credits content/credits.csv, and each city's
rounds (its usable questions / 5) into column 4 of content/data/cities.csv.

Every question is built from a fact table whose facts each name their source and are checked against a
second one; the texts are our own words:
- country of a city: content/data/cities.csv (from Natural Earth's places and iso-codes), checked against
  the Natural Earth 1:110m country outlines (tools/content/naturalearth) and Debian's iso-codes names;
- currency: content/countries.csv and content/currencies.csv (ICU and glibc's locales), checked against
  iso-codes' iso_4217.json names;
- continent: Natural Earth's "continent" attribute, checked against ICU's UN M.49 region containment
  (tools/content/icu_continents.cpp, compiled here); countries that straddle continents get no such question;
- distances, directions, hemispheres, latitudes, nearest cities: computed from the cities' coordinates on a
  sphere of 6371 km; a distance of a connection is checked against content/data/connections.csv, a direction
  must agree along the great circle and along the rhumb line, with a margin from the sector's edges;
- flags: drawn only for flags whose description is plain geometry (stripes, a disc, a cross, bands).
German names: iso-codes' German countries and currencies (/usr/share/locale/de/LC_MESSAGES), the cities'
German names in content/data/translation.csv.

The script stops with a message, writing nothing, when two sources disagree, a name would break a sheet, or
a city ends with fewer than 10 questions (Cairo: 11, the daily postcard reads its 11th).

usage: make_questions.py [--natural-earth DIR] [--iso-codes DIR] [--locale DIR]
"""

import argparse
import csv
import gettext
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from content_kit import Fail, csv_text, distance_km, read_dbf

import make_world_sheets as world

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
HERE = os.path.dirname(os.path.abspath(__file__))

MOST_QUESTIONS = 20
FEWEST_QUESTIONS = 10
LONGER_SHEETS = {"Cairo": 11}
HEADER = ["topic", "geopos", "tags", "question", "about", "image", "option1", "option2", "option3", "option4",
          "option5"]

CONTINENTS = {  # Natural Earth's name: English, German, ICU's continent code (and sub-continent)
    "Africa": ("Africa", "Afrika", "002"), "Asia": ("Asia", "Asien", "142"), "Europe": ("Europe", "Europa", "150"),
    "Oceania": ("Oceania", "Ozeanien", "009"), "North America": ("North America", "Nordamerika", "019"),
    "South America": ("South America", "Südamerika", "019/005"),
}
# Countries on two continents: their cities are not all where the country is counted.
TWO_CONTINENTS = {"RU", "TR", "AZ", "GE", "KZ", "EG", "ID", "US", "EC", "AQ"}

# Places that are no country, or whose being one is disputed: no country questions, no country options.
NOT_A_COUNTRY = {"AQ", "PR", "HK", "GF", "SJ", "GL", "TW", ""}
# Currencies in change or paid side by side with another one: their countries get no currency question.
CURRENCY_IN_DOUBT = {"BG", "ZW", "PA", "SV", "KH", "LR"}

COMPASS = [("north", "Norden"), ("north-east", "Nordosten"), ("east", "Osten"), ("south-east", "Südosten"),
           ("south", "Süden"), ("south-west", "Südwesten"), ("west", "Westen"), ("north-west", "Nordwesten")]
SECTOR_MARGIN = 6.0      # degrees a direction keeps from the edge of its compass sector
DIRECTION_MOST_KM = 2000  # beyond this the great circle and the rhumb line part too much
LATITUDE_MARGIN = 0.5    # degrees between the farthest north and the next
LINE_MARGIN = 1.0        # degrees a city keeps from the equator and the prime meridian for the quarter question

# Colours from the flags' official descriptions; the geometry is exact.
RED, WHITE, BLUE, GREEN, YELLOW, BLACK, ORANGE = "red", "white", "blue", "green", "yellow", "black", "orange"
COLOUR = {RED: (206, 17, 38), WHITE: (255, 255, 255), BLUE: (0, 56, 147), GREEN: (0, 135, 81),
          YELLOW: (252, 209, 22), BLACK: (0, 0, 0), ORANGE: (247, 127, 0)}
COLOUR_DE = {RED: "Rot", WHITE: "Weiß", BLUE: "Blau", GREEN: "Grün", YELLOW: "Gelb", BLACK: "Schwarz",
             ORANGE: "Orange"}
# code: (width / height, kind, colours, shares); "v"/"h" stripes with their relative sizes, "disc" (colour of
# the field, of the disc, diameter / height, centre / width), "cross" (field, cross, optional inner cross,
# vertical arms' offsets as parts of the width, the horizontal one's of the height), "hoist" (a band on the
# hoist of that share of the width, the rest in horizontal stripes).
FLAGS = {
    "FR": (1.5, "v", [BLUE, WHITE, RED], [1, 1, 1]), "IT": (1.5, "v", [GREEN, WHITE, RED], [1, 1, 1]),
    "BE": (15 / 13, "v", [BLACK, YELLOW, RED], [1, 1, 1]), "IE": (2, "v", [GREEN, WHITE, ORANGE], [1, 1, 1]),
    "RO": (1.5, "v", [BLUE, YELLOW, RED], [1, 1, 1]), "NG": (2, "v", [GREEN, WHITE, GREEN], [1, 1, 1]),
    "CI": (1.5, "v", [ORANGE, WHITE, GREEN], [1, 1, 1]), "ML": (1.5, "v", [GREEN, YELLOW, RED], [1, 1, 1]),
    "GN": (1.5, "v", [RED, YELLOW, GREEN], [1, 1, 1]), "PE": (1.5, "v", [RED, WHITE, RED], [1, 1, 1]),
    "DE": (5 / 3, "h", [BLACK, RED, YELLOW], [1, 1, 1]), "NL": (1.5, "h", [RED, WHITE, BLUE], [1, 1, 1]),
    "AT": (1.5, "h", [RED, WHITE, RED], [1, 1, 1]), "RU": (1.5, "h", [WHITE, BLUE, RED], [1, 1, 1]),
    "HU": (2, "h", [RED, WHITE, GREEN], [1, 1, 1]), "BG": (5 / 3, "h", [WHITE, GREEN, RED], [1, 1, 1]),
    "EE": (11 / 7, "h", [BLUE, BLACK, WHITE], [1, 1, 1]), "LT": (5 / 3, "h", [YELLOW, GREEN, RED], [1, 1, 1]),
    "UA": (1.5, "h", [BLUE, YELLOW], [1, 1]), "PL": (1.6, "h", [WHITE, RED], [1, 1]),
    "ID": (1.5, "h", [RED, WHITE], [1, 1]), "SL": (1.5, "h", [GREEN, WHITE, BLUE], [1, 1, 1]),
    "GA": (4 / 3, "h", [GREEN, YELLOW, BLUE], [1, 1, 1]), "YE": (1.5, "h", [RED, WHITE, BLACK], [1, 1, 1]),
    "CO": (1.5, "h", [YELLOW, BLUE, RED], [2, 1, 1]), "TH": (1.5, "h", [RED, WHITE, BLUE, WHITE, RED], [1, 1, 2, 1, 1]),
    "LV": (2, "h", [RED, WHITE, RED], [2, 1, 2]), "LU": (5 / 3, "h", [RED, WHITE, BLUE], [1, 1, 1]),
    "AM": (2, "h", [RED, BLUE, ORANGE], [1, 1, 1]), "GM": (1.5, "h", [RED, WHITE, BLUE, WHITE, GREEN], [6, 1, 4, 1, 6]),
    "JP": (1.5, "disc", [WHITE, RED], [0.6, 0.5]), "BD": (5 / 3, "disc", [GREEN, RED], [2 / 3, 0.45]),
    "SE": (1.6, "cross", [BLUE, YELLOW], [5 / 16, 7 / 16, 0.4, 0.6]),
    "DK": (37 / 28, "cross", [RED, WHITE], [12 / 37, 16 / 37, 12 / 28, 16 / 28]),
    "FI": (18 / 11, "cross", [WHITE, BLUE], [5 / 18, 8 / 18, 4 / 11, 7 / 11]),
    "NO": (22 / 16, "cross", [RED, WHITE, BLUE], [6 / 22, 10 / 22, 6 / 16, 10 / 16, 7 / 22, 9 / 22, 7 / 16, 9 / 16]),
    "IS": (25 / 18, "cross", [BLUE, WHITE, RED], [7 / 25, 11 / 25, 7 / 18, 11 / 18, 8 / 25, 10 / 25, 8 / 18, 10 / 18]),
    "AE": (2, "hoist", [RED, GREEN, WHITE, BLACK], [0.25]), "MG": (1.5, "hoist", [WHITE, RED, GREEN], [1 / 3]),
}
# Flags that look alike: never options of one question.
LOOKALIKE = [{"ID", "MC", "PL"}, {"RO", "TD", "AD", "MD"}, {"NL", "LU"}, {"IE", "CI", "IT"}, {"AT", "LV"}]

CREDIT_MAP = "Map data from Natural Earth (public domain)"
CREDITS = [  # key within the picture's path, credit
    ("map", CREDIT_MAP),
    ("flag_", "Flag drawn from its geometric description"),
    ("compass", "Drawing made for the game"), ("route", "Drawing made for the game"),
    ("quarters", "Drawing made for the game"), ("equator", "Drawing made for the game"),
    ("coins", "Drawing made for the game"),
    ("work_in_progress", "Drawing made for the game"), ("missing", "Drawing made for the game"),
]


# ---------------------------------------------------------------------------------------------- pictures

def png_indexed(width, height, pixels, palette):
    """A palette PNG: small for flat drawings."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in palette)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height, palette):
        self.width, self.height, self.palette = width, height, list(palette)
        self.pixels = [0] * (width * height)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, round(y0)), min(self.height, round(y1))):
            row = y * self.width
            for x in range(max(0, round(x0)), min(self.width, round(x1))):
                self.pixels[row + x] = colour

    def polygons(self, rings, colour):
        """Even-odd fill of rings of (x, y) pixel points, sampled at pixel centres."""
        edges = [(a, b) for ring in rings for a, b in zip(ring, ring[1:] + ring[:1]) if a[1] != b[1]]
        if not edges:
            return
        top = max(0, int(min(min(a[1], b[1]) for a, b in edges)))
        bottom = min(self.height, int(max(max(a[1], b[1]) for a, b in edges)) + 1)
        for y in range(top, bottom):
            cy = y + 0.5
            xs = sorted(a[0] + (cy - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
                        for a, b in edges if (a[1] > cy) != (b[1] > cy))
            row = y * self.width
            for left, right in zip(xs[0::2], xs[1::2]):
                for x in range(max(0, math.ceil(left - 0.5)), min(self.width, math.ceil(right - 0.5))):
                    self.pixels[row + x] = colour

    def disc(self, cx, cy, radius, colour):
        for y in range(max(0, int(cy - radius)), min(self.height, int(cy + radius) + 1)):
            for x in range(max(0, int(cx - radius)), min(self.width, int(cx + radius) + 1)):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.pixels[y * self.width + x] = colour

    def line(self, x0, y0, x1, y1, half_width, colour):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * half_width, dx / length * half_width
        self.polygons([[(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]], colour)

    def png(self):
        return png_indexed(self.width, self.height, self.pixels, self.palette)


SEA, LAND, HOME, MARK, RING = range(5)
MAP_PALETTE = [(86, 140, 190), (226, 218, 184), (238, 164, 84), (196, 28, 36), (255, 255, 255)]
MAP_WIDTH, MAP_HEIGHT, MAP_SCALE = 240, 160, 8.0  # pixels per degree of latitude


def city_map(city, outlines, home_rings):
    """The land around the city, its country highlighted and the city marked."""
    canvas = Canvas(MAP_WIDTH, MAP_HEIGHT, MAP_PALETTE)
    lat0, lon0 = city["lat"], city["lon"]
    sx = MAP_SCALE * max(0.2, math.cos(math.radians(lat0)))
    half_lon = MAP_WIDTH / 2 / sx

    def project(ring, shift):
        return [((lon + shift - lon0) * sx + MAP_WIDTH / 2, MAP_HEIGHT / 2 - (lat - lat0) * MAP_SCALE)
                for lon, lat in ring]

    def draw(rings, colour):
        placed = []
        for ring, (west, east, south, north) in rings:
            if north < lat0 - 12 or south > lat0 + 12:
                continue
            for shift in (-360, 0, 360):
                if west + shift < lon0 + half_lon and east + shift > lon0 - half_lon:
                    placed.append(project(ring, shift))
        canvas.polygons(placed, colour)

    draw(outlines, LAND)
    draw(home_rings, HOME)
    canvas.disc(MAP_WIDTH / 2, MAP_HEIGHT / 2, 6, RING)
    canvas.disc(MAP_WIDTH / 2, MAP_HEIGHT / 2, 4, MARK)
    return canvas.png()


def flag_picture(code):
    ratio, kind, colours, shares = FLAGS[code]
    height = 80
    width = round(height * ratio)
    names = sorted(set(colours), key=colours.index)
    canvas = Canvas(width, height, [COLOUR[c] for c in names])
    index = {c: i for i, c in enumerate(names)}
    if kind in ("v", "h"):
        total, start = sum(shares), 0
        for colour, share in zip(colours, shares):
            end = start + share
            if kind == "v":
                canvas.rect(width * start / total, 0, width * end / total, height, index[colour])
            else:
                canvas.rect(0, height * start / total, width, height * end / total, index[colour])
            start = end
    elif kind == "disc":
        diameter, centre = shares
        canvas.rect(0, 0, width, height, index[colours[0]])
        canvas.disc(width * centre, height / 2, height * diameter / 2, index[colours[1]])
    elif kind == "cross":
        canvas.rect(0, 0, width, height, index[colours[0]])
        for layer in range(len(colours) - 1):
            x0, x1, y0, y1 = shares[4 * layer:4 * layer + 4]
            canvas.rect(width * x0, 0, width * x1, height, index[colours[layer + 1]])
            canvas.rect(0, height * y0, width, height * y1, index[colours[layer + 1]])
    else:
        band = width * shares[0]
        stripes = colours[1:]
        for i, colour in enumerate(stripes):
            canvas.rect(band, height * i / len(stripes), width, height * (i + 1) / len(stripes), index[colour])
        canvas.rect(0, 0, band, height, index[colours[0]])
    return canvas.png()


def flag_description(code):
    """The flag in words, English and German."""
    _, kind, colours, shares = FLAGS[code]
    def listed(words, joiner):
        return ", ".join(words[:-1]) + joiner + words[-1]
    if kind in ("v", "h") and len(set(shares)) == 1:
        count = {2: ("two", "zwei"), 3: ("three", "drei")}[len(colours)]
        return ("%s %s stripes of %s" % (count[0], "upright" if kind == "v" else "level", listed(colours, " and ")),
                "%s %s Streifen in %s" % (count[1], "senkrechte" if kind == "v" else "waagerechte",
                                          listed([COLOUR_DE[c] for c in colours], " und ")))
    if kind == "h":
        return ("level stripes of %s, from the top" % listed(colours, " and "),
                "waagerechte Streifen in %s, von oben" % listed([COLOUR_DE[c] for c in colours], " und "))
    if kind == "disc":
        return ("a %s disc on %s" % (colours[1], colours[0]),
                "eine Scheibe in %s auf %s" % (COLOUR_DE[colours[1]], COLOUR_DE[colours[0]]))
    if kind == "cross":
        return ("a %s cross on %s, set towards the mast" % (" and ".join(colours[1:]), colours[0]),
                "ein Kreuz in %s auf %s, zum Mast hin versetzt" % (" und ".join(COLOUR_DE[c] for c in colours[1:]),
                                                                 COLOUR_DE[colours[0]]))
    return ("a %s band at the mast beside stripes of %s" % (colours[0], listed(colours[1:], " and ")),
            "ein Band in %s am Mast neben Streifen in %s" % (COLOUR_DE[colours[0]],
                                                            listed([COLOUR_DE[c] for c in colours[1:]], " und ")))


def shared_pictures():
    """The drawings several questions share, and the two placeholders, by content path."""
    pictures = {}
    ink, paper, accent, light = 0, 1, 2, 3
    palette = [(40, 52, 74), (244, 240, 228), (206, 60, 48), (120, 170, 210)]

    compass = Canvas(160, 160, palette)
    compass.rect(0, 0, 160, 160, paper)
    compass.disc(80, 80, 70, ink)
    compass.disc(80, 80, 64, paper)
    for k in range(8):
        angle = math.radians(45 * k)
        reach = 60 if k % 2 == 0 else 38
        tip = (80 + reach * math.sin(angle), 80 - reach * math.cos(angle))
        side = [(80 + 9 * math.sin(angle + s), 80 - 9 * math.cos(angle + s)) for s in (math.pi / 2, -math.pi / 2)]
        compass.polygons([[tip, side[0], side[1]]], accent if k == 0 else ink)
    compass.disc(80, 80, 6, light)
    pictures["images/shared/compass"] = compass

    globe = Canvas(160, 160, palette)
    globe.rect(0, 0, 160, 160, paper)
    globe.disc(80, 80, 70, light)
    globe.line(10, 80, 150, 80, 2, accent)
    globe.line(80, 10, 80, 150, 2, ink)
    pictures["images/shared/quarters"] = globe

    equator = Canvas(160, 160, palette)
    equator.rect(0, 0, 160, 160, paper)
    equator.disc(80, 80, 70, light)
    for y in (40, 120):
        half = math.sqrt(70 ** 2 - (y - 80) ** 2)
        equator.line(80 - half, y, 80 + half, y, 1, ink)
    equator.line(10, 80, 150, 80, 3, accent)
    pictures["images/shared/equator"] = equator

    route = Canvas(160, 100, palette)
    route.rect(0, 0, 160, 100, light)
    for i in range(7):
        route.line(24 + 16 * i, 70 - 6 * math.sin(i / 6 * math.pi) * 4, 32 + 16 * i, 70 - 6 * math.sin((i + 0.5) / 6 * math.pi) * 4, 2, ink)
    route.disc(22, 70, 8, accent)
    route.disc(138, 70, 8, accent)
    pictures["images/shared/route"] = route

    coins = Canvas(160, 100, palette)
    coins.rect(0, 0, 160, 100, paper)
    for cx, cy, r in ((55, 55, 30), (105, 60, 26), (80, 40, 22)):
        coins.disc(cx, cy, r, ink)
        coins.disc(cx, cy, r - 4, accent)
    pictures["images/shared/coins"] = coins

    stripes = Canvas(128, 128, [(250, 204, 30), (30, 30, 30), (255, 255, 255)])
    for k in range(-4, 8):
        stripes.polygons([[(32 * k, 0), (32 * k + 16, 0), (32 * k + 144, 128), (32 * k + 128, 128)]], 1)
    pictures["images/work_in_progress"] = stripes

    missing = Canvas(128, 128, [(128, 128, 128), (230, 230, 230)])
    missing.line(30, 30, 98, 98, 8, 1)
    missing.line(30, 98, 98, 30, 8, 1)
    pictures["images/missing"] = missing
    return {path: canvas.png() for path, canvas in pictures.items()}


# ---------------------------------------------------------------------------------------------- sources

def read_csv(path):
    return list(csv.reader(open(path, encoding="utf-8")))


def compile_icu(folder):
    program = os.path.join(folder, "icu_continents")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "icu-i18n", "icu-uc"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", os.path.join(HERE, "icu_continents.cpp"), "-o", program] + flags,
                   check=True)
    return program


def icu_continents(codes):
    with tempfile.TemporaryDirectory() as folder:
        out = subprocess.run([compile_icu(folder)], input="\n".join(codes) + "\n", check=True,
                             capture_output=True, text=True).stdout
    return {cells[0]: "/".join(c for c in cells[1:] if c)
            for cells in (line.split("\t") for line in out.splitlines())}


def load_outlines(natural_earth):
    """Every outline ring with its box, and the rings by ISO alpha-3 code, and the continent by code."""
    base = os.path.join(natural_earth, "naturalearth_lowres")
    by_code, continent = {}, {}
    outlines = []
    for row, shape in zip(read_dbf(base + ".dbf"), world.read_shp(base + ".shp")):
        if not shape:
            continue
        rings = []
        for ring in shape:
            lons, lats = [p[0] for p in ring], [p[1] for p in ring]
            rings.append((ring, (min(lons), max(lons), min(lats), max(lats))))
        outlines += rings
        by_code.setdefault(row["iso_a3"], []).extend(rings)
        continent[row["iso_a3"]] = row["continent"]
    return outlines, by_code, continent


def german(catalogue):
    translation = gettext.GNUTranslations(open(catalogue, "rb"))
    return translation.gettext


def check_text(text, what):
    if not text or '"' in text or "\\" in text or "\n" in text or text != text.strip():
        raise Fail("%s does not suit a sheet: %r" % (what, text))
    return text


def place_in_no_country(name, region, gps, city_de):
    """A city in no country: questions of its place only (no country, currency, continent or flag)."""
    if name not in city_de:
        raise Fail("%s has no German name in data/translation" % name)
    lat, lon = (float(v) for v in gps.split())
    return {"name": check_text(name, "city"), "de": check_text(city_de[name], "city " + name), "region": region,
            "code": "", "country": "", "country_de": "", "lat": lat, "lon": lon, "gps": gps, "alpha3": "",
            "currency": None, "rings": []}


def load_facts(args):
    iso_countries = {e["alpha_2"]: e for e in json.load(open(os.path.join(args.iso_codes, "iso_3166-1.json"),
                                                             encoding="utf-8"))["3166-1"]}
    iso_currencies = {e["alpha_3"]: e["name"] for e in json.load(open(os.path.join(args.iso_codes, "iso_4217.json"),
                                                                      encoding="utf-8"))["4217"]}
    country_de = german(os.path.join(args.locale, "iso_3166-1.mo"))
    currency_de = german(os.path.join(args.locale, "iso_4217.mo"))
    outlines, polygons, ne_continent = load_outlines(args.natural_earth)

    translation = read_csv(os.path.join(CONTENT, "data", "translation.csv"))
    de_column = translation[0].index("de")
    city_de = {row[0]: row[de_column] for row in translation[1:] if len(row) > de_column}

    currency_of = {row[1]: row[16] for row in read_csv(os.path.join(CONTENT, "countries.csv"))[1:]}
    currency_name = {row[0]: row[1] for row in read_csv(os.path.join(CONTENT, "currencies.csv"))[1:]}

    sheet = read_csv(os.path.join(CONTENT, "data", "cities.csv"))
    cities = []
    for row in sheet[1:]:
        name, region, code, country = row[0], row[1], row[2], row[7]
        lat, lon = (float(v) for v in row[8].split())
        if name in world.NO_COUNTRY:
            cities.append(place_in_no_country(name, region, row[8], city_de))
            continue
        entry = iso_countries.get(code)
        if not entry or (entry.get("common_name") or entry["name"]) != country:
            raise Fail("%s: country %s (%s) is not iso-codes' name" % (name, country, code))
        alpha3 = world.POLYGON_OF.get(code, entry["alpha_3"])
        rings = polygons.get(alpha3, [])
        if code not in world.NOT_DRAWN and name not in world.OFF_POLYGON:
            off = world.km_outside([r for r, _ in rings], lat, lon) if rings else float("inf")
            if off > world.COUNTRY_TOLERANCE_KM:
                raise Fail("%s lies %.0f km outside the outline of %s" % (name, off, country))
        if name not in city_de:
            raise Fail("%s has no German name in data/translation" % name)
        currency = None
        iso = currency_of.get(code, "")
        if iso:
            if currency_name.get(iso) != iso_currencies.get(iso):
                raise Fail("currency %s: %r in currencies.csv, %r in iso-codes" % (iso, currency_name.get(iso),
                                                                                  iso_currencies.get(iso)))
            currency = (iso, check_text(currency_name[iso], iso), check_text(currency_de(currency_name[iso]), iso))
        cities.append({"name": check_text(name, "city"), "de": check_text(city_de[name], "city " + name),
                       "region": region, "code": code, "country": check_text(country, "country"),
                       "country_de": check_text(country_de(country), "country " + country),
                       "lat": lat, "lon": lon, "gps": row[8], "alpha3": alpha3, "currency": currency,
                       "rings": rings if code not in world.NOT_DRAWN else []})

    icu = icu_continents(sorted({c["code"] for c in cities if c["code"]}))
    for city in cities:
        city["continent"] = None
        ne = ne_continent.get(city["alpha3"]) if city["code"] not in world.NOT_DRAWN | {""} else None
        if ne is None or city["code"] in TWO_CONTINENTS or city["code"] in world.POLYGON_OF:
            continue
        if ne not in CONTINENTS:
            raise Fail("%s: unknown continent %s" % (city["country"], ne))
        continent, _, subcontinent = icu.get(city["code"], "").partition("/")
        got = continent + ("/005" if subcontinent == "005" else "")
        if got != CONTINENTS[ne][2]:
            raise Fail("%s: Natural Earth puts it in %s, ICU in %s" % (city["country"], ne, got))
        city["continent"] = CONTINENTS[ne]

    connections = {}
    for a, b, km, _ in read_csv(os.path.join(CONTENT, "data", "connections.csv"))[1:]:
        connections.setdefault(a, []).append((b, int(km)))
        connections.setdefault(b, []).append((a, int(km)))
    return cities, outlines, connections, sheet


# ---------------------------------------------------------------------------------------------- questions

def number(value, lang):
    text = "{:,}".format(value)
    return text.replace(",", ".") if lang == "de" else text


def km(value, lang):
    return number(value, lang) + " km"


def degrees(value, positive, negative, lang):
    text = "%.1f°" % abs(value)
    if lang == "de":
        text = text.replace(".", ",")
    return "%s %s" % (text, positive if value >= 0 else negative)


def latitude(city, lang):
    return degrees(city["lat"], "N", "S", lang)


def longitude(city, lang):
    return degrees(city["lon"], "O" if lang == "de" else "E", "W", lang)


def rounded_km(value):
    step = 10 if value < 1000 else 50
    return max(step, int(round(value / step)) * step)


def distance_options(value):
    """The right distance first, then three clearly other ones."""
    right = rounded_km(value)
    options = [right]
    for factor in (0.55, 1.5, 2.2, 0.35, 3.0):
        other = rounded_km(value * factor)
        if all(abs(other - o) > 0.2 * max(other, o) for o in options):
            options.append(other)
        if len(options) == 4:
            return options
    return None


def bearing(a, b):
    """Initial great-circle bearing and the rhumb line's, in degrees from north."""
    lat1, lat2 = math.radians(a["lat"]), math.radians(b["lat"])
    dlon = math.radians((b["lon"] - a["lon"] + 540) % 360 - 180)
    great = math.degrees(math.atan2(math.sin(dlon) * math.cos(lat2),
                                    math.cos(lat1) * math.sin(lat2) - math.sin(lat1) * math.cos(lat2) * math.cos(dlon)))
    stretch = math.log(math.tan(math.pi / 4 + lat2 / 2) / math.tan(math.pi / 4 + lat1 / 2))
    rhumb = math.degrees(math.atan2(dlon, stretch))
    return great % 360, rhumb % 360


def sector(angle):
    """The compass point, or None within the margin of a sector's edge."""
    shifted = (angle + 22.5) % 360
    k = int(shifted // 45)
    inside = shifted - 45 * k
    return k if SECTOR_MARGIN <= inside <= 45 - SECTOR_MARGIN else None


class Question:
    def __init__(self, kind, image, en, de, options_en, options_de):
        self.kind, self.image = kind, image
        self.en, self.de = en, de          # (question, about)
        self.options_en, self.options_de = options_en, options_de

    def check(self, city):
        if self.image.count(":") > 2 or (self.image.count(":") == 2 and not self.image.startswith(("POLY:", "GREY:"))):
            raise Fail("%s, %s question: a credit with a colon in %s" % (city, self.kind, self.image))
        for options in (self.options_en, self.options_de):
            if len(options) != 4 or len(set(options)) != 4:
                raise Fail("%s, %s question: options not four distinct ones: %s" % (city, self.kind, options))
            for text in options:
                check_text(text, "option")
        for text in self.en + self.de:
            check_text(text, "text")


class CityQuestions:
    """The questions one city can carry, each kind a list in the order the sheet takes them."""

    def __init__(self, city, cities, connections):
        self.city = city
        self.cities = cities
        self.others = sorted((c for c in cities if c is not city), key=lambda o: self.km(o))
        by_name = {c["name"]: c for c in cities}
        connected = [by_name[name] for name, _ in sorted(connections.get(city["name"], []), key=lambda p: p[1])]
        for name, listed in connections.get(city["name"], []):
            if abs(listed - self.km(by_name[name])) > 1:
                raise Fail("%s - %s: %d km in connections.csv, %.0f km from the coordinates"
                           % (city["name"], name, listed, self.km(by_name[name])))
        self.partners = connected + [o for o in self.others[:12] if o not in connected]
        self.seed = sum(ord(ch) * (i + 1) for i, ch in enumerate(city["name"]))

    def km(self, other):
        return distance_km((self.city["lat"], self.city["lon"]), (other["lat"], other["lon"]))

    def pick(self, pool, count, key=lambda item: item):
        """count items of pool with distinct keys, the same every run."""
        chosen, seen = [], set()
        for item in pool:
            if key(item) not in seen:
                seen.add(key(item))
                chosen.append(item)
            if len(chosen) == count:
                break
        return chosen

    def country(self):
        c = self.city
        if c["code"] in NOT_A_COUNTRY:
            return
        others = self.pick([o for o in self.others if o["country"] != c["country"] and o["code"] not in NOT_A_COUNTRY],
                           3, key=lambda o: o["country"])
        yield Question("country", "POLY:map",
                       ("In which country is %s?" % c["name"],
                        "%s lies in the country %s, at %s and %s." % (c["name"], c["country"], latitude(c, "en"), longitude(c, "en"))),
                       ("In welchem Land liegt %s?" % c["de"],
                        "%s liegt im Staat %s, bei %s und %s." % (c["de"], c["country_de"], latitude(c, "de"), longitude(c, "de"))),
                       [c["country"]] + [o["country"] for o in others], [c["country_de"]] + [o["country_de"] for o in others])

    def city_of_country(self):
        c = self.city
        if c["code"] in NOT_A_COUNTRY:
            return
        others = self.pick([o for o in self.others[5:] if o["country"] != c["country"]], 3, key=lambda o: o["country"])
        listed_en = ", ".join("%s (%s)" % (o["name"], o["country"]) for o in others)
        listed_de = ", ".join("%s (%s)" % (o["de"], o["country_de"]) for o in others)
        yield Question("city", "map:" + CREDIT_MAP,
                       ("Which of these cities lies in the country %s?" % c["country"],
                        "%s lies in the country %s. The others: %s." % (c["name"], c["country"], listed_en)),
                       ("Welche dieser Städte liegt im Staat %s?" % c["country_de"],
                        "%s liegt im Staat %s. Die anderen: %s." % (c["de"], c["country_de"], listed_de)),
                       [c["name"]] + [o["name"] for o in others], [c["de"]] + [o["de"] for o in others])

    def currency(self):
        c = self.city
        if not c["currency"] or c["code"] in CURRENCY_IN_DOUBT:
            return
        iso, name, name_de = c["currency"]
        pool = [o for o in self.others if o["currency"] and o["currency"][0] != iso]
        pool += [o for o in sorted(self.cities, key=lambda o: o["name"]) if o["currency"] and o["currency"][0] != iso]
        others = self.pick(pool, 3, key=lambda o: o["currency"][0])
        if len(others) < 3:
            return
        yield Question("currency", "../shared/coins",
                       ("Which currency do people pay with in %s?" % c["name"],
                        "The currency of the country %s is the %s, code %s." % (c["country"], name, iso)),
                       ("Mit welcher Währung bezahlt man in %s?" % c["de"],
                        "Im Staat %s bezahlt man mit der Währung %s, Code %s." % (c["country_de"], name_de, iso)),
                       [name] + [o["currency"][1] for o in others], [name_de] + [o["currency"][2] for o in others])

    def continent(self):
        c = self.city
        if not c["continent"]:
            return
        names = list(CONTINENTS.values())
        right = names.index(c["continent"])
        others = [names[(right + 1 + (self.seed + k) % (len(names) - 1)) % len(names)] for k in range(3)]
        others = self.pick([n for n in others + names if n != c["continent"]], 3)
        yield Question("continent", "GREY:map",
                       ("On which continent is %s?" % c["name"], "%s lies in %s." % (c["name"], c["continent"][0])),
                       ("Auf welchem Kontinent liegt %s?" % c["de"], "%s liegt in %s." % (c["de"], c["continent"][1])),
                       [c["continent"][0]] + [n[0] for n in others], [c["continent"][1]] + [n[1] for n in others])

    def quarter(self):
        c = self.city
        if abs(c["lat"]) < LINE_MARGIN or abs(c["lon"]) < LINE_MARGIN or abs(c["lon"]) > 180 - LINE_MARGIN:
            return
        quarters = [("north and east", "nördlich und östlich"), ("north and west", "nördlich und westlich"),
                    ("south and east", "südlich und östlich"), ("south and west", "südlich und westlich")]
        right = (0 if c["lat"] > 0 else 2) + (0 if c["lon"] > 0 else 1)
        order = [quarters[right]] + [q for i, q in enumerate(quarters) if i != right]
        ns = ("north", "nördlich") if c["lat"] > 0 else ("south", "südlich")
        ew = ("east", "östlich") if c["lon"] > 0 else ("west", "westlich")
        yield Question("quarter", "../shared/quarters",
                       ("Seen from the equator and the prime meridian, where does %s lie?" % c["name"],
                        "%s lies at %s and %s: %s of the equator and %s of the prime meridian through Greenwich."
                        % (c["name"], latitude(c, "en"), longitude(c, "en"), ns[0], ew[0])),
                       ("Wo liegt %s, vom Äquator und vom Nullmeridian aus gesehen?" % c["de"],
                        "%s liegt bei %s und %s: %s des Äquators und %s des Nullmeridians durch Greenwich."
                        % (c["de"], latitude(c, "de"), longitude(c, "de"), ns[1], ew[1])),
                       [q[0] for q in order], [q[1] for q in order])

    def equator(self):
        c = self.city
        if abs(c["lat"]) < 5:
            return
        value = abs(c["lat"]) * math.pi / 180 * 6371.0
        options = distance_options(value)
        if not options:
            return
        yield Question("equator", "../shared/equator",
                       ("About how far is %s from the equator?" % c["name"],
                        "%s lies at %s. A degree of latitude measures about 111 km, which makes about %s to the equator."
                        % (c["name"], latitude(c, "en"), km(options[0], "en"))),
                       ("Wie weit ist %s ungefähr vom Äquator entfernt?" % c["de"],
                        "%s liegt bei %s. Ein Breitengrad misst etwa 111 km, das macht etwa %s bis zum Äquator."
                        % (c["de"], latitude(c, "de"), km(options[0], "de"))),
                       [km(o, "en") for o in options], [km(o, "de") for o in options])

    def distances(self):
        c = self.city
        for other in self.partners:
            value = self.km(other)
            options = distance_options(value) if value >= 100 else None
            if not options:
                continue
            yield Question("distance", "../shared/route",
                           ("About how far is it from %s to %s as the crow flies?" % (c["name"], other["name"]),
                            "The shortest way over the globe from %s to %s measures about %s."
                            % (c["name"], other["name"], km(options[0], "en"))),
                           ("Wie weit ist es in Luftlinie ungefähr von %s nach %s?" % (c["de"], other["de"]),
                            "Der kürzeste Weg über die Erdkugel von %s nach %s misst etwa %s."
                            % (c["de"], other["de"], km(options[0], "de"))),
                           [km(o, "en") for o in options], [km(o, "de") for o in options])

    def directions(self):
        c = self.city
        # From the far end of the partners, so that directions and distances mostly ask about other cities.
        for other in reversed(self.partners):
            value = self.km(other)
            if not 50 <= value <= DIRECTION_MOST_KM:
                continue
            if abs(c["lat"]) == 90:
                return  # from a pole every way leads south (or north)
            great, rhumb = bearing(c, other)
            k = sector(great)
            if k is None or sector(rhumb) != k:
                continue
            points = [COMPASS[k]] + [COMPASS[(k + step) % 8] for step in (4, 2, 6)]
            yield Question("direction", "../shared/compass",
                           ("In which direction from %s does %s lie?" % (c["name"], other["name"]),
                            "%s lies about %s to the %s of %s." % (other["name"], km(rounded_km(value), "en"), COMPASS[k][0], c["name"])),
                           ("In welcher Himmelsrichtung liegt %s, von %s aus gesehen?" % (other["de"], c["de"]),
                            "%s liegt etwa %s im %s von %s." % (other["de"], km(rounded_km(value), "de"), COMPASS[k][1], c["de"])),
                           [p[0] for p in points], [p[1] for p in points])

    def nearest(self):
        c = self.city
        first = self.others[0]
        d1 = self.km(first)
        others = [o for o in self.others[1:12] if self.km(o) >= 1.3 * d1][:3]
        if len(others) < 3 or d1 < 1:
            return
        chosen = [first] + others
        yield Question("nearest", "map",
                       ("Which of these cities lies nearest to %s?" % c["name"],
                        "%s is %s from %s; %s." % (first["name"], km(rounded_km(d1), "en"), c["name"],
                                                    ", ".join("%s %s" % (o["name"], km(rounded_km(self.km(o)), "en")) for o in others))),
                       ("Welche dieser Städte liegt %s am nächsten?" % c["de"],
                        "%s ist %s von %s entfernt; %s." % (first["de"], km(rounded_km(d1), "de"), c["de"],
                                                            ", ".join("%s %s" % (o["de"], km(rounded_km(self.km(o)), "de")) for o in others))),
                       [o["name"] for o in chosen], [o["de"] for o in chosen])

    def extreme(self, sign, kind, words_en, words_de, first):
        group = [self.city] + self.partners[first:first + 3]
        if len(group) < 4:
            return
        ranked = sorted(group, key=lambda o: -sign * o["lat"])
        if sign * (ranked[0]["lat"] - ranked[1]["lat"]) < LATITUDE_MARGIN:
            return
        listed_en = ", ".join("%s %s" % (o["name"], latitude(o, "en")) for o in ranked)
        listed_de = ", ".join("%s %s" % (o["de"], latitude(o, "de")) for o in ranked)
        yield Question(kind, "../shared/compass",
                       ("Which of these cities lies farthest %s?" % words_en, "Their latitudes: %s." % listed_en),
                       ("Welche dieser Städte liegt am weitesten im %s?" % words_de, "Ihre Breitengrade: %s." % listed_de),
                       [o["name"] for o in ranked], [o["de"] for o in ranked])

    def flag(self):
        c = self.city
        if c["code"] not in FLAGS:
            return
        alike = set().union(*(group for group in LOOKALIKE if c["code"] in group)) - {c["code"]}
        pool = [o for o in self.others if o["code"] != c["code"] and o["code"] not in alike | NOT_A_COUNTRY]
        others = self.pick(pool, 3, key=lambda o: o["country"])
        about_en, about_de = flag_description(c["code"])
        yield Question("flag", "POLY:../shared/flag_" + c["code"],
                       ("Which country's flag is this?", "The flag of the country %s: %s." % (c["country"], about_en)),
                       ("Zu welchem Staat gehört diese Flagge?", "Die Flagge des Staates %s: %s." % (c["country_de"], about_de)),
                       [c["country"]] + [o["country"] for o in others], [c["country_de"]] + [o["country_de"] for o in others])

    def sheet(self):
        """Up to MOST_QUESTIONS, the kinds taking turns so that every round mixes them."""
        streams = {"country": self.country(), "distance": self.distances(), "currency": self.currency(),
                   "direction": self.directions(), "nearest": self.nearest(), "continent": self.continent(),
                   "quarter": self.quarter(), "city": self.city_of_country(), "equator": self.equator(),
                   "flag": self.flag(), "north": self.extreme(1, "north", "north", "Norden", 0),
                   "south": self.extreme(-1, "south", "south", "Süden", 3)}
        turns = ["country", "distance", "currency", "direction", "nearest", "continent", "distance", "quarter",
                 "direction", "city", "equator", "flag", "north", "distance", "direction", "south"]
        turns += ["distance", "direction"] * 4
        questions = [q for q in (next(streams[kind], None) for kind in turns) if q]
        for question in questions:
            question.check(self.city["name"])
        return questions[:MOST_QUESTIONS]


# ---------------------------------------------------------------------------------------------- output

def resource_name(city):
    return city.replace(" ", "_").replace(".", "")


def sheet_rows(city, questions, lang):
    rows = [HEADER]
    for q in questions:
        text, about = q.en if lang == "en" else q.de
        options = q.options_en if lang == "en" else q.options_de
        rows.append(["", city["gps"], q.kind, text, about, q.image] + options + [""])
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--natural-earth", default=os.path.join(HERE, "naturalearth"))
    parser.add_argument("--iso-codes", default="/usr/share/iso-codes/json")
    parser.add_argument("--locale", default="/usr/share/locale/de/LC_MESSAGES")
    args = parser.parse_args()

    cities, outlines, connections, city_sheet = load_facts(args)
    files = {}
    counts = {}
    names = set()
    for city in cities:
        res = resource_name(city["name"])
        if res.lower() in names or "/" in res:
            raise Fail("sheet name clash or bad name: " + res)
        names.add(res.lower())
        questions = CityQuestions(city, cities, connections).sheet()
        least = LONGER_SHEETS.get(city["name"], FEWEST_QUESTIONS)
        if len(questions) < least:
            raise Fail("%s has only %d questions" % (city["name"], len(questions)))
        counts[city["name"]] = len(questions)
        files["questions/%s.csv" % res] = csv_text(sheet_rows(city, questions, "en")).encode("utf-8")
        files["questions/de/%s.csv" % res] = csv_text(sheet_rows(city, questions, "de")).encode("utf-8")
        files["images/%s/map.png" % res] = city_map(city, outlines, city["rings"])
    for code in FLAGS:
        files["images/shared/flag_%s.png" % code] = flag_picture(code)
    for path, data in shared_pictures().items():
        files[path + ".png"] = data
    files["credits.csv"] = csv_text(CREDITS).encode("utf-8")

    for row in city_sheet[1:]:
        row[4] = str(counts[row[0]] // 5)
    files["data/cities.csv"] = csv_text(city_sheet).encode("utf-8")

    questions_folder = os.path.join(CONTENT, "questions")
    if os.path.isdir(questions_folder):
        shutil.rmtree(questions_folder)
    for old in (os.path.join(CONTENT, "images", d, "map.png") for d in os.listdir(os.path.join(CONTENT, "images"))):
        if os.path.exists(old):
            os.remove(old)
    for path, data in files.items():
        target = os.path.join(CONTENT, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(data)
    for folder in os.listdir(os.path.join(CONTENT, "images")):
        full = os.path.join(CONTENT, "images", folder)
        if os.path.isdir(full) and not os.listdir(full):
            os.rmdir(full)
    total = sum(counts.values())
    print("%d cities, %d questions (%d to %d a city), %d pictures"
          % (len(cities), total, min(counts.values()), max(counts.values()),
             sum(1 for p in files if p.endswith(".png"))))


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_questions: " + str(failure))
