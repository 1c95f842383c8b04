#!/usr/bin/python3
"""Makes the game's sprites, HUD pictures, snowflake and title from the sources in sprites/.

    /usr/bin/python3 tools/art/make_sprites.py              rewrites the pictures under assets/gfx
                                                            (the window's icons among them, app_icon_N)
                                                            and the desktop icons under tools/release/icons
    /usr/bin/python3 tools/art/make_sprites.py --out ROOT   writes both under ROOT instead
    --icons DIR writes the desktop icons under DIR instead of ROOT/tools/release/icons
    /usr/bin/python3 tools/art/make_sprites.py --list       prints the pictures it makes
    --sources DIR reads the text sources from DIR instead of tools/art/sprites

Hand-drawn pictures come straight from the ASCII frames (see pixelart.py for the format);
the frozen Santa, the dolphin's reflection, the radar and the title are drawn here from them
and the palette. The output depends only on the sources: run it twice, get the same bytes.
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import palette  # noqa: E402
import pixelart  # noqa: E402
from PIL import Image  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
SHEETS = ["santa.txt", "penguin.txt", "alarm.txt", "icons.txt", "dolphin.txt", "footstep.txt",
          "snowflake.txt"]
APP_ICON_SHEET = "app_icon.txt"
# The desktop icon at each size: the frame it is made from and the whole factor it is enlarged by.
APP_ICONS = {16: ("icon_16", 1), 32: ("icon_32", 1), 48: ("icon_santa", 1),
             64: ("icon_32", 2), 128: ("icon_32", 4), 256: ("icon_32", 8)}
# The sizes the game gives its own window (the window manager picks among them), read from
# assets/gfx/app_icon_N.png: the same pictures as the desktop's icons.
WINDOW_ICONS = (16, 32, 48, 64)
TITLE_TEXT = "SILENT SANTA"
TITLE_WIDTH = 1014   # drawn at x 133: this width centres it in the 1280 px window


def luminance(rgb):
    r, g, b = rgb[:3]
    return 0.299 * r + 0.587 * g + 0.114 * b


def hash01(*values):
    """A fixed pseudo-random number in [0, 1) for the given integers, the same on every run."""
    h = 2166136261
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 1274126177) & 0xFFFFFFFF
    return (h >> 8) / float(1 << 24)


def by_luminance(rgba, steps):
    """The colour of the first (limit, colour) step whose limit lies above the pixel's luminance."""
    lum = luminance(rgba)
    for limit, rgb in steps:
        if lum < limit:
            return rgb
    return steps[-1][1]


# ---------------------------------------------------------------- frozen Santa

def frozen_overlay(idle):
    """Santa turned to ice inside a block of ice that hugs his shape.

    Drawn over the sinking idle frame with rising opacity, so it must cover every pixel of it."""
    w, h = idle.size
    src = idle.load()
    body = {(x, y) for y in range(h) for x in range(w) if src[x, y][3]}
    # The block: each row spans Santa's row, widened, and a row never narrower than the rows
    # three above or below it, so the sides come out as a few flat facets instead of his curves.
    spans = {}
    for x, y in body:
        lo, hi = spans.get(y, (w, -1))
        spans[y] = (min(lo, x), max(hi, x))
    block = set()
    top = min(spans)
    for y in range(max(0, top - 1), h):
        near = [spans[yy] for yy in range(y - 3, y + 4) if yy in spans]
        if not near:
            continue
        lo = max(0, min(s[0] for s in near) - 1)
        hi = min(w - 1, max(s[1] for s in near) + 1)
        for x in range(lo, hi + 1):
            block.add((x, y))
    ice_steps = [(45, palette.OUTLINE_SOFT), (70, palette.WATER_LIGHT),
                 (130, palette.ICE_CRACK), (205, palette.ICE), (256, palette.ICE_SHINE)]
    out = Image.new("RGBA", (w, h), pixelart.CLEAR)
    dst = out.load()
    for x, y in block:
        edge = any((x + dx, y + dy) not in block for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if edge:
            dst[x, y] = palette.OUTLINE_SOFT + (255,)
        elif (x, y) in body:
            dst[x, y] = by_luminance(src[x, y], ice_steps) + (255,)
        else:
            dst[x, y] = palette.ICE_CRACK + (150,)
    # Light glances off the block in two short diagonal streaks at its upper left.
    lo_x = min(x for x, _ in block)
    for x, y in block:
        if dst[x, y][:3] == palette.OUTLINE_SOFT:
            continue
        d = x + y - lo_x - top
        if (d in (8, 9) or d == 13) and y < top + 24:
            dst[x, y] = palette.ICE_SHINE + (230 if (x, y) in body else 170,)
    for x, y in block:
        if dst[x, y][:3] == palette.OUTLINE_SOFT:
            continue
        inner_top = (x, y - 1) in block and dst[x, y - 1][:3] == palette.OUTLINE_SOFT
        inner_left = (x - 1, y) in block and dst[x - 1, y][:3] == palette.OUTLINE_SOFT
        if inner_top or inner_left:
            dst[x, y] = palette.ICE_SHINE + (255,)
    # A few cracks, fixed by the hash so every run draws the same ones.
    for n in range(4):
        x = int(14 + hash01(n, 1) * (w - 28))
        y = int(12 + hash01(n, 2) * (h - 26))
        for step in range(5):
            if (x, y) in block and dst[x, y][:3] != palette.OUTLINE_SOFT:
                dst[x, y] = palette.WATER_LIGHT + (255,)
            x += 1 if hash01(n, step, 3) < 0.6 else 0
            y += 1
    return out


# ------------------------------------------------------------- the dolphin's reflection

def reflection(dolphin):
    """The dolphin upside down, as the dark sea would mirror it: dimmer, bluer, see-through."""
    w, h = dolphin.size
    flipped = dolphin.transpose(Image.FLIP_TOP_BOTTOM)
    src = flipped.load()
    out = Image.new("RGBA", (w, h), pixelart.CLEAR)
    dst = out.load()
    steps = [(60, palette.WATER_DEEP), (110, palette.REFLECT_DARK),
             (150, palette.REFLECT), (256, palette.REFLECT_LIGHT)]
    lighter = {palette.WATER_DEEP: palette.REFLECT_DARK, palette.REFLECT_DARK: palette.REFLECT,
               palette.REFLECT: palette.REFLECT_LIGHT, palette.REFLECT_LIGHT: palette.REFLECT_LIGHT}
    for y in range(h):
        # Fainter the deeper it lies below the water line (row 0 touches the line).
        alpha = int(round(210 - 110 * y / (h - 1)))
        for x in range(w):
            p = src[x, y]
            if not p[3]:
                continue
            rgb = by_luminance(p, steps)
            # Ripples: every third row catches a little light from the sky.
            if y % 3 == 1 and (x // 4 + y) % 2 == 0:
                rgb = lighter[rgb]
            dst[x, y] = rgb + (alpha,)
    return out


# ---------------------------------------------------------------------- radar

RADAR_W, RADAR_H = 118, 20
RADAR_STOPS = [(0.0, palette.WATER), (0.22, palette.WATER_LIGHT), (0.42, palette.PINE_LIGHT),
               (0.62, palette.GOLD), (0.80, palette.BEAK), (1.0, palette.RED_LIGHT)]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def radar_colour(t):
    for (t0, c0), (t1, c1) in zip(RADAR_STOPS, RADAR_STOPS[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return RADAR_STOPS[-1][1]


def radar_bar():
    """Cold blue far away, glowing red when the dolphin is near: the HUD shows its left part."""
    img = Image.new("RGBA", (RADAR_W, RADAR_H), pixelart.CLEAR)
    px = img.load()
    for x in range(RADAR_W):
        base = radar_colour(x / (RADAR_W - 1))
        gap = x % 6 == 5
        for y in range(RADAR_H):
            if y <= 1:
                c = mix(base, (255, 255, 255), 0.45)        # glassy top edge
            elif y <= 5:
                c = mix(base, (255, 255, 255), 0.2)
            elif y >= RADAR_H - 2:
                c = mix(base, palette.OUTLINE, 0.55)       # shade along the bottom
            elif y >= RADAR_H - 6:
                c = mix(base, palette.OUTLINE, 0.25)
            else:
                c = base
            if gap:
                c = mix(c, palette.OUTLINE, 0.45)           # segments, like a gauge's lamps
            px[x, y] = c + (255,)
    return img


def radar_background():
    """The gauge's frame: the bar is drawn into its dark slot at (2, 2)."""
    w, h = RADAR_W + 4, RADAR_H + 4
    img = Image.new("RGBA", (w, h), pixelart.CLEAR)
    px = img.load()
    for y in range(h):
        for x in range(w):
            corner = (x in (0, w - 1)) and (y in (0, h - 1))
            if corner:
                continue
            if x in (0, w - 1) or y in (0, h - 1):
                c = palette.OUTLINE
            elif x == 1 or y == 1:
                c = palette.ROCK_LIGHT if (x == 1 and y == 1) else palette.ROCK
            elif x == w - 2 or y == h - 2:
                c = palette.ROCK_DARK
            else:
                # The empty slot: deep blue-black with faint segment marks.
                c = palette.OUTLINE if (x - 2) % 6 == 5 else palette.WATER_DEEP
            px[x, y] = c + (255,)
    for x, y in ((1, 1), (w - 2, 1), (1, h - 2), (w - 2, h - 2)):
        px[x, y] = palette.GOLD + (255,)
    return img


# ---------------------------------------------------------------------- title

TITLE_CELL = 2      # one glyph cell is 2 x 2 art pixels
TITLE_PIXEL = 4     # one art pixel is 4 x 4 pixels of the picture
TITLE_GAP = 2       # glyph cells between letters
TITLE_RAMPS = {
    "ice": (palette.ICE_SHINE, palette.ICE, palette.ICE_CRACK, palette.WATER_LIGHT),
    "red": (palette.RED_LIGHT, palette.RED, palette.RED_DARK, palette.OUTLINE_SOFT),
}


def title(font):
    words = TITLE_TEXT.split(" ")
    materials = ["ice", "red"]
    letters = {}        # art pixel -> material
    cursor = 0
    top, left = 5, 3    # room for snow above and the outline to the left
    glyph_h = None
    for wi, word in enumerate(words):
        if wi:
            cursor += 5
        for ci, ch in enumerate(word):
            if ci:
                cursor += TITLE_GAP
            name = "glyph_" + ch
            if name not in font.frames:
                raise pixelart.SourceError(font.path, 0, f"no glyph for '{ch}' in the title")
            rows = font.frames[name]
            glyph_h = len(rows)
            for gy, row in enumerate(rows):
                for gx, c in enumerate(row):
                    if c != ".":
                        for sy in range(TITLE_CELL):
                            for sx in range(TITLE_CELL):
                                letters[(left + (cursor + gx) * TITLE_CELL + sx,
                                         top + gy * TITLE_CELL + sy)] = materials[wi % 2]
            cursor += len(rows[0])
    art_w = left + cursor * TITLE_CELL + 4
    art_h = top + glyph_h * TITLE_CELL + 6
    bottom = top + glyph_h * TITLE_CELL - 1
    art = {}
    # Letters: lit rim at the top and left, shade at the bottom and right, a dithered change
    # of shade across the middle.
    for (x, y), mat in letters.items():
        ramp = TITLE_RAMPS[mat]
        t = (y - top) / (bottom - top)
        if (x, y - 1) not in letters or (x - 1, y) not in letters:
            c = ramp[0]
        elif (x, y + 1) not in letters or (x + 1, y) not in letters:
            c = ramp[3]
        elif t < 0.42 or (t < 0.55 and (x + y) % 2 == 0):
            c = ramp[1]
        else:
            c = ramp[2]
        art[(x, y)] = c
    def open_towards(x, y, dy):
        y += dy
        while top - 1 <= y <= bottom + 1:
            if (x, y) in letters:
                return False
            y += dy
        return True

    # Snow on every edge open to the sky: a lumpy cushion that overhangs the ends a little.
    snow = {}
    for (x, y) in letters:
        if not open_towards(x, y, -1):
            continue
        lump = 1.3 + 0.9 * math.sin(x * 0.55 + y) + 0.6 * math.sin(x * 1.7 + 2.0)
        height = max(1, min(3, int(round(lump))))
        for k in range(height + 1):
            snow[(x, y - k)] = k
        for dx in (-1, 1):
            if (x + dx, y) not in letters and open_towards(x + dx, y, 1) and open_towards(x + dx, y, -1):
                snow.setdefault((x + dx, y - 1), 0)
                snow.setdefault((x + dx, y), 0)
        if hash01(x, y, 7) < 0.18 and (x, y + 1) in letters:
            snow[(x, y + 1)] = -1                          # a drip down the letter's face
    for (x, y), k in snow.items():
        above = (x, y - 1) in snow
        if not above:
            c = palette.SNOW_BRIGHT
        elif k <= 0:
            c = palette.SNOW_SHADE if (x, y + 1) not in snow else palette.SNOW_LIGHT
        else:
            c = palette.FUR
        art[(x, y)] = c
    # Icicles hang from the lower edges, more of them under the icy word.
    for (x, y), mat in letters.items():
        if not open_towards(x, y, 1) or (x, y + 1) in snow:
            continue
        chance = 0.28 if mat == "ice" else 0.12
        if hash01(x, y, 11) < chance and (x - 1, y + 1) not in art and (x + 1, y + 1) not in art:
            length = 1 + int(hash01(x, y, 12) * 3)
            for k in range(1, length + 1):
                art[(x, y + k)] = palette.ICE_SHINE if k == 1 else (
                    palette.ICE if k < length else palette.ICE_CRACK)
    # Dark outline around everything, then a drop shadow so the title stands out from the snow.
    solid = set(art)
    for x, y in list(solid):
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1)):
            q = (x + dx, y + dy)
            if q not in solid:
                art[q] = palette.OUTLINE
    shadow = {}
    for x, y in art:
        for q in ((x + 1, y + 1), (x, y + 1)):
            if q not in art:
                shadow[q] = palette.OUTLINE_SOFT
    # Twinkling stars around the title.
    stars = [(2, 2), (art_w - 6, 3), (art_w // 2 - 2, 1), (art_w // 4, art_h - 3), (3 * art_w // 4 + 4, art_h - 2)]
    for sx, sy in stars:
        for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
            q = (sx + dx, sy + dy)
            if q not in art:
                art[q] = palette.LAMP_HOT if (dx, dy) == (0, 0) else palette.GOLD
    width_px = art_w * TITLE_PIXEL
    height_px = (art_h + 1) * TITLE_PIXEL
    if width_px > TITLE_WIDTH:
        raise ValueError(f"title is {width_px} px wide, more than {TITLE_WIDTH}")
    small = Image.new("RGBA", (art_w + 1, art_h + 1), pixelart.CLEAR)
    px = small.load()
    for layer, alpha in ((shadow, 200), (art, 255)):
        for (x, y), c in layer.items():
            if 0 <= x <= art_w and 0 <= y <= art_h:
                px[x, y] = c + (alpha,)
    big = small.resize(((art_w + 1) * TITLE_PIXEL, height_px), Image.NEAREST)
    out = Image.new("RGBA", (TITLE_WIDTH, height_px), pixelart.CLEAR)
    out.paste(big, ((TITLE_WIDTH - big.size[0]) // 2, 0))
    return out


# ---------------------------------------------------------------------- desktop icons

def app_icons(sheet, pictures):
    """{size: picture}: each frame enlarged pixel for pixel, so the art stays crisp."""
    frames = dict(pictures)
    for frame in sheet.frames:
        frames[frame] = sheet.image(frame)
    icons = {}
    for size, (frame, factor) in sorted(APP_ICONS.items()):
        if frame not in frames:
            raise pixelart.SourceError(sheet.path, 0, f"frame '{frame}' is missing")
        img = frames[frame]
        if img.size != (size // factor, size // factor) or size % factor:
            raise pixelart.SourceError(sheet.path, 0, f"frame '{frame}' is {img.size[0]} x {img.size[1]}, "
                                       f"the {size} px icon needs {size // factor} x {size // factor}")
        icons[size] = img.resize((size, size), Image.NEAREST)
    return icons


# ---------------------------------------------------------------------- all of it

def build(sources):
    """Every picture this tool owns, as {path under assets/gfx without .png: image}."""
    pictures = {}
    sheets = {}
    for name in SHEETS:
        sheet = pixelart.Sheet(os.path.join(sources, name))
        sheets[name] = sheet
        for frame in sheet.frames:
            pictures[frame] = sheet.image(frame)
    for needed in ("santa/santa_idle_01", "dolphin_main"):
        if needed not in pictures:
            raise pixelart.SourceError(sources, 0, f"frame '{needed}' is missing")
    pictures["santa/santa_frozen"] = frozen_overlay(pictures["santa/santa_idle_01"])
    pictures["dolphin_reflect"] = reflection(pictures["dolphin_main"])
    pictures["radar_bar"] = radar_bar()
    pictures["radar_bg"] = radar_background()
    pictures["title"] = title(pixelart.Sheet(os.path.join(sources, "title_font.txt")))
    return pictures


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=ROOT, help="the repository, or a folder laid out like it")
    parser.add_argument("--sources", default=os.path.join(HERE, "sprites"))
    parser.add_argument("--icons", help="where the desktop icons go (default: tools/release/icons under --out)")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args(argv)
    try:
        pictures = build(args.sources)
        icons = app_icons(pixelart.Sheet(os.path.join(args.sources, APP_ICON_SHEET)), pictures)
    except (pixelart.SourceError, OSError) as e:
        print(f"make_sprites: {e}", file=sys.stderr)
        return 1
    for size in WINDOW_ICONS:
        pictures[f"app_icon_{size}"] = icons[size]
    icon_dir = args.icons or os.path.join(args.out, "tools", "release", "icons")
    for size, icon in icons.items():
        name = f"silent-santa-{size}.png"
        if args.list:
            print(os.path.join(os.path.relpath(icon_dir, args.out), name))
            continue
        os.makedirs(icon_dir, exist_ok=True)
        pixelart.save_png(icon, os.path.join(icon_dir, name))
    for name in sorted(pictures):
        if args.list:
            print(name + ".png")
            continue
        path = os.path.join(args.out, "assets", "gfx", name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        pixelart.save_png(pictures[name], path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
