#!/usr/bin/env python3
"""Writes galapagos.shp/.shx/.dbf: the main Galapagos islands, which the 1:110m map lacks, as rough
outlines at their true coordinates (WGS 84 degrees), clockwise as every outer ring of a shapefile."""
import math
import os
import struct

# name, centre longitude, centre latitude, half width and half height in degrees, corners
ISLANDS = [
    ("Isabela", -91.10, -0.60, 0.45, 0.55, 10),
    ("Fernandina", -91.55, -0.37, 0.17, 0.16, 8),
    ("Santiago", -90.75, -0.23, 0.20, 0.15, 8),
    ("Santa Cruz", -90.35, -0.63, 0.22, 0.17, 8),
    ("San Cristobal", -89.45, -0.85, 0.25, 0.13, 8),
]


def ring(lon, lat, hw, hh, corners):
    # clockwise with latitude up: the angle falls
    pts = [(round(lon + hw * math.cos(-2 * math.pi * k / corners), 4),
            round(lat + hh * math.sin(-2 * math.pi * k / corners), 4)) for k in range(corners)]
    return pts + [pts[0]]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rings = [ring(*i[1:]) for i in ISLANDS]
    records = []
    for r in rings:
        xs = [p[0] for p in r]
        ys = [p[1] for p in r]
        body = struct.pack('<i4d2i', 5, min(xs), min(ys), max(xs), max(ys), 1, len(r)) + struct.pack('<i', 0)
        body += b''.join(struct.pack('<2d', *p) for p in r)
        records.append(body)
    allx = [p[0] for r in rings for p in r]
    ally = [p[1] for r in rings for p in r]
    bbox = struct.pack('<4d', min(allx), min(ally), max(allx), max(ally)) + struct.pack('<4d', 0, 0, 0, 0)

    def header(length_words):
        return struct.pack('>7i', 9994, 0, 0, 0, 0, 0, length_words) + struct.pack('<2i', 1000, 5) + bbox

    shp = b''
    shx = b''
    offset = 50
    for n, body in enumerate(records, 1):
        shp += struct.pack('>2i', n, len(body) // 2) + body
        shx += struct.pack('>2i', offset, len(body) // 2)
        offset += 4 + len(body) // 2
    with open(os.path.join(here, 'galapagos.shp'), 'wb') as f:
        f.write(header(50 + len(shp) // 2) + shp)
    with open(os.path.join(here, 'galapagos.shx'), 'wb') as f:
        f.write(header(50 + len(shx) // 2) + shx)
    # dBASE III table with one character field "name"
    width = 20
    head = struct.pack('<4BIHH20x', 3, 126, 1, 1, len(ISLANDS), 32 + 32 + 1, 1 + width)
    field = b'name'.ljust(11, b'\0') + b'C' + b'\0' * 4 + bytes([width, 0]) + b'\0' * 14
    rows = b''.join(b' ' + i[0].encode('latin-1').ljust(width) for i in ISLANDS)
    with open(os.path.join(here, 'galapagos.dbf'), 'wb') as f:
        f.write(head + field + b'\r' + rows + b'\x1a')


if __name__ == '__main__':
    main()
