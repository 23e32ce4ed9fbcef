#!/usr/bin/env python3
"""Writes the effects' particle picture: content/images/fx/SoftDot.png, a white disc whose alpha falls
smoothly from the centre to the rim, so puffs and sparks draw as soft round blobs, not squares.
Deterministic: running it again writes the same file."""

import os

from content_kit import png

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
SIZE = 64


def alpha(x, y):
    r = (((x + 0.5 - SIZE / 2) ** 2 + (y + 0.5 - SIZE / 2) ** 2) ** 0.5) / (SIZE / 2)
    t = max(0.0, 1.0 - r)
    return round(255 * t * t * (3 - 2 * t))


def main():
    raw = b"".join(b"\x00" + b"".join(bytes((255, 255, 255, alpha(x, y))) for x in range(SIZE)) for y in range(SIZE))
    folder = os.path.join(CONTENT, "images", "fx")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "SoftDot.png"), "wb") as out:
        out.write(png(SIZE, SIZE, raw))


if __name__ == "__main__":
    main()
