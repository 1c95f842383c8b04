"""Review pictures: the tile sheet enlarged with every tile numbered, the overlay pieces, the
whole level rendered from its tiles, and the level marked with its walls, the objects'
footprints (outlined) and the radar zones (tinted: outer, inner, feeding cells).

    /usr/bin/python3 tools/level/contact_sheet.py [OUTDIR]    (default: build/contact)
"""

import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import tilemap as M  # noqa: E402
import levelc  # noqa: E402

T = M.TILE


def tile_of(sheet, n):
    k = (n - 1) * T
    x, y = k % sheet.width, (k // sheet.width) * T
    return sheet.crop((x, y, x + T, y + T))


def numbered_sheet(sheet, scale=3):
    cols = M.SHEET_COLUMNS
    rows = (sheet.width // T) * (sheet.height // T) // cols
    cell = T * scale + 14
    out = Image.new("RGB", (cols * cell + 4, rows * cell + 4), (40, 40, 48))
    d = ImageDraw.Draw(out)
    for n in range(1, cols * rows + 1):
        x, y = 4 + ((n - 1) % cols) * cell, 4 + ((n - 1) // cols) * cell
        out.paste(tile_of(sheet, n).resize((T * scale, T * scale), Image.NEAREST), (x, y + 12))
        label = str(n) + ("  w" if n in M.WATER_RECTS else "")
        d.text((x + 1, y), label, fill=(255, 255, 160) if n in M.WATER_RECTS else (230, 230, 230))
    return out


def overlay_strip(gfx, scale=4, per_row=10):
    n = len(M.OVERLAYS)
    step = T * scale + 8
    rows = (n + per_row - 1) // per_row
    out = Image.new("RGBA", (per_row * step + 8, rows * (T * scale + 24)), (90, 40, 90, 255))
    d = ImageDraw.Draw(out)
    for i, (oid, tile) in enumerate(M.OVERLAYS):
        o = Image.open(os.path.join(gfx, M.OVERLAY_FILE % (i + 1))).convert("RGBA")
        x, y = 8 + (i % per_row) * step, (i // per_row) * (T * scale + 24)
        out.alpha_composite(o.resize((T * scale, T * scale), Image.NEAREST), (x, y + 18))
        d.text((x, y + 3), "%02d id %d t%d" % (i + 1, oid, tile), fill=(255, 255, 255, 255))
    return out


# Tints of the radar zones on the marked level: outer, inner, feeding cells.
ZONE_TINTS = {5: (255, 200, 0, 70), 7: (255, 200, 0, 70), 6: (255, 120, 0, 110), 8: (255, 120, 0, 110),
              10: (230, 0, 0, 150), 11: (230, 0, 0, 150)}


def level_render(sheet, ground, objects, marks=False):
    out = Image.new("RGB", (80 * T, 40 * T), (255, 0, 255))
    for r in range(40):
        for c in range(80):
            t = ground[r * 80 + c]
            if t > 0:
                out.paste(tile_of(sheet, t), (c * T, r * T))
    if marks:
        tint = Image.new("RGBA", out.size, (0, 0, 0, 0))
        dt = ImageDraw.Draw(tint)
        d = ImageDraw.Draw(out)
        for r in range(40):
            for c in range(80):
                v = objects[r * 80 + c]
                flags, code = v & 0xFF, ((v >> 8) + 128) % 256 - 128
                x0, y0 = c * T, r * T
                if flags & 1:
                    d.rectangle((x0, y0, x0 + 31, y0 + 3), fill=(0, 0, 0))
                if flags & 2:
                    d.rectangle((x0, y0, x0 + 3, y0 + 31), fill=(0, 0, 0))
                if flags & 8:
                    d.rectangle((x0 + 28, y0, x0 + 31, y0 + 31), fill=(0, 0, 0))
                if flags & 4:
                    d.rectangle((x0, y0 + 28, x0 + 31, y0 + 31), fill=(0, 0, 0))
                for x1, x2, y1, y2 in M.FOOTPRINTS.get(ground[r * 80 + c], ()):
                    d.rectangle((x0 + x1, y0 + y1, x0 + x2 - 1, y0 + y2 - 1), outline=(0, 0, 0), width=2)
                if code in ZONE_TINTS:
                    dt.rectangle((x0, y0, x0 + 31, y0 + 31), fill=ZONE_TINTS[code])
                elif code and not (40 <= code < 128):
                    d.text((x0 + 8, y0 + 10), str(code), fill=(255, 0, 0))
        out = Image.alpha_composite(out.convert("RGBA"), tint).convert("RGB")
    return out


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "contact")
    os.makedirs(out_dir, exist_ok=True)
    gfx = os.path.join(ROOT, "assets", "gfx")
    sheet = Image.open(os.path.join(gfx, "Tiles1.bmp")).convert("RGB")
    numbered_sheet(sheet).save(os.path.join(out_dir, "tiles_numbered.png"))
    overlay_strip(gfx).save(os.path.join(out_dir, "overlays.png"))
    level = levelc.compile_level(os.path.join(HERE, "level.txt"))
    render = level_render(sheet, level.ground, level.objects)
    render.save(os.path.join(out_dir, "level.png"))
    render.resize((1280, 640), Image.LANCZOS).save(os.path.join(out_dir, "level_half.png"))
    level_render(sheet, level.ground, level.objects, marks=True).save(os.path.join(out_dir, "level_walls.png"))
    print("contact sheets in", out_dir)


if __name__ == "__main__":
    main()
