"""What the content generators share: Natural Earth's attribute tables, sheet text, distances, clip keys, PNGs."""
import csv
import io
import json
import math
import struct
import zlib

EARTH_KM = 6371.0


class Fail(Exception):
    pass


def read_dbf(path):
    """The rows of a dBASE attribute table as dicts of stripped Latin-1 text."""
    data = open(path, "rb").read()
    count, header_len, record_len = struct.unpack_from("<IHH", data, 4)
    fields = []
    pos = 32
    while data[pos] != 0x0D:
        fields.append((data[pos:pos + 11].split(b"\0")[0].decode("ascii"), data[pos + 16]))
        pos += 32
    rows = []
    for i in range(count):
        offset = header_len + i * record_len + 1
        row = {}
        for name, length in fields:
            row[name] = data[offset:offset + length].decode("latin-1").strip()
            offset += length
        rows.append(row)
    return rows


def csv_text(rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    return out.getvalue()


def distance_km(a, b):
    """Great-circle distance between two (lat, lon) points in degrees."""
    lat1, lon1, lat2, lon2 = map(math.radians, (a[0], a[1], b[0], b[1]))
    h = math.sin((lat2 - lat1) / 2) ** 2 + math.cos(lat1) * math.cos(lat2) * math.sin((lon2 - lon1) / 2) ** 2
    return 2 * EARTH_KM * math.asin(min(1.0, math.sqrt(h)))


def key(time, value, ease=None):
    """One key of an animation clip's track."""
    k = {"time": time, "value": value}
    if ease:
        k["ease"] = ease
    return k


# The cut-scenes' and the tutorial's letterbox: two black bars sliding in from the top and bottom edges.
# The show clip switches the blinds on in its first frame and the hide clip off in its last, so the
# blinds being on is the letterbox being down.
LETTERBOX_BAR_HEIGHT = 190
LETTERBOX_IN_Y = 768 - LETTERBOX_BAR_HEIGHT / 2 + 10
LETTERBOX_OUT_Y = 768 + LETTERBOX_BAR_HEIGHT / 2 + 20
LETTERBOX_SLIDE = 0.4


def letterbox_clips():
    def track(path, prop, *keys):
        return {"path": path, "property": prop, "keys": list(keys)}

    def slide(sign, start, end, ease):
        return track("BLINDS/TOP" if sign > 0 else "BLINDS/BOTTOM", "position",
                     key(0, [0, sign * start, 0], ease), key(LETTERBOX_SLIDE, [0, sign * end, 0]))

    def clip(name, tracks):
        return {"name": name, "length": LETTERBOX_SLIDE, "wrap": "once", "tracks": tracks}

    i, o = LETTERBOX_IN_Y, LETTERBOX_OUT_Y
    return [
        clip("letterbox_show", [track("BLINDS", "active", key(0, True)),
                                slide(1, o, i, "easeOutQuad"), slide(-1, o, i, "easeOutQuad")]),
        clip("letterbox_hide", [track("BLINDS", "active", key(0, True), key(LETTERBOX_SLIDE, False)),
                                slide(1, i, o, "easeInQuad"), slide(-1, i, o, "easeInQuad")]),
    ]


def letterbox_blinds(depth=20):
    def bar(name, y):
        return {"name": name, "position": [0, y, 0],
                "components": [{"type": "Sprite", "atlas": "ui/FrontPages", "sprite": "FRAME", "spriteType": "Sliced",
                                "width": 8000, "height": LETTERBOX_BAR_HEIGHT, "color": [0, 0, 0, 1], "depth": 0}]}

    return {"name": "BLINDS", "active": False, "components": [{"type": "Panel", "depth": depth}],
            "children": [bar("TOP", LETTERBOX_IN_Y), bar("BOTTOM", -LETTERBOX_IN_Y)]}


def write_clips(folder, clips):
    """Writes each clip as <name>.json into the folder."""
    folder.mkdir(parents=True, exist_ok=True)
    for c in clips:
        (folder / (c["name"] + ".json")).write_text(json.dumps(c, indent=1) + "\n")


def write_menu_page(content, page, after, state):
    """Puts a page into content/scenes/Main.json as put_menu_page does, and writes the scene back."""
    path = content / "scenes" / "Main.json"
    scene = json.loads(path.read_text())
    put_menu_page(scene, page, after, state)
    path.write_text(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


def put_menu_page(scene, page, after, state):
    """Puts a page tree under the menu's pages of a scene, in place of its old tree or else after the page
    named after, and lists it as the page of the menu state."""
    menu = next(o for o in scene["objects"] if o["name"] == "Menu")
    pages = next(c for c in menu["children"] if c["name"] == "PAGES")["children"]
    names = [c["name"] for c in pages]
    if page["name"] in names:
        pages[names.index(page["name"])] = page
    else:
        pages.insert(names.index(after) + 1, page)
    next(c for c in menu["components"] if c["type"] == "Menu")["pages"][state] = "PAGES/" + page["name"]


def write_texts(content, texts):
    """Puts (key, en, de) rows into content/data/translation.csv: ours replace their old versions in place,
    new ones go at the end; other rows are kept."""
    path = content / "data" / "translation.csv"
    with open(path, encoding="utf-8", newline="") as source:
        table = list(csv.reader(source))
    header = table[0]
    if header[:3] != ["key", "en", "de"] or len(header) != 3:
        raise Fail("translation.csv: expected the columns key, en, de")
    ours = {k: [k, en, de] for k, en, de in texts}
    out = [header] + [ours.pop(row[0]) if row and row[0] in ours else row for row in table[1:]]
    out += [ours[k] for k, _, _ in texts if k in ours]
    path.write_text(csv_text(out), encoding="utf-8")


def png(width, height, raw):
    """An RGBA PNG from scanlines that already carry their filter byte."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# Flat shapes as signed distances in pixels, negative inside.

def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def segment(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)


def polygon(x, y, points):
    inside = False
    best = 1e9
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        best = min(best, segment(x, y, ax, ay, bx, by))
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -best if inside else best


# Flat-shaded vertex-coloured triangles, for the generators' low-poly models.
class MeshBuilder:
    def __init__(self):
        self.positions, self.normals, self.colors, self.indices = [], [], [], []

    def triangle(self, a, b, c, color):
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        ln = math.sqrt(sum(x * x for x in n)) or 1
        # Clockwise seen from outside, as the engine's front faces are.
        for p in (a, c, b):
            self.positions += [round(x, 5) for x in p]
            self.normals += [round(-x / ln, 4) for x in n]
            self.colors += list(color)
            self.indices.append(len(self.indices))

    def quad(self, a, b, c, d, color):
        self.triangle(a, b, c, color)
        self.triangle(a, c, d, color)
