#!/usr/bin/env python3
"""The cross-promotion fixtures in tests/fixtures/crosspromo/: a publisher's server folder with five made-up
games (feed, pictures, two-second WebM clips encoded by tools/content/webm_clip.cpp on libavcodec), a global
promotion, and the hostile set the readers must refuse. Every clip's right quarter is a grey whose level is
8 x the frame's index, so a test reads which picture it holds. Run again after changing anything here."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_kit  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "tests", "fixtures", "crosspromo")

CLIP_W, CLIP_H, FPS, SECONDS = 160, 90, 15, 2
STRIPE = 16

# Made-up games: folder on the server, name, package id, two colours, codec.
GAMES = [
    ("Harbour Lights", "Harbour Lights", "com.example.harbourlights", (32, 96, 160), (240, 200, 60), "libvpx"),
    ("PaperKites", "Paper Kites", "com.example.paperkites", (200, 60, 60), (250, 240, 220), "libvpx"),
    ("Moss Garden", "Moss Garden", "com.example.mossgarden", (50, 140, 70), (230, 220, 120), "libvpx-vp9"),
    ("Tin Robots", "Tin Robots", "com.example.tinrobots", (110, 110, 130), (250, 120, 40), "libvpx"),
    ("Night Owl Post", "Night Owl Post", "com.example.nightowlpost", (40, 30, 80), (200, 180, 250), "libvpx"),
]
GLOBAL = ("Star Ferry", "Star Ferry", "com.example.starferry", (20, 120, 150), (255, 255, 255))


def folder_of(name):
    return name.lower().replace(" ", "")


def slug(name):
    return folder_of(name)


def clip_frames(back, front):
    """Raw RGB24 frames, top row first: the back colour under a stripe of the front colour along the top, a bar
    of the front colour sweeping across the left three quarters, and the frame marker grey in the right
    quarter."""
    out = bytearray()
    marker_x = CLIP_W * 3 // 4
    for k in range(FPS * SECONDS):
        bar = (k * 4) % marker_x
        grey = bytes([8 * k] * 3)
        row = bytearray()
        for x in range(CLIP_W):
            if x >= marker_x:
                row += grey
            elif bar <= x < bar + 16:
                row += bytes(front)
            else:
                row += bytes(back)
        stripe = bytes(front) * marker_x + grey * (CLIP_W - marker_x)
        out += stripe * STRIPE + bytes(row) * (CLIP_H - STRIPE)
    return bytes(out)


def picture(width, height, back, front):
    """A flat picture: the back colour with a rounded box of the front colour."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            inside = content_kit.rounded_box(x + 0.5, y + 0.5, width / 2, height / 2, width / 3, height / 3,
                                             min(width, height) / 8) < 0
            raw += bytes(front if inside else back) + b"\xff"
    return content_kit.png(width, height, bytes(raw))


def compile_encoder(folder):
    program = os.path.join(folder, "webm_clip")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "libavformat", "libavcodec", "libswscale",
                            "libavutil"], check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", "-O1", os.path.join(HERE, "webm_clip.cpp"), "-o", program] + flags,
                   check=True)
    return program


def encode(program, path, frames, codec, container="webm"):
    with tempfile.NamedTemporaryFile(suffix="." + container) as out:
        subprocess.run([program, out.name, str(CLIP_W), str(CLIP_H), str(FPS), codec, container], input=frames,
                       check=True, capture_output=True)
        shutil.copyfile(out.name, path)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def game_entry(folder, name, package):
    s = slug(name)
    return {
        "folderName": folder, "appName": name,
        "videoClip": s + "_clip.webm", "videoPreviewImage": s + "_preview.png",
        "iconImage": s + "_icon.png", "bannerImage": s + "_banner.png",
        "iOSUrl": "https://apps.example.com/ios/" + s, "androidUrl": "https://apps.example.com/android/" + s,
        "iOSBundleId": package, "androidBundleId": package,
    }


def media(program, server, folder, name, back, front, codec):
    s, f = slug(name), folder_of(folder)
    write(os.path.join(server, f, "image", s + "_preview.png"), picture(CLIP_W, CLIP_H, back, front))
    write(os.path.join(server, f, "image", s + "_icon.png"), picture(64, 64, front, back))
    write(os.path.join(server, f, "image", s + "_banner.png"), picture(256, 128, back, front))
    os.makedirs(os.path.join(server, f, "video"), exist_ok=True)
    encode(program, os.path.join(server, f, "video", s + "_clip.webm"), clip_frames(back, front), codec)


def hostile(program, folder):
    """Inputs each reader must refuse with a logged error, leaving what it had."""
    good = game_entry(*GAMES[0][:3])
    write(os.path.join(folder, "bad.json"), '{"promoGameData": [{"folderName": "Harbour Lights", ')
    write(os.path.join(folder, "wrong_types.json"), json.dumps(
        {"promoGameData": [dict(good, appName=42, videoClip=["x"], androidUrl=True)]}, indent=2) + "\n")
    names = []
    for i, bad in enumerate(["../x", "/etc/passwd", "appinfo.txt", ".hidden", "sub/dir.png", "a\\b.png"]):
        names.append(dict(good, appName="Hostile %d" % i, videoClip=bad, bannerImage=bad, iconImage=bad,
                          videoPreviewImage=bad))
    write(os.path.join(folder, "names.json"), json.dumps({"promoGameData": names}, indent=2) + "\n")
    write(os.path.join(folder, "javascript.json"), json.dumps(
        {"promoGameData": [dict(good, androidUrl="javascript:alert(1)")]}, indent=2) + "\n")
    write(os.path.join(folder, "http.json"), json.dumps(
        {"promoGameData": [dict(good, androidUrl="http://apps.example.com/android/plain")]}, indent=2) + "\n")
    write(os.path.join(folder, "missing_media.json"), json.dumps(
        {"promoGameData": [dict(good, videoClip="nowhere_clip.webm")]}, indent=2) + "\n")
    frames = clip_frames((90, 90, 90), (250, 250, 250))
    encode(program, os.path.join(folder, "matroska_clip.webm"), frames, "libvpx", "matroska")
    whole = open(os.path.join(OUT, "server", "xpromo", "harbourlights", "video", "harbourlights_clip.webm"),
                 "rb").read()
    write(os.path.join(folder, "truncated_clip.webm"), whole[:len(whole) // 3])
    write(os.path.join(folder, "text_clip.webm"), "not a clip\n")
    write(os.path.join(folder, "picture_clip.webm"), picture(16, 16, (0, 0, 0), (255, 255, 255)))


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    server = os.path.join(OUT, "server", "xpromo")
    with tempfile.TemporaryDirectory() as tmp:
        program = compile_encoder(tmp)
        feed = []
        for folder, name, package, back, front, codec in GAMES:
            media(program, server, folder, name, back, front, codec)
            feed.append(game_entry(folder, name, package))
        write(os.path.join(server, "globetrail", "globetrail.json"),
              json.dumps({"promoGameData": feed}, indent=2) + "\n")
        write(os.path.join(server, "test", "test.json"), json.dumps({"promoGameData": feed[2:]}, indent=2) + "\n")
        folder, name, package, back, front = GLOBAL
        s, f = slug(name), folder_of(folder)
        write(os.path.join(server, f, "image", s + "_large.png"), picture(256, 256, back, front))
        write(os.path.join(server, f, "image", s + "_icon.png"), picture(64, 64, front, back))
        promo = {"folderName": folder, "appName": name, "largeImage": s + "_large.png", "iconImage": s + "_icon.png",
                 "iOSUrl": "https://apps.example.com/ios/" + s, "androidUrl": "https://apps.example.com/android/" + s,
                 "iOSBundleId": package, "androidBundleId": package}
        write(os.path.join(server, "global.json"), json.dumps(promo, indent=2) + "\n")
        write(os.path.join(server, "testglobal.json"), json.dumps(dict(promo, appName=name + " (test)"), indent=2) + "\n")
        hostile(program, os.path.join(OUT, "hostile"))


if __name__ == "__main__":
    main()
