#!/usr/bin/python3
"""Draws one review sheet of every picture the game reads, enlarged and labelled.

    /usr/bin/python3 tools/art/contact_sheet.py [--gfx assets/gfx] [--out build/contact_sheet.png]

Small pictures are enlarged so their pixels can be judged; every picture stands on a checker
so transparency shows. A last panel puts the characters on the snow colour at 1x and 2x and
the HUD over a night scene, the way the game shows them.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import palette  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
FONT = "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf"
SHEET_W = 1800
BG = (40, 44, 58)
LABEL = (230, 232, 240)


def font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def checker(w, h, cell=8):
    img = Image.new("RGB", (w, h), (90, 94, 104))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(120, 124, 134))
    return img


def pictures(gfx):
    found = []
    for folder, _, files in os.walk(gfx):
        for f in files:
            if f.lower().endswith((".png", ".bmp")):
                found.append(os.path.relpath(os.path.join(folder, f), gfx))
    return sorted(found, key=lambda p: (p.count("/") == 0, p))


def scale_for(img):
    w, h = img.size
    if w * h > 100000:
        return 1
    if max(w, h) > 200:
        return 2
    return 8 if max(w, h) <= 20 else 4


def tile(gfx, name, label_font):
    img = Image.open(os.path.join(gfx, name)).convert("RGBA")
    s = scale_for(img)
    big = img.resize((img.size[0] * s, img.size[1] * s), Image.NEAREST)
    w, h = big.size
    folder, _, base = name.rpartition("/")
    out = Image.new("RGB", (max(w, 180) + 16, h + 62), BG)
    back = checker(w, h)
    back.paste(big, (0, 0), big)
    out.paste(back, (8, 54))
    d = ImageDraw.Draw(out)
    d.text((8, 6), base, fill=LABEL, font=label_font)
    d.text((8, 26), f"{folder + '/ ' if folder else ''}{img.size[0]}x{img.size[1]}  x{s}", fill=(160, 166, 184), font=label_font)
    return out


def scene(gfx, label_font):
    """The sprites on the snow colour at 1x and 2x, and the HUD at its window positions."""
    def load(n):
        return Image.open(os.path.join(gfx, n)).convert("RGBA")
    santa = [load(f"santa/santa_idle_0{i}.png") for i in range(1, 6)]
    run = [load(f"santa/santa_run_0{i}.png") for i in range(1, 5)]
    peng = [load(f"penguin/penguin_idle_0{i}.png") for i in range(1, 4)] + \
           [load(f"penguin/penguin_running_0{i}.png") for i in range(1, 5)]
    extra = [load("santa/santa_fish.png"), load("santa/santa_frozen.png")]
    step = load("santa/footstep_snow_01.png")
    strip = Image.new("RGBA", (120 + 70 * 6 + 82 + 38 * len(peng) + 8, 80), palette.SNOW + (255,))
    x = 6
    for i in range(6):
        a = int(255 * (0.48 + 0.08 * i))
        print_ = step.copy()
        print_.putalpha(print_.getchannel("A").point(lambda v, a=a: v * a // 255))
        strip.alpha_composite(print_, (x + 18 * i, 66 - (i % 2) * 4))
    x = 120
    for img in santa[:1] + run + extra:
        dx = 11 if img is extra[0] else 0
        strip.alpha_composite(img, (x + dx, 14))
        x += 70 if img is not extra[0] else 82
    for img in peng:
        strip.alpha_composite(img, (x, 26))
        x += 38
    one = strip.crop((0, 0, x + 4, 80))
    two = one.resize((one.size[0] * 2, one.size[1] * 2), Image.NEAREST)
    # HUD over a dark night sky, at the window positions the game uses.
    hud = Image.new("RGBA", (1280, 80), (16, 20, 34, 255))
    d = ImageDraw.Draw(hud)
    hud.alpha_composite(load("icon_santa.png"), (1060, 11))
    hud.alpha_composite(load("icon_fish.png"), (1166, 18))
    hud.alpha_composite(load("radar_bg.png"), (125, 28))
    bar = load("radar_bar.png")
    hud.alpha_composite(bar.crop((0, 0, 71, 20)), (127, 30))
    f30, f24 = font(30), font(24)
    for text, pos, f in (("x3", (1116, 30), f30), ("x2", (1234, 30), f30), ("Radar:", (30, 30), f24)):
        d.text((pos[0], pos[1] + 2), text, fill=(0, 0, 0), font=f)
        d.text(pos, text, fill=(255, 255, 255), font=f)
    w = max(two.size[0], 1280) + 16
    out = Image.new("RGB", (w, 36 + 80 + 12 + 160 + 12 + 80 + 12), BG)
    dr = ImageDraw.Draw(out)
    dr.text((8, 6), "on the snow colour at 1x and 2x; the HUD at its window positions (radar 0.6)",
            fill=LABEL, font=label_font)
    out.paste(one.convert("RGB"), (8, 36))
    out.paste(two.convert("RGB"), (8, 36 + 92))
    out.paste(hud.convert("RGB"), (8, 36 + 92 + 172))
    return out


def start_screen(gfx, label_font):
    """The title over black with falling snow and the menu, as the start screen draws them."""
    import random
    rng = random.Random(7)
    screen = Image.new("RGBA", (1280, 720), (0, 0, 0, 255))
    flake = Image.open(os.path.join(gfx, "snowflake.png")).convert("RGBA").crop((0, 0, 16, 15))
    for _ in range(260):
        w = 2 * rng.randint(4, 11) + 3
        screen.alpha_composite(flake.resize((w, w), Image.NEAREST), (rng.randint(1, 1279 - w), rng.randint(1, 719 - w)))
    screen.alpha_composite(Image.open(os.path.join(gfx, "title.png")).convert("RGBA"), (133, 175))
    d = ImageDraw.Draw(screen)
    f30 = font(30)
    for text, y, colour in ((">Play<", 380, (255, 250, 100)), ("Exit", 430, (255, 255, 255))):
        w = d.textlength(text, font=f30)
        d.text((640 - w / 2, y + 2), text, fill=(0, 0, 0), font=f30)
        d.text((640 - w / 2, y), text, fill=colour, font=f30)
    out = Image.new("RGB", (1296, 720 + 44), BG)
    ImageDraw.Draw(out).text((8, 6), "start screen at 1x: title at (133, 175), menu at y 380", fill=LABEL, font=label_font)
    out.paste(screen.convert("RGB"), (8, 36))
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--gfx", default=os.path.join(ROOT, "assets", "gfx"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "contact_sheet.png"))
    args = parser.parse_args(argv)
    label_font = font(16)
    tiles = [tile(args.gfx, n, label_font) for n in pictures(args.gfx)]
    rows, row, row_w = [], [], 0
    for t in tiles:
        if row and row_w + t.size[0] > SHEET_W:
            rows.append(row)
            row, row_w = [], 0
        row.append(t)
        row_w += t.size[0]
    if row:
        rows.append(row)
    blocks = [r for r in rows]
    panel = scene(args.gfx, label_font)
    start = start_screen(args.gfx, label_font)
    height = sum(max(t.size[1] for t in r) for r in blocks) + panel.size[1] + start.size[1]
    sheet = Image.new("RGB", (max(SHEET_W, panel.size[0]), height), BG)
    y = 0
    for r in blocks:
        x = 0
        for t in r:
            sheet.paste(t, (x, y))
            x += t.size[0]
        y += max(t.size[1] for t in r)
    sheet.paste(panel, (0, y))
    sheet.paste(start, (0, y + panel.size[1]))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    sheet.save(args.out)
    print(f"contact sheet: {args.out} ({sheet.size[0]} x {sheet.size[1]})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
