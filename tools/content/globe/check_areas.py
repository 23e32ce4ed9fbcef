#!/usr/bin/env python3
"""Checks each baked region's land against GDAL: the area of its land meshes projected onto the sphere
of radius 6 must lie within 1 % of the area GDAL gives the region's parts (the same map files and region
table), densified in degrees and measured in a cylindrical equal-area projection of that sphere.

usage: check_areas.py [CONTENT_DIR]   exit 0 when every region agrees, 1 when one does not, 77 (skipped)
without GDAL's Python bindings (Debian's python3-gdal).
"""

import csv
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
RADIUS = 6.0
TOLERANCE = 0.01
DENSIFY_DEGREES = 0.1
SKIP = 77

try:
    from osgeo import ogr, osr
except ImportError:
    # Debian's bindings belong to Debian's interpreter, which may not be the first python3 on the path.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    print("skipped: GDAL's Python bindings are not installed (Debian: python3-gdal)")
    sys.exit(SKIP)

sys.path.insert(0, TOOLS)
from make_world_sheets import read_shp  # noqa: E402  the part order of the file itself


def mesh_area(path):
    """Area of a binary land mesh's triangles projected onto the sphere of radius 6."""
    data = open(path, "rb").read()
    _, _, flags, count, submeshes, binds, name_length = struct.unpack_from("<4s6I", data, 0)
    pos = 28 + name_length
    index_count = sum(struct.unpack_from("<%dI" % submeshes, data, pos))
    pos += 4 * submeshes
    points = struct.unpack_from("<%df" % (3 * count), data, pos)
    sizes = {1: 12, 2: 8, 4: 8, 8: 4, 16: 32}
    pos += 12 * count + sum(size * count for flag, size in sizes.items() if flags & flag) + 64 * binds
    indices = struct.unpack_from("<%dH" % index_count, data, pos)
    unit = []
    for k in range(count):
        x, y, z = points[3 * k:3 * k + 3]
        length = math.sqrt(x * x + y * y + z * z)
        unit.append((x / length, y / length, z / length))
    total = 0.0
    for t in range(0, index_count, 3):
        a, b, c = (unit[i] for i in indices[t:t + 3])
        cross = (b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0])
        triple = a[0] * cross[0] + a[1] * cross[1] + a[2] * cross[2]
        dots = 1 + sum(a[i] * b[i] + b[i] * c[i] + c[i] * a[i] for i in range(3))
        total += abs(2 * math.atan2(triple, dots))
    return total * RADIUS * RADIUS


def gdal_rings(path):
    """Per record, GDAL's rings in the file's part order, matched to the file's parts by their points."""
    source = ogr.Open(path + ".shp")
    layer = source.GetLayer(0)
    raw = read_shp(path + ".shp")
    records = []
    for r, feature in enumerate(layer):
        geometry = feature.GetGeometryRef()
        polygons = [geometry.GetGeometryRef(i) for i in range(geometry.GetGeometryCount())] \
            if geometry.GetGeometryType() == ogr.wkbMultiPolygon else [geometry]
        rings = [p.GetGeometryRef(i).Clone() for p in polygons for i in range(p.GetGeometryCount())]
        by_start = {(round(ring.GetX(0), 9), round(ring.GetY(0), 9), ring.GetPointCount()): ring for ring in rings}
        records.append([by_start[(round(part[0][0], 9), round(part[0][1], 9), len(part))] for part in raw[r]])
    return records


def ring_area(ring, projection):
    """GDAL's area of one ring as a polygon of its own, densified in degrees, on the equal-area sphere."""
    polygon = ogr.Geometry(ogr.wkbPolygon)
    polygon.AddGeometry(ring)
    polygon.Segmentize(DENSIFY_DEGREES)
    polygon.Transform(projection)
    return polygon.GetArea()


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOOLS, "..", "..", "content")
    geographic = osr.SpatialReference()
    geographic.ImportFromProj4("+proj=longlat +R=%g +no_defs" % RADIUS)
    geographic.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    equal_area = osr.SpatialReference()
    equal_area.ImportFromProj4("+proj=cea +R=%g +lon_0=0 +lat_ts=0 +no_defs" % RADIUS)
    projection = osr.CoordinateTransformation(geographic, equal_area)

    rows = list(csv.DictReader(open(os.path.join(HERE, "regions.csv"), encoding="utf-8")))
    rings = {}
    expected = {}
    for row in rows:
        if not row["region"]:
            continue
        if row["file"] not in rings:
            rings[row["file"]] = gdal_rings(os.path.join(TOOLS, row["file"]))
        ring = rings[row["file"]][int(row["record"])][int(row["part"])]
        area = ring_area(ring, projection)
        # The file winds outer rings clockwise and holes the other way round.
        signed = sum(ring.GetX(i) * ring.GetY(i + 1) - ring.GetX(i + 1) * ring.GetY(i)
                     for i in range(ring.GetPointCount() - 1))
        expected[row["region"]] = expected.get(row["region"], 0.0) + (area if signed < 0 else -area)

    failed = 0
    for region, area in expected.items():
        baked = mesh_area(os.path.join(content, "meshes", "globe", region.replace(" ", "") + ".bytes"))
        off = baked / area - 1
        failed += abs(off) > TOLERANCE
        print("%-16s GDAL %9.5f  baked %9.5f  %+.2f %%%s" % (region, area, baked, 100 * off,
                                                             "  OVER 1 %" if abs(off) > TOLERANCE else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
