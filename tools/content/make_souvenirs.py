#!/usr/bin/env python3
"""Writes the souvenirs and sights: both sheets, a low-poly model per souvenir, its icon, and the clips.

content/data/souvenirs.csv           the catalogue: name, city, country, pieces flag, "lat lon", description,
                                      display offset, diorama scale
content/sights.csv                   points of interest of the cities: name, city, "lat lon", hint
content/souvenirs/<Name>.json        a model template per souvenir (name without blanks and dots): a root
                                      whose first child "Model" carries the mesh and the clips' event
                                      proxy, and a night light
                                      "LightDecal01"
content/souvenirs/models/*.json      the vertex-coloured meshes, built from boxes, frusta and spheres
content/souvenirs/icons/<Name>.png   a 64 x 64 front view of the model (name without blanks)
content/clips/souvenirs/*.json       "souvenir_popup", "souvenir_hide", "wonder_tap", "souvenir_acquired" (the rise
                                      out of the ground when the player gets it; plays once)
content/materials/souvenirs/*.json   the shared model material and the night light's

Every landmark is checked against its city in content/data/cities.csv (Natural Earth's places): it must
lie within MAX_KM of the city it names. Run again after changing it; it writes the same files every time."""
import csv
import io
import json
import math
import os

from content_kit import distance_km, key, png

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
MAX_KM = 120
# Landmarks that are a day trip from the city they belong to, with their own bound.
FAR_KM = {"Uluru": 400}
# Models stand beside their city's spot rather than on it: the display offset moves them this many degrees
# of a great circle away, south unless the sea lies there (bearings in degrees clockwise from north, each
# checked against the globe's land by the content test).
OFFSET_DEGREES = 0.6
BESIDE = {"Statue of Liberty": 225, "Colosseum": 135, "Sydney Opera House": 225, "Christ the Redeemer": 270,
          "Golden Gate Bridge": 135, "Sagrada Familia": 270, "Parthenon": 270, "Little Mermaid": 225,
          "Gateway of India": 135, "Marina Bay Sands": 315, "Table Mountain": 90, "Hallgrimskirkja": 90}
# The acquired souvenir climbs steadily out of the ground from deeper than its tallest model; the scene raises
# dust where it breaks through for the last part of the climb.
RISE_DEPTH = 0.4
RISE_SECONDS = 4

# name, city, "lat lon", description, model builder, turn in degrees, diorama "scale,offset"
SOUVENIRS = [
    ("Eiffel Tower", "Paris", "48.8584 2.2945",
     "Wrought-iron lattice tower on the Champ de Mars, built for the World's Fair of 1889.", "lattice", 0, ""),
    ("Statue of Liberty", "New York", "40.6892 -74.0445",
     "Copper statue of a robed woman raising a torch, a gift from France dedicated in 1886.", "liberty", 0, ""),
    ("Big Ben", "London", "51.5007 -0.1246",
     "The great bell of the clock tower at the north end of the Palace of Westminster.", "clock_tower", 0, ""),
    ("Colosseum", "Rome", "41.8902 12.4922",
     "Oval amphitheatre of stone and concrete in the centre of Rome, completed in 80 AD.", "arena", 0, "0.8,0"),
    ("Sydney Opera House", "Sydney", "-33.8568 151.2153",
     "Performing arts centre with sail-like shells on Bennelong Point, opened in 1973.", "shells", 0, ""),
    ("Great Pyramid of Giza", "Cairo", "29.9792 31.1342",
     "The oldest of the Seven Wonders of the Ancient World, the tomb of the pharaoh Khufu.", "pyramid", 0, "0.9,0"),
    ("Christ the Redeemer", "Rio de Janeiro", "-22.9519 -43.2105",
     "Art Deco statue with outstretched arms on the summit of Corcovado, completed in 1931.", "redeemer", 0, ""),
    ("Golden Gate Bridge", "San Francisco", "37.8199 -122.4783",
     "Suspension bridge over the strait at the mouth of San Francisco Bay, opened in 1937.", "bridge", -20, "0.8,0"),
    ("Brandenburg Gate", "Berlin", "52.5163 13.3777",
     "Neoclassical gate of twelve Doric columns crowned by a quadriga, finished in 1791.", "gate", 0, ""),
    ("Sagrada Familia", "Barcelona", "41.4036 2.1744",
     "Basilica designed by Antoni Gaudí, under construction since 1882.", "spires", 0, ""),
    ("Burj Khalifa", "Dubai", "25.1972 55.2744",
     "Skyscraper of 828 metres, the tallest building in the world since 2010.", "burj", 0, "1.1,0.05"),
    ("Tokyo Tower", "Tokyo", "35.6586 139.7454",
     "Red and white lattice tower in Minato, opened in 1958.", "lattice_red", 0, ""),
    ("Forbidden City", "Beijing", "39.9163 116.3972",
     "Imperial palace of the Ming and Qing dynasties at the heart of Beijing.", "palace", 0, ""),
    ("Petronas Towers", "Kuala Lumpur", "3.1579 101.7116",
     "Twin skyscrapers of 88 floors joined by a skybridge, completed in 1998.", "twin_towers", 0, ""),
    ("CN Tower", "Toronto", "43.6426 -79.3871",
     "Concrete tower of 553 metres on the shore of Lake Ontario, opened in 1976.", "cn_tower", 0, ""),
    ("Space Needle", "Seattle", "47.6205 -122.3493",
     "Observation tower with a saucer-shaped top, built for the World's Fair of 1962.", "needle", 0, ""),
    ("St. Vitus Cathedral", "Prague", "50.0909 14.4005",
     "Gothic cathedral within Prague Castle, begun in 1344.", "cathedral", 0, ""),
    ("Moscow Kremlin", "Moscow", "55.7520 37.6175",
     "Fortress of palaces and cathedrals behind red brick walls and towers.", "kremlin", 0, ""),
    ("Parthenon", "Athens", "37.9715 23.7267",
     "Temple of the goddess Athena on the Acropolis, completed in 438 BC.", "temple", 0, ""),
    ("Atomium", "Brussels", "50.8949 4.3415",
     "Nine steel spheres in the shape of an iron crystal, built for Expo 58.", "atomium", 0, ""),
    ("Little Mermaid", "Copenhagen", "55.6929 12.5993",
     "Bronze statue on a rock by the Langelinie promenade, unveiled in 1913.", "mermaid", 0, "1.2,0"),
    ("Hagia Sophia", "Istanbul", "41.0086 28.9802",
     "Domed church of 537 AD, later a mosque, on the historic peninsula.", "mosque", 0, ""),
    ("Gateway of India", "Mumbai", "18.9220 72.8347",
     "Basalt arch on the Apollo Bunder waterfront, completed in 1924.", "arch", 0, ""),
    ("Marina Bay Sands", "Singapore", "1.2834 103.8607",
     "Three hotel towers joined at the top by a long sky park, opened in 2010.", "skypark", 0, ""),
    ("Table Mountain", "", "",
     "Flat-topped sandstone mountain that rises above Cape Town.", "mesa", 0, "0.8,0"),
    ("Uluru", "", "",
     "Sandstone monolith in the heart of Australia, sacred to the Anangu people.", "monolith", 0, "0.8,0"),
    ("Machu Picchu", "Cusco", "-13.1631 -72.5450",
     "Inca citadel of the 15th century on a ridge above the Urubamba valley.", "terraces", 0, ""),
    ("Kinkaku-ji", "Kyoto", "35.0394 135.7292",
     "Zen temple whose two upper floors are covered in gold leaf.", "pavilion", 0, ""),
    ("Washington Monument", "Washington", "38.8895 -77.0353",
     "Marble obelisk of 169 metres on the National Mall, completed in 1884.", "obelisk", 0, ""),
    ("Taipei 101", "Taipei", "25.0340 121.5645",
     "Skyscraper of 508 metres built in stacked segments, opened in 2004.", "segments", 0, ""),
    ("Cologne Cathedral", "Cologne", "50.9413 6.9583",
     "Gothic cathedral with twin spires of 157 metres, completed in 1880.", "twin_spires", 0, ""),
    ("Hallgrimskirkja", "Reykjavík", "64.1417 -21.9266",
     "Lutheran church whose stepped tower recalls basalt columns.", "stepped_church", 0, ""),
]

# name, city, "lat lon" (empty: the city's position), hint
SIGHTS = [
    ("- Europe", "", "", ""),
    ("Louvre", "Paris", "48.8606 2.3376", "The world's most visited art museum, in a former royal palace."),
    ("Tower Bridge", "London", "51.5055 -0.0754", "Bascule bridge with two towers over the Thames."),
    ("Trevi Fountain", "Rome", "41.9009 12.4833", "Baroque fountain where visitors toss a coin to return."),
    ("Charles Bridge", "Prague", "50.0865 14.4114", "Stone bridge over the Vltava lined with thirty statues."),
    ("Red Square", "Moscow", "55.7539 37.6208", "The city's central square beside the Kremlin."),
    ("Park Güell", "Barcelona", "41.4145 2.1527", "Hillside park with mosaics by Antoni Gaudí."),
    ("Reichstag", "Berlin", "52.5186 13.3762", "Parliament building with a glass dome open to visitors."),
    ("Manneken Pis", "Brussels", "50.8450 4.3500", "Small bronze fountain figure of a boy."),
    ("Nyhavn", "Copenhagen", "55.6799 12.5910", "Canal harbour lined with colourful town houses."),
    ("Acropolis Museum", "Athens", "37.9685 23.7285", "Museum of the finds from the Acropolis."),
    ("Grand Bazaar", "Istanbul", "41.0106 28.9681", "One of the oldest and largest covered markets."),
    ("Tallinn Old Town", "Tallinn", "", "Medieval walled town of towers and red roofs."),
    ("- The Americas", "", "", ""),
    ("Times Square", "New York", "40.7580 -73.9855", "Crossroads of theatres and glowing billboards."),
    ("Central Park", "New York", "40.7829 -73.9654", "Large park in the middle of Manhattan."),
    ("Alcatraz Island", "San Francisco", "37.8267 -122.4230", "Island in the bay, once a federal prison."),
    ("Lincoln Memorial", "Washington", "38.8893 -77.0502", "Temple-like memorial at the west end of the National Mall."),
    ("Griffith Observatory", "Los Angeles", "34.1184 -118.3004", "Observatory on Mount Hollywood with views over the city."),
    ("Pike Place Market", "Seattle", "47.6097 -122.3422", "Public market above the waterfront, open since 1907."),
    ("Sugarloaf Mountain", "Rio de Janeiro", "-22.9486 -43.1566", "Granite peak at the mouth of Guanabara Bay."),
    ("Zócalo", "Mexico City", "19.4326 -99.1332", "The great main square of the historic centre."),
    ("Plaza de Mayo", "Buenos Aires", "-34.6083 -58.3712", "Square before the Casa Rosada, the presidential palace."),
    ("- Africa and the Middle East", "", "", ""),
    ("Table Mountain", "Cape Town", "-33.9628 18.4098", "Flat-topped mountain above the city, reached by cable car."),
    ("Egyptian Museum", "Cairo", "30.0478 31.2336", "Museum of ancient Egyptian antiquities on Tahrir Square."),
    ("Palm Jumeirah", "Dubai", "25.1124 55.1390", "Artificial island in the shape of a palm tree."),
    ("- Asia and Oceania", "", "", ""),
    ("Uluru", "Alice Springs", "-25.3444 131.0369", "Red sandstone monolith far to the south-west of the town."),
    ("Bondi Beach", "Sydney", "-33.8915 151.2767", "Crescent of sand on the Pacific, popular with surfers."),
    ("Tiananmen Square", "Beijing", "39.9055 116.3976", "Vast square before the gate of the Forbidden City."),
    ("Shibuya Crossing", "Tokyo", "35.6595 139.7005", "Busy scramble crossing before Shibuya Station."),
    ("Fushimi Inari Shrine", "Kyoto", "34.9671 135.7727", "Shrine famous for its thousands of red torii gates."),
    ("The Bund", "Shanghai", "31.2400 121.4900", "Waterfront promenade of historic buildings on the Huangpu."),
    ("Victoria Peak", "Hong Kong", "22.2759 114.1455", "Hill on Hong Kong Island with a view of the harbour."),
    ("Grand Palace", "Bangkok", "13.7500 100.4913", "Former royal residence on the Chao Phraya river."),
    ("Gardens by the Bay", "Singapore", "1.2816 103.8636", "Park with tree-like vertical gardens."),
]


# ---- geometry ---------------------------------------------------------------------------------------

class Mesh:
    def __init__(self):
        self.positions, self.normals, self.colors, self.triangles = [], [], [], []

    def face(self, points, color):
        """A flat convex polygon, counter-clockwise seen from outside."""
        a, b, c = points[0], points[1], points[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1
        n = [x / length for x in n]
        base = len(self.positions)
        for p in points:
            self.positions.append([round(x, 5) for x in p])
            self.normals.append([round(x, 4) for x in n])
            self.colors.append(list(color) + [1])
        for i in range(1, len(points) - 1):
            self.triangles.append((base, base + i, base + i + 1))

    def frustum(self, center, r0, r1, height, color, sides=8, turn=0.0, top_color=None):
        """A prism or frustum standing on center, radius r0 at the foot and r1 at the top (0: a cone)."""
        cx, cy, cz = center
        ring = []
        for i in range(sides):
            a = turn + 2 * math.pi * i / sides
            ring.append((math.cos(a), math.sin(a)))
        foot = [(cx + r0 * c, cy, cz + r0 * s) for c, s in ring]
        top = [(cx + r1 * c, cy + height, cz + r1 * s) for c, s in ring]
        for i in range(sides):
            j = (i + 1) % sides
            if r1 > 0:
                self.face([foot[j], foot[i], top[i], top[j]], color)
            else:
                self.face([foot[j], foot[i], (cx, cy + height, cz)], color)
        self.face(foot, color)
        if r1 > 0:
            self.face(list(reversed(top)), top_color or color)

    def cuboid(self, lo, hi, color):
        """A box from its lowest to its highest corner."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        c = [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1),
             (x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)]
        for f in ((0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)):
            self.face([c[i] for i in f], color)

    def block(self, center, sx, sy, sz, color):
        cx, cy, cz = center
        self.cuboid((cx - sx / 2, cy, cz - sz / 2), (cx + sx / 2, cy + sy, cz + sz / 2), color)

    def sphere(self, center, r, color, rings=4, sides=8, upper_only=False):
        cx, cy, cz = center
        first = rings // 2 if upper_only else 0
        for k in range(first, rings):
            t0, t1 = math.pi * k / rings - math.pi / 2, math.pi * (k + 1) / rings - math.pi / 2
            for i in range(sides):
                a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
                p = lambda t, a: (cx + r * math.cos(t) * math.cos(a), cy + r * math.sin(t), cz + r * math.cos(t) * math.sin(a))
                quad = [p(t0, a1), p(t0, a0), p(t1, a0), p(t1, a1)]
                if k == 0:
                    quad = [quad[0], quad[2], quad[3]]
                elif k == rings - 1:
                    quad = [quad[0], quad[1], quad[2]]
                self.face(quad, color)

    def rod(self, a, b, r, color):
        """A thin square beam from a to b."""
        d = [b[i] - a[i] for i in range(3)]
        length = math.sqrt(sum(x * x for x in d))
        d = [x / length for x in d]
        up = (0, 1, 0) if abs(d[1]) < 0.9 else (1, 0, 0)
        u = [d[1] * up[2] - d[2] * up[1], d[2] * up[0] - d[0] * up[2], d[0] * up[1] - d[1] * up[0]]
        lu = math.sqrt(sum(x * x for x in u))
        u = [x / lu * r for x in u]
        v = [d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]]
        corners = lambda p: [tuple(p[i] + s * u[i] + t * v[i] for i in range(3)) for s, t in ((1, 1), (-1, 1), (-1, -1), (1, -1))]
        ca, cb = corners(a), corners(b)
        for i in range(4):
            j = (i + 1) % 4
            self.face([ca[i], ca[j], cb[j], cb[i]], color)
        self.face(list(reversed(ca)), color)
        self.face(cb, color)

    def document(self):
        return {"positions": [x for p in self.positions for x in p],
                "normals": [x for n in self.normals for x in n],
                "colors": [round(x, 3) for c in self.colors for x in c],
                "submeshes": [[i for t in self.triangles for i in t]]}


IRON = (0.45, 0.36, 0.28)
STONE = (0.85, 0.8, 0.68)
SAND = (0.86, 0.72, 0.45)
WHITE = (0.95, 0.95, 0.93)
GREY = (0.6, 0.62, 0.65)
COPPER_GREEN = (0.45, 0.72, 0.62)
GOLD = (0.92, 0.75, 0.25)
RED = (0.8, 0.2, 0.15)
BRICK = (0.72, 0.3, 0.22)
GLASS = (0.55, 0.7, 0.85)
GREEN = (0.35, 0.6, 0.3)
ROOF_GREEN = (0.3, 0.55, 0.45)
DARK = (0.3, 0.3, 0.32)
ORANGE = (0.85, 0.45, 0.2)


def lattice(m, color=IRON, accent=None):
    accent = accent or color
    for sx, sz in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
        m.rod((0.07 * sx, 0, 0.07 * sz), (0.025 * sx, 0.09, 0.025 * sz), 0.008, color)
    m.block((0, 0.055, 0), 0.1, 0.01, 0.1, accent)
    m.frustum((0, 0.09, 0), 0.035, 0.012, 0.13, color, 4, math.pi / 4)
    m.block((0, 0.13, 0), 0.04, 0.008, 0.04, accent)
    m.frustum((0, 0.22, 0), 0.012, 0.0, 0.06, accent, 4, math.pi / 4)


def build(kind):
    m = Mesh()
    if kind == "lattice":
        lattice(m)
    elif kind == "lattice_red":
        lattice(m, RED, WHITE)
    elif kind == "liberty":
        m.frustum((0, 0, 0), 0.05, 0.04, 0.08, STONE, 4, math.pi / 4)
        m.frustum((0, 0.08, 0), 0.025, 0.015, 0.09, COPPER_GREEN, 8)
        m.sphere((0, 0.18, 0), 0.014, COPPER_GREEN)
        m.rod((0.012, 0.15, 0), (0.02, 0.23, 0), 0.005, COPPER_GREEN)
        m.frustum((0.02, 0.23, 0), 0.006, 0.01, 0.012, GOLD, 6)
    elif kind == "clock_tower":
        m.block((0, 0, 0), 0.05, 0.17, 0.05, SAND)
        m.block((0, 0.17, 0), 0.058, 0.04, 0.058, SAND)
        for dx, dz in ((0, 0.03), (0, -0.03), (0.03, 0), (-0.03, 0)):
            m.block((dx, 0.18, dz), 0.022 if dz else 0.004, 0.022, 0.004 if dz else 0.022, WHITE)
        m.frustum((0, 0.21, 0), 0.04, 0.0, 0.07, DARK, 4, math.pi / 4)
    elif kind == "arena":
        sides = 16
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            h = 0.07 if i < 11 else 0.045
            p = lambda a, r, y: (0.1 * r * math.cos(a), y, 0.08 * r * math.sin(a))
            m.face([p(a1, 1, 0), p(a0, 1, 0), p(a0, 1, h), p(a1, 1, h)], STONE)
            m.face([p(a0, 0.75, 0), p(a1, 0.75, 0), p(a1, 0.75, h), p(a0, 0.75, h)], SAND)
            m.face([p(a1, 1, h), p(a0, 1, h), p(a0, 0.75, h), p(a1, 0.75, h)], STONE)
        m.frustum((0, 0, 0), 0.075, 0.075, 0.005, SAND, 12)
    elif kind == "shells":
        m.block((0, 0, 0), 0.2, 0.025, 0.1, SAND)
        for i, (x, h) in enumerate(((-0.06, 0.09), (-0.01, 0.075), (0.04, 0.06))):
            m.frustum((x, 0.025, 0.015), 0.035, 0.0, h, WHITE, 3, math.pi / 2 + 0.2 * i)
            m.frustum((x + 0.01, 0.025, -0.025), 0.03, 0.0, h * 0.8, WHITE, 3, math.pi / 2 + 0.2 * i)
    elif kind == "pyramid":
        m.frustum((0, 0, 0), 0.13, 0.0, 0.12, SAND, 4, math.pi / 4)
    elif kind == "redeemer":
        m.frustum((0, 0, 0), 0.06, 0.03, 0.06, GREEN, 6)
        m.block((0, 0.06, 0), 0.03, 0.025, 0.03, STONE)
        m.frustum((0, 0.085, 0), 0.018, 0.012, 0.1, WHITE, 6)
        m.block((0, 0.16, 0), 0.16, 0.014, 0.016, WHITE)
        m.sphere((0, 0.2, 0), 0.013, WHITE)
    elif kind == "bridge":
        m.block((0, 0.035, 0), 0.03, 0.008, 0.3, RED)
        for z in (-0.08, 0.08):
            for x in (-0.012, 0.012):
                m.block((x, 0, z), 0.008, 0.13, 0.008, RED)
            m.block((0, 0.1, z), 0.032, 0.008, 0.008, RED)
            m.block((0, 0.06, z), 0.032, 0.006, 0.008, RED)
        for x in (-0.012, 0.012):
            m.rod((x, 0.043, -0.15), (x, 0.13, -0.08), 0.002, RED)
            m.rod((x, 0.13, -0.08), (x, 0.05, 0), 0.002, RED)
            m.rod((x, 0.05, 0), (x, 0.13, 0.08), 0.002, RED)
            m.rod((x, 0.13, 0.08), (x, 0.043, 0.15), 0.002, RED)
    elif kind == "gate":
        m.block((0, 0, 0), 0.2, 0.012, 0.05, STONE)
        for i in range(6):
            m.frustum((-0.085 + i * 0.034, 0.012, 0), 0.007, 0.007, 0.08, STONE, 6)
        m.block((0, 0.092, 0), 0.2, 0.025, 0.05, STONE)
        m.block((0, 0.117, 0), 0.06, 0.018, 0.03, STONE)
        m.block((0, 0.135, 0), 0.03, 0.02, 0.015, COPPER_GREEN)
    elif kind == "spires":
        m.block((0, 0, 0), 0.14, 0.07, 0.08, SAND)
        for x, h in ((-0.05, 0.16), (-0.017, 0.2), (0.017, 0.2), (0.05, 0.16)):
            m.frustum((x, 0.07, 0.025), 0.013, 0.004, h - 0.04, SAND, 6)
            m.sphere((x, 0.03 + h, 0.025), 0.007, GOLD)
        m.frustum((0, 0.07, -0.02), 0.02, 0.0, 0.18, STONE, 8)
    elif kind == "burj":
        for i, (r, h) in enumerate(((0.05, 0.06), (0.038, 0.08), (0.027, 0.08), (0.017, 0.06))):
            m.frustum((0, sum(x[1] for x in ((0.05, 0.06), (0.038, 0.08), (0.027, 0.08), (0.017, 0.06))[:i]), 0),
                      r, r * 0.85, h, GLASS, 6)
        m.frustum((0, 0.28, 0), 0.01, 0.0, 0.07, GREY, 6)
    elif kind == "twin_towers":
        for x in (-0.04, 0.04):
            m.frustum((x, 0, 0), 0.028, 0.022, 0.2, GREY, 8)
            m.frustum((x, 0.2, 0), 0.022, 0.0, 0.06, GREY, 8)
        m.block((0, 0.1, 0), 0.06, 0.008, 0.012, GLASS)
    elif kind == "cn_tower":
        m.frustum((0, 0, 0), 0.03, 0.01, 0.2, GREY, 3)
        m.frustum((0, 0.18, 0), 0.03, 0.03, 0.025, DARK, 10)
        m.frustum((0, 0.205, 0), 0.007, 0.003, 0.09, WHITE, 6)
    elif kind == "needle":
        m.frustum((0, 0, 0), 0.03, 0.01, 0.17, WHITE, 3, math.pi / 2)
        m.frustum((0, 0.17, 0), 0.02, 0.055, 0.02, WHITE, 12)
        m.frustum((0, 0.19, 0), 0.055, 0.02, 0.015, ORANGE, 12)
        m.frustum((0, 0.205, 0), 0.004, 0.0, 0.04, WHITE, 6)
    elif kind == "cathedral":
        m.block((0, 0, 0), 0.18, 0.07, 0.06, STONE)
        m.frustum((0, 0.07, 0), 0.045, 0.0, 0.04, DARK, 4, math.pi / 4)
        m.block((0.04, 0, 0.03), 0.04, 0.12, 0.04, STONE)
        m.frustum((0.04, 0.12, 0.03), 0.025, 0.0, 0.06, ROOF_GREEN, 8)
        for x in (-0.09, -0.06):
            m.frustum((x, 0.07, 0), 0.01, 0.0, 0.05, STONE, 6)
    elif kind == "kremlin":
        sides = 6
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            p0 = (0.11 * math.cos(a0), 0, 0.11 * math.sin(a0))
            p1 = (0.11 * math.cos(a1), 0, 0.11 * math.sin(a1))
            m.rod((p0[0], 0.02, p0[2]), (p1[0], 0.02, p1[2]), 0.012, BRICK)
            m.block(p0, 0.03, 0.07, 0.03, BRICK)
            m.frustum((p0[0], 0.07, p0[2]), 0.018, 0.0, 0.04, ROOF_GREEN, 4, math.pi / 4)
        m.block((0, 0, 0), 0.05, 0.06, 0.05, WHITE)
        m.sphere((0, 0.075, 0), 0.02, GOLD)
    elif kind == "palace":
        m.block((0, 0, 0), 0.2, 0.025, 0.14, (0.85, 0.82, 0.78))
        m.block((0, 0.025, 0), 0.14, 0.04, 0.08, RED)
        m.frustum((0, 0.065, 0), 0.12, 0.06, 0.035, GOLD, 4, math.pi / 4)
    elif kind == "temple":
        m.block((0, 0, 0), 0.2, 0.02, 0.11, STONE)
        for i in range(8):
            for z in (-0.045, 0.045):
                m.frustum((-0.088 + i * 0.025, 0.02, z), 0.007, 0.006, 0.07, STONE, 6)
        m.block((0, 0.09, 0), 0.2, 0.015, 0.11, STONE)
        m.frustum((0, 0.105, 0), 0.08, 0.0, 0.025, SAND, 4, math.pi / 4)
    elif kind == "atomium":
        c = 0.1
        centres = [(x * 0.06, c + y * 0.06, z * 0.06) for x, y, z in
                   ((0, 1.45, 0), (0, -1.45, 0), (1, 0.5, 1), (-1, 0.5, 1), (1, 0.5, -1), (-1, 0.5, -1),
                    (1, -0.5, 1), (-1, -0.5, 1), (0, 0, 0))]
        for p in centres[:-1]:
            m.rod(centres[-1], p, 0.005, GREY)
        for p in centres:
            m.sphere(p, 0.022, (0.82, 0.84, 0.88))
        m.rod((0, 0, 0), centres[1], 0.01, GREY)
    elif kind == "mermaid":
        m.frustum((0, 0, 0), 0.06, 0.04, 0.04, DARK, 6)
        m.frustum((0, 0.04, 0), 0.022, 0.012, 0.06, COPPER_GREEN, 6)
        m.sphere((0, 0.11, 0), 0.012, COPPER_GREEN)
        m.rod((0, 0.045, 0), (0.05, 0.045, 0.02), 0.008, COPPER_GREEN)
    elif kind == "mosque":
        m.block((0, 0, 0), 0.12, 0.06, 0.12, (0.8, 0.55, 0.45))
        m.frustum((0, 0.06, 0), 0.05, 0.05, 0.015, (0.8, 0.55, 0.45), 12)
        m.sphere((0, 0.075, 0), 0.05, GREY, rings=6, sides=12, upper_only=True)
        for x, z in ((0.08, 0.08), (-0.08, 0.08), (0.08, -0.08), (-0.08, -0.08)):
            m.frustum((x, 0, z), 0.008, 0.007, 0.15, WHITE, 6)
            m.frustum((x, 0.15, z), 0.008, 0.0, 0.03, GREY, 6)
    elif kind == "arch":
        m.block((-0.05, 0, 0), 0.04, 0.11, 0.05, SAND)
        m.block((0.05, 0, 0), 0.04, 0.11, 0.05, SAND)
        m.block((0, 0.08, 0), 0.06, 0.03, 0.05, SAND)
        m.block((0, 0.11, 0), 0.14, 0.02, 0.05, SAND)
        for x in (-0.06, -0.04, 0.04, 0.06):
            m.frustum((x, 0.13, 0), 0.01, 0.0, 0.03, SAND, 6)
        m.sphere((0, 0.13, 0), 0.025, SAND, upper_only=True)
    elif kind == "skypark":
        for x in (-0.06, 0, 0.06):
            m.block((x, 0, 0), 0.035, 0.17, 0.05, GLASS)
        m.block((0.01, 0.17, 0), 0.2, 0.015, 0.045, WHITE)
    elif kind == "mesa":
        m.frustum((0, 0, 0), 0.14, 0.1, 0.07, (0.55, 0.5, 0.42), 7, top_color=GREEN)
    elif kind == "monolith":
        m.frustum((0, 0, 0), 0.13, 0.1, 0.06, (0.78, 0.35, 0.18), 9, top_color=(0.72, 0.32, 0.16))
    elif kind == "terraces":
        for i in range(4):
            m.block((0, i * 0.018, 0.01 * i), 0.2 - i * 0.03, 0.018, 0.14 - i * 0.025, GREEN)
        m.frustum((0.03, 0.0, -0.07), 0.06, 0.0, 0.2, (0.35, 0.5, 0.3), 5)
        for x in (-0.04, 0, 0.04):
            m.block((x, 0.072, 0.03), 0.025, 0.015, 0.02, STONE)
    elif kind == "pavilion":
        m.block((0, 0, 0), 0.2, 0.008, 0.14, GLASS)
        m.block((0, 0.008, 0), 0.1, 0.03, 0.07, (0.9, 0.88, 0.8))
        m.frustum((0, 0.038, 0), 0.08, 0.065, 0.008, DARK, 4, math.pi / 4)
        m.block((0, 0.046, 0), 0.09, 0.028, 0.06, GOLD)
        m.frustum((0, 0.074, 0), 0.075, 0.06, 0.008, DARK, 4, math.pi / 4)
        m.block((0, 0.082, 0), 0.06, 0.025, 0.045, GOLD)
        m.frustum((0, 0.107, 0), 0.06, 0.0, 0.03, DARK, 4, math.pi / 4)
    elif kind == "obelisk":
        m.frustum((0, 0, 0), 0.06, 0.06, 0.01, GREEN, 12)
        m.frustum((0, 0.01, 0), 0.02, 0.014, 0.22, WHITE, 4, math.pi / 4)
        m.frustum((0, 0.23, 0), 0.014, 0.0, 0.02, WHITE, 4, math.pi / 4)
    elif kind == "segments":
        m.block((0, 0, 0), 0.06, 0.05, 0.06, GLASS)
        for i in range(6):
            m.frustum((0, 0.05 + i * 0.03, 0), 0.03, 0.04, 0.03, (0.45, 0.65, 0.6), 4, math.pi / 4)
        m.block((0, 0.23, 0), 0.03, 0.02, 0.03, GLASS)
        m.frustum((0, 0.25, 0), 0.006, 0.0, 0.05, GREY, 6)
    elif kind == "twin_spires":
        m.block((0, 0, -0.02), 0.08, 0.08, 0.16, DARK)
        m.frustum((0, 0.08, -0.02), 0.057, 0.0, 0.03, DARK, 4, math.pi / 4)
        for x in (-0.025, 0.025):
            m.block((x, 0, 0.07), 0.035, 0.13, 0.035, DARK)
            m.frustum((x, 0.13, 0.07), 0.022, 0.0, 0.09, DARK, 8)
    elif kind == "stepped_church":
        for i, h in enumerate((0.04, 0.07, 0.1, 0.13, 0.1, 0.07, 0.04)):
            m.block((-0.06 + i * 0.02, 0, 0.03), 0.02, h, 0.05, (0.88, 0.88, 0.86))
        m.frustum((0, 0.13, 0.03), 0.014, 0.0, 0.07, GREY, 4, math.pi / 4)
        m.block((0, 0, -0.04), 0.05, 0.05, 0.09, (0.88, 0.88, 0.86))
    else:
        raise ValueError(kind)
    return m


# ---- icons ------------------------------------------------------------------------------------------



def icon(mesh, size=64):
    """The model seen from the front and a little above, its faces painted far to near, lit from the left."""
    pos = mesh.positions
    tilt = math.radians(20)
    view = lambda p: (p[0], p[1] * math.cos(tilt) - p[2] * math.sin(tilt), p[1] * math.sin(tilt) + p[2] * math.cos(tilt))
    projected = [view(p) for p in pos]
    xs, ys = [p[0] for p in projected], [p[1] for p in projected]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) * 1.1
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    to_px = lambda p: ((p[0] - cx) / span * size + size / 2, size / 2 - (p[1] - cy) / span * size)
    pixels = [[0, 0, 0, 0] * size for _ in range(size)]
    light = (-0.5, 0.6, 0.62)
    tris = sorted(mesh.triangles, key=lambda t: -sum(projected[i][2] for i in t))
    for t in tris:
        n = mesh.normals[t[0]]
        shade = 0.55 + 0.45 * max(0.0, n[0] * light[0] + n[1] * light[1] + n[2] * light[2])
        color = [min(255, int(255 * c * shade)) for c in mesh.colors[t[0]][:3]]
        (x0, y0), (x1, y1), (x2, y2) = (to_px(projected[i]) for i in t)
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-12:
            continue
        for py in range(max(0, int(min(y0, y1, y2))), min(size, int(max(y0, y1, y2)) + 1)):
            for px in range(max(0, int(min(x0, x1, x2))), min(size, int(max(x0, x1, x2)) + 1)):
                sx, sy = px + 0.5, py + 0.5
                w0 = ((x1 - sx) * (y2 - sy) - (x2 - sx) * (y1 - sy)) / area
                w1 = ((x2 - sx) * (y0 - sy) - (x0 - sx) * (y2 - sy)) / area
                if w0 >= 0 and w1 >= 0 and w0 + w1 <= 1:
                    pixels[py][4 * px:4 * px + 4] = color + [255]
    return png(size, size, b"".join(b"\x00" + bytes(row) for row in pixels))


# ---- content ----------------------------------------------------------------------------------------

def write_json(path, document):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(document, f, indent=1, ensure_ascii=False)
        f.write("\n")


def write_csv(path, rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    with open(os.path.join(ROOT, path), "w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())


def template_name(name):
    return name.replace(" ", "").replace(".", "")




def clips():
    scale = lambda keys: [{"path": "", "property": "scale", "keys": keys}]
    return {
        "souvenir_popup": scale([key(0, [0, 0, 0], "easeOutBack"), key(0.6, [1, 1, 1])]),
        "souvenir_hide": scale([key(0, [1, 1, 1], "easeInBack"), key(0.4, [0, 0, 0])]),
        "souvenir_acquired": [{"path": "", "property": "position", "keys": [
            key(0, [0, -RISE_DEPTH, 0]), key(RISE_SECONDS, [0, 0, 0])]}],
        "wonder_tap": scale([key(0, [1, 1, 1], "easeOutQuad"), key(0.12, [1.15, 0.9, 1.15], "easeInOutSine"),
                             key(0.4, [1, 1, 1])]),
    }


def light_decal():
    m = Mesh()
    m.frustum((0, 0.002, 0), 0.12, 0.12, 0.0001, (1, 0.85, 0.5), 16)
    return m




def check(cities):
    sights = {name: (city, gps) for name, city, gps, _ in SIGHTS if not name.startswith("-")}
    problems = []
    places = [(name, city, gps) for name, city, gps, *_ in SOUVENIRS] + [(n, c, g) for n, (c, g) in sights.items()]
    for name, city, gps in places:
        if not city:
            if name not in sights:
                problems.append(f"{name}: neither a city nor a sight")
            continue
        if city not in cities:
            problems.append(f"{name}: unknown city {city}")
        elif gps:
            lat, lon = map(float, gps.split())
            km = distance_km((lat, lon), cities[city])
            if km > FAR_KM.get(name, MAX_KM):
                problems.append(f"{name}: {km:.0f} km from {city}")
    for name, *_ in SOUVENIRS:
        if "," in name:
            problems.append(f"{name}: a souvenir name holds no comma")
    if problems:
        raise SystemExit("\n".join(problems))


def display_offset(name, gps, turn):
    """"longitude change,latitude change,0,turn": OFFSET_DEGREES towards the landmark's bearing."""
    lat = float(gps.split()[0])
    bearing = math.radians(BESIDE.get(name, 180))
    north = OFFSET_DEGREES * math.cos(bearing)
    east = OFFSET_DEGREES * math.sin(bearing) / math.cos(math.radians(lat))
    return f"{round(east, 4) + 0:g},{round(north, 4) + 0:g},0,{turn}"


def main():
    with open(os.path.join(ROOT, "data", "cities.csv"), encoding="utf-8") as f:
        rows = list(csv.reader(f))[1:]
    cities = {r[0]: tuple(map(float, r[8].split())) for r in rows if len(r) > 8 and r[8]}
    countries = {r[0]: r[7] for r in rows if len(r) > 7}
    check(cities)

    sight_gps = {name: gps for name, _, gps, _ in SIGHTS}
    rows = [["name", "city", "country", "", "", "use", "gps", "description", "offset", "", "", "diorama"]]
    for name, city, gps, text, kind, turn, diorama in SOUVENIRS:
        country = countries.get(city, "")
        offset = display_offset(name, gps or sight_gps[name], turn)
        rows.append([name, city, country, "", "", "x", gps, text, offset, "", "", diorama])
    write_csv("data/souvenirs.csv", rows)
    write_csv("sights.csv", [["name", "city", "gps", "hint"]] + [list(s) for s in SIGHTS])

    for name, path in ((n, "clips/souvenirs/" + n) for n in clips()):
        length = max(k["time"] for t in clips()[name] for k in t["keys"])
        write_json(path, {"name": name, "length": length, "wrap": "once", "tracks": clips()[name]})
    write_json("materials/souvenirs/Souvenir", {"name": "Souvenir", "shader": "Vertex Color Only",
                                                "colors": {"_Color": [1, 1, 1, 1]}})
    write_json("materials/souvenirs/LightDecal", {"name": "SouvenirLightDecal", "shader": "Unlit/Transparent",
                                                  "colors": {"_Color": [1, 0.85, 0.5, 0.55]}})
    write_json("souvenirs/models/LightDecal", light_decal().document())
    os.makedirs(os.path.join(ROOT, "souvenirs", "icons"), exist_ok=True)
    for name, city, gps, text, kind, turn, diorama in SOUVENIRS:
        mesh = build(kind)
        stripped = template_name(name)
        write_json("souvenirs/models/" + stripped, mesh.document())
        write_json("souvenirs/" + stripped, {"object": {"name": stripped, "children": [
            # The proxy hands the clips' camera rumble on, wherever the model stands.
            {"name": "Model", "components": [{"type": "MeshRenderer", "mesh": "souvenirs/models/" + stripped,
                                              "material": "materials/souvenirs/Souvenir"},
                                             {"type": "AnimationEventProxy"}]},
            {"name": "LightDecal01", "active": False, "components": [
                {"type": "MeshRenderer", "mesh": "souvenirs/models/LightDecal",
                 "material": "materials/souvenirs/LightDecal"}]}]}})
        with open(os.path.join(ROOT, "souvenirs", "icons", name.replace(" ", "") + ".png"), "wb") as f:
            f.write(icon(mesh))


if __name__ == "__main__":
    main()
