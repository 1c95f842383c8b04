"""Paints the ground tile sheet gfx/Tiles1.bmp and the overlay pieces gfx/tileOver_NN.png.

Every picture is drawn here from the shared palette; nothing is read from disk. The same code
always gives the same bytes. Run through generate.py.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
import palette as P  # noqa: E402
import tilemap as M  # noqa: E402
from paint import Canvas, noise, chance, shape, ellipse, union, box, CLEAR  # noqa: E402

T = M.TILE
WATER_COLOURS = (P.WATER_DEEP, P.WATER, P.WATER_LIGHT)


# ---------------------------------------------------------------- ground


def snow(seed, style="plain"):
    """Snow ground: the footprint colour almost everywhere, a few flecks for texture."""
    c = Canvas(T, T, P.SNOW)
    for y in range(T):
        for x in range(T):
            n = noise(x, y, seed) % 1000
            if n < 10:
                c.set(x, y, P.SNOW_LIGHT)
            elif n < 16:
                c.set(x, y, P.SNOW_SHADE)
    if style == "sparkle":
        for i in range(4):
            x, y = 3 + noise(i, 1, seed) % 26, 3 + noise(i, 2, seed) % 26
            c.set(x, y, P.SNOW_BRIGHT)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.set(x + dx, y + dy, P.SNOW_LIGHT)
    elif style == "grass":
        for i in range(3):
            x, y = 4 + noise(i, 3, seed) % 22, 8 + noise(i, 4, seed) % 18
            for k, h in ((0, 3), (2, 4), (4, 2)):
                for j in range(h):
                    c.set(x + k + (j == h - 1 and k == 0) * -1, y - j, P.PINE_DARK if j else P.SNOW_SHADE)
            c.rect(x - 1, y + 1, x + 6, y + 2, P.SNOW_SHADE)
    elif style == "pebbles":
        for i in range(3):
            x, y = 4 + noise(i, 5, seed) % 23, 4 + noise(i, 6, seed) % 23
            c.rect(x, y, x + 3, y + 2, P.ROCK)
            c.set(x, y, P.ROCK_LIGHT)
            c.rect(x, y + 2, x + 3, y + 3, P.SNOW_SHADE)
            c.set(x + 2, y + 1, P.ROCK_DARK)
    elif style == "ripples":
        for i in range(4):
            x, y = 2 + noise(i, 7, seed) % 22, 3 + noise(i, 8, seed) % 26
            c.rect(x, y, x + 6, y + 1, P.SNOW_LIGHT)
            c.rect(x + 1, y + 1, x + 7, y + 2, P.SNOW_SHADE)
    return c


def water(c, rects, seed, style="calm"):
    """Fill the water rectangles; ripples only in water colours, surf along the land."""
    inside = lambda x, y: any(x1 <= x < x2 and y1 <= y < y2 for x1, x2, y1, y2 in rects)
    base = P.WATER_DEEP if style == "deep" else P.WATER
    for y in range(T):
        for x in range(T):
            if inside(x, y):
                c.set(x, y, base)
    # ripples: short light dashes with a dark trough under them
    count = {"calm": 5, "ripples": 9, "swell": 6, "stars": 3, "deep": 4}.get(style, 5)
    for i in range(count):
        x, y = noise(i, 11, seed) % 28, 1 + noise(i, 12, seed) % 29
        ln = 3 + noise(i, 13, seed) % 3
        if style == "swell":
            ln += 4
        for k in range(ln):
            if inside(x + k, y) and inside(x + k, y + 1):
                c.set(x + k, y, P.WATER_LIGHT if style != "deep" else P.WATER)
                if style != "deep":
                    c.set(x + k + 1, y + 1, P.WATER_DEEP)
    if style == "stars":
        for i in range(5):
            x, y = 2 + noise(i, 14, seed) % 28, 2 + noise(i, 15, seed) % 28
            if inside(x, y):
                c.set(x, y, P.WATER_LIGHT)
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    if inside(x + dx, y + dy) and noise(x + dx, y + dy, seed) % 3:
                        c.set(x + dx, y + dy, P.WATER)
    # The water line: the sea's first pixel beside land is its darkest, so the pale shore
    # stands on a dark edge even at night under heavy snow; surf breaks just beyond it.
    for y in range(T):
        for x in range(T):
            if not inside(x, y):
                continue
            near = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                    if 0 <= x + dx < T and 0 <= y + dy < T and not inside(x + dx, y + dy)]
            if near:
                c.set(x, y, P.WATER_DEEP)
            elif any(0 <= x + dx < T and 0 <= y + dy < T and not inside(x + dx, y + dy)
                     for dx in (-2, 0, 2) for dy in (-2, 0, 2)) and noise(x, y, seed + 7) % 4:
                c.set(x, y, P.WATER_LIGHT)
    return inside


def dist_to_rects(x, y, rects):
    best = 99
    for x1, x2, y1, y2 in rects:
        dx = max(x1 - x, 0, x - (x2 - 1))
        dy = max(y1 - y, 0, y - (y2 - 1))
        best = min(best, max(dx, dy))
    return best


def shore_band(c, land, rects, seed):
    """Foam and wet snow on the land side of the water line; the water itself is untouched.
    A pale rim, with no dark band behind it, keeps the shore readable at night. Where the
    snow is exact snow or ice stays as it was: footprints and sliding depend on those."""
    for y in range(T):
        for x in range(T):
            if not land(x, y):
                continue
            d = dist_to_rects(x, y, rects)
            wobble = noise(x // 3, y // 3, seed) % 3
            if d == 1 or (d == 2 and wobble == 0):
                c.set(x, y, P.FOAM if noise(x, y, seed) % 6 else P.ICE_SHINE)
            elif d == 2 or (d == 3 and wobble < 2):
                c.set(x, y, P.ICE if noise(x, y, seed + 1) % 3 else P.FOAM)
            elif d == 3 or (d == 4 and wobble == 0):
                c.set(x, y, P.SNOW_LIGHT)


def shore(rects, seed, deco, outside=()):
    """A shore tile: water exactly in rects, snow elsewhere with foam along the water line."""
    c = snow(seed)
    inside = water(c, rects, seed) if rects else (lambda x, y: False)
    land = lambda x, y: not inside(x, y)
    shore_band(c, land, list(rects) + list(outside), seed)
    if deco:
        allr = list(rects) + list(outside)
        spots = [(x, y) for y in range(4, 27) for x in range(4, 27)
                 if all(land(x + dx, y + dy) and dist_to_rects(x + dx, y + dy, allr) > 5
                        for dx in (0, 5) for dy in (0, 4))]
        if spots:
            x, y = spots[noise(seed, 1, 99) % len(spots)]
            deco(c, x, y, seed)
    return c


def deco_pebbles(c, x, y, seed):
    for i, (dx, dy) in enumerate(((0, 0), (3, 2), (1, 3))):
        c.rect(x + dx, y + dy, x + dx + 2, y + dy + 2, P.ROCK if i else P.ROCK_LIGHT)
        c.set(x + dx + 1, y + dy + 1, P.ROCK_DARK)


def deco_rock(c, x, y, seed):
    r = Canvas(8, 7)
    shape(r, ellipse(4, 4, 4, 3.2), P.ROCK_LIGHT, P.ROCK, P.ROCK_DARK, P.OUTLINE)
    r.rect(2, 1, 6, 2, P.SNOW_BRIGHT)
    c.rect(x, y + 6, x + 8, y + 7, P.SNOW_SHADE)
    c.paste(r, x, y)


def deco_ice(c, x, y, seed):
    for dx in range(6):
        for dy in range(4):
            if (dx + dy) % 5 != 4:
                c.set(x + dx, y + dy, P.ICE)
    c.rect(x + 1, y, x + 4, y + 1, P.ICE_SHINE)
    c.rect(x, y + 4, x + 6, y + 5, P.ICE_CRACK)


def deco_drift(c, x, y, seed):
    c.rect(x, y, x + 6, y + 1, P.SNOW_BRIGHT)
    c.rect(x - 1, y + 1, x + 7, y + 2, P.SNOW_LIGHT)
    c.rect(x, y + 2, x + 6, y + 3, P.SNOW_SHADE)


def deco_reeds(c, x, y, seed):
    for k, h in ((0, 5), (2, 7), (4, 4)):
        for j in range(h):
            c.set(x + k, y + 6 - j, P.WOOD if j < h - 1 else P.WOOD_DARK)
        c.set(x + k, y + 6 - h, P.WOOD_LIGHT)
    c.rect(x - 1, y + 7, x + 6, y + 8, P.SNOW_SHADE)


def deco_post(c, x, y, seed):
    c.rect(x + 1, y - 2, x + 4, y + 6, P.WOOD)
    c.rect(x + 1, y - 2, x + 2, y + 6, P.WOOD_LIGHT)
    c.rect(x + 3, y - 2, x + 4, y + 6, P.WOOD_DARK)
    c.rect(x + 1, y - 3, x + 4, y - 2, P.SNOW_BRIGHT)
    c.rect(x, y + 6, x + 5, y + 7, P.SNOW_SHADE)
    for yy in range(y - 3, y + 6):
        c.set(x, yy, P.OUTLINE)
        c.set(x + 4, yy, P.OUTLINE)


DECOS = [None, deco_pebbles, deco_ice, deco_rock, deco_drift, deco_reeds, deco_post]


def inner_corner(corner, seed):
    """Land touching the sea only at one corner: the neighbours' water lies just outside."""
    outside = {
        "NE": [(20, 32, -32, 0), (32, 64, 0, 13)],
        "NW": [(0, 15, -32, 0), (-32, 0, 0, 13)],
        "SE": [(20, 32, 32, 64), (32, 64, 12, 32)],
        "SW": [(0, 15, 32, 64), (-32, 0, 12, 32)],
    }[corner]
    return shore([], seed, None, outside)


def patch(mask, seed, kind):
    """Ice or cobbles, 16 drawings by which neighbours continue the patch (1 N, 2 E, 4 S, 8 W)."""
    c = snow(seed)
    open_n, open_e, open_s, open_w = (not mask & 1), (not mask & 2), (not mask & 4), (not mask & 8)
    m = 3  # snow margin where the patch ends

    def edge_dist(x, y):
        d = 99
        if open_n:
            d = min(d, y - m)
        if open_s:
            d = min(d, (T - 1 - m) - y)
        if open_w:
            d = min(d, x - m)
        if open_e:
            d = min(d, (T - 1 - m) - x)
        # round the corners where two open sides meet
        for cx_open, cy_open, cx, cy in ((open_w, open_n, m + 4, m + 4), (open_e, open_n, T - 1 - m - 4, m + 4),
                                         (open_w, open_s, m + 4, T - 1 - m - 4), (open_e, open_s, T - 1 - m - 4, T - 1 - m - 4)):
            if cx_open and cy_open and ((x < cx) == (cx < 16)) and ((y < cy) == (cy < 16)):
                r = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                d = min(d, int(4 - r + 0.5))
        return d

    for y in range(T):
        for x in range(T):
            d = edge_dist(x, y)
            wob = noise(x // 2 if (open_n or open_s) else x, y // 2 if (open_w or open_e) else y, seed) % 2
            if d < -wob:
                continue  # snow margin
            if kind == "ice":
                if d <= 0:
                    col = P.ICE_CRACK
                elif d == 1:
                    col = P.ICE_SHINE if (open_n and y < 16) or (open_w and x < 16) else P.ICE
                else:
                    col = P.ICE
                c.set(x, y, col)
            else:
                c.set(x, y, P.SNOW_SHADE if d <= 0 else cobble(x, y))
    if kind == "ice":
        # long diagonal glints and a hair crack, kept sparse so the ice stays ice
        for i in range(2):
            x0, y0 = 6 + noise(i, 21, seed) % 16, 6 + noise(i, 22, seed) % 16
            for k in range(5):
                if c.get(x0 + k, y0 - k)[:3] == P.ICE:
                    c.set(x0 + k, y0 - k, P.ICE_SHINE)
        if seed % 2:
            x0, y0 = 8 + noise(3, 23, seed) % 12, 10 + noise(3, 24, seed) % 10
            for k in range(6):
                xx, yy = x0 + k, y0 + (k * k) // 12
                if c.get(xx, yy)[:3] == P.ICE:
                    c.set(xx, yy, P.ICE_CRACK)
    return c


# Where the flagstones' joints fall in a tile: rows, and columns for even and odd rows.
FLAG_ROWS = (0, 11, 22)
FLAG_COLUMNS = ((0, 11, 21), (5, 16, 27))


def cobble(x, y):
    """Flat flagstones repeating every 32 pixels, pale and warm with snow in their joints, so the
    path lies level with the snow and never reads as the grey stone of a wall."""
    row = max(i for i, r in enumerate(FLAG_ROWS) if r <= y)
    top = FLAG_ROWS[row]
    bottom = FLAG_ROWS[row + 1] if row + 1 < len(FLAG_ROWS) else T
    starts = FLAG_COLUMNS[row % 2]
    left = max((s for s in starts if s <= x), default=starts[-1] - T)
    right = min((s for s in starts if s > x), default=starts[0] + T)
    dx, dy = x - left, y - top
    ex, ey = right - 1 - x, bottom - 1 - y
    if dx == 0 or dy == 0 or (dx <= 1 and dy <= 1) or (ex <= 0 and ey <= 0):
        return P.SNOW_LIGHT
    if ey == 0 or ex == 0:
        return P.FUR_DEEP
    if dx == 1 or dy == 1:
        return P.FUR
    return P.FUR_SHADE if noise(left % T, row, 5) % 4 else P.FUR


# ---------------------------------------------------------------- solid scenery


def pine(c, cx, base_y, h, w, seed, snowy=True):
    """A pine in three tiers with snow on the upper edges; drawn over what is there."""
    tiers = 3
    for t in range(tiers):
        top = base_y - h + t * h // (tiers + 1)
        bot = top + h // 2
        half = w * (t + 2) / (tiers + 1) / 2
        inside = lambda x, y, top=top, bot=bot, half=half: top <= y < bot and abs(x + 0.5 - cx) <= half * (y - top + 1) / (bot - top)
        shape(c, inside, P.PINE_LIGHT, P.PINE, P.PINE_DARK, P.OUTLINE)
        if snowy:
            for y in range(top + 1, bot - 1):
                hw = half * (y - top + 1) / (bot - top)
                for x in range(int(cx - hw) + 1, int(cx + hw)):
                    if (y - top) < 2 + noise(x, t, seed) % 2 and c.inside(x, y) and c.get(x, y)[3]:
                        c.set(x, y, P.SNOW_BRIGHT if x < cx else P.SNOW_LIGHT)
                # snow along the left slope of the tier
                xl = int(cx - hw) + 1
                if noise(xl, y, seed) % 3 and c.inside(xl, y) and c.get(xl, y)[3]:
                    c.set(xl, y, P.SNOW_LIGHT)


def forest(seed, edge=None):
    big = Canvas(T * 3, T * 3, P.PINE_DARK)
    # shadowed floor between trees
    for y in range(big.h):
        for x in range(big.w):
            if noise(x, y, seed) % 9 == 0:
                big.set(x, y, P.OUTLINE)
    spots = []
    for i in range(7):
        spots.append((noise(i, 31, seed) % 32, noise(i, 32, seed) % 32))
    spots.sort(key=lambda p: p[1])
    for (x, y) in spots:
        for ox in (0, 32, 64):
            for oy in (0, 32, 64):
                pine(big, x + ox, y + oy + 10, 26, 20, seed + x)
    c = big.crop(32, 32)
    if edge == "S":
        # the wood ends: trunks standing on snow in the lower third
        g = snow(seed)
        for y in range(T):
            for x in range(T):
                if y < 20 - (noise(x // 4, 0, seed) % 4):
                    g.set(x, y, c.get(x, y))
        for i in range(4):
            x = 2 + i * 8 + noise(i, 33, seed) % 4
            top = 15 + noise(i, 34, seed) % 3
            g.rect(x, top, x + 3, 25, P.WOOD)
            g.rect(x, top, x + 1, 25, P.WOOD_DARK)
            g.rect(x - 1, 25, x + 5, 27, P.SNOW_SHADE)
            for yy in range(top, 25):
                g.set(x - 1, yy, P.OUTLINE)
                g.set(x + 3, yy, P.OUTLINE)
        return g
    if edge == "N":
        g = snow(seed)
        tip = Canvas(T * 3, T)
        for i in range(4):
            x = 4 + i * 8 + noise(i, 35, seed) % 3
            pine(tip, x + 32, 40, 34, 16, seed + i)
        for y in range(T):
            for x in range(T):
                px = tip.get(x + 32, y)
                if y >= 12:
                    g.set(x, y, c.get(x, y))
                if px[3]:
                    g.set(x, y, px)
        return g
    return c


def rock(seed, cap=False, face=False):
    c = Canvas(T, T, P.ROCK)
    # big blocks with light top-left edges and dark cracks
    for y in range(T):
        for x in range(T):
            bx, by = (x + (noise(y // 11, 0, seed) % 11)) // 11, y // 11
            lx, ly = (x + (noise(y // 11, 0, seed) % 11)) % 11, y % 11
            if lx == 10 or ly == 10:
                col = P.ROCK_DARK
            elif lx == 0 or ly == 0:
                col = P.ROCK_LIGHT
            else:
                col = (P.ROCK, P.ROCK, P.ROCK_DARK)[noise(bx, by, seed) % 3] if (lx + ly) % 7 == 3 else P.ROCK
            c.set(x, y, col)
    for i in range(3):
        x, y = noise(i, 41, seed) % 30, noise(i, 42, seed) % 30
        c.set(x, y, P.OUTLINE_SOFT)
        c.set(x + 1, y + 1, P.OUTLINE_SOFT)
    if cap:
        for x in range(T):
            depth = 6 + noise(x // 3, 43, seed) % 4
            for y in range(depth):
                c.set(x, y, P.SNOW_BRIGHT if y < 2 else P.SNOW_LIGHT if y < depth - 2 else P.SNOW_SHADE)
            c.set(x, depth, P.OUTLINE_SOFT)
            if noise(x, 44, seed) % 5 == 0:   # icicle
                c.set(x, depth + 1, P.ICE_SHINE)
                c.set(x, depth + 2, P.ICE)
    if face:
        for x in range(T):
            top = 24 + noise(x // 4, 45, seed) % 2
            c.set(x, top, P.OUTLINE)
            for y in range(top + 1, T):
                c.set(x, y, P.SNOW_SHADE if y < top + 3 else P.SNOW)
            c.set(x, top - 1, P.ROCK_DARK)
    return c


# ---------------------------------------------------------------- objects with overlay pieces


def ground(w, h, seed, shadow=None):
    g = Canvas(w, h)
    for ty in range(h // T):
        for tx in range(w // T):
            g.paste(snow(seed + tx * 7 + ty * 13), tx * T, ty * T)
    if shadow:
        cx, cy, rx, ry = shadow
        f = ellipse(cx, cy, rx, ry)
        for y in range(h):
            for x in range(w):
                if f(x, y):
                    g.set(x, y, P.SNOW_SHADE)
    return g


def lamp():
    """A lamp post three cells high: lantern on top, a post with a holly garland, a stone plinth."""
    g = ground(T, 3 * T, 501, shadow=(16, 92, 13, 3.5))
    o = Canvas(T, 3 * T)
    # plinth
    shape(o, box(8, 80, 24, 94), P.ROCK_LIGHT, P.ROCK, P.ROCK_DARK, P.OUTLINE)
    o.rect(9, 80, 23, 83, P.SNOW_BRIGHT)
    o.rect(9, 83, 23, 84, P.SNOW_LIGHT)
    # post
    shape(o, box(13, 24, 19, 81), P.ROCK_LIGHT, P.LAMP_POST, P.OUTLINE_SOFT, P.OUTLINE)
    shape(o, box(11, 74, 21, 81), P.ROCK_LIGHT, P.LAMP_POST, P.OUTLINE_SOFT, P.OUTLINE)
    # holly garland winding round the post, red berries
    for y in range(34, 72):
        x = 16 + int(4 * (((y // 2) % 8) - 4) / 4)
        x = 13 + ((y * 3) // 4) % 6
        if (y // 9) % 2:
            x = 18 - ((y * 3) // 4) % 6
        o.set(x, y, P.PINE_LIGHT if y % 3 else P.PINE)
        o.set(x + 1, y, P.PINE)
        if y % 9 == 4:
            o.set(x, y, P.RED_LIGHT)
            o.set(x + 1, y + 1, P.RED)
    # bow under the lantern
    shape(o, union(ellipse(12.5, 30, 3.5, 2.5), ellipse(19.5, 30, 3.5, 2.5)), P.RED_LIGHT, P.RED, P.RED_DARK, P.OUTLINE)
    shape(o, box(15, 28, 18, 32), P.RED_LIGHT, P.RED, P.RED_DARK, P.OUTLINE)
    o.rect(14, 32, 16, 36, P.RED)
    o.rect(17, 32, 19, 36, P.RED_DARK)
    # lantern: glass box with a warm flame, iron frame, snowy roof, finial
    shape(o, box(8, 9, 24, 25), P.LAMP_HOT, P.LAMP_GLOW, P.GOLD, P.OUTLINE)
    o.rect(15, 9, 17, 25, P.LAMP_POST)
    o.rect(8, 16, 24, 17, P.LAMP_POST)
    for y in range(12, 22):
        for x in range(10, 22):
            if ((x + 0.5 - 16) / 5) ** 2 + ((y + 0.5 - 17) / 6) ** 2 < 0.35 and o.get(x, y)[:3] != P.LAMP_POST:
                o.set(x, y, P.LAMP_HOT)
    shape(o, union(box(6, 6, 26, 9), box(9, 3, 23, 6)), P.ROCK_LIGHT, P.LAMP_POST, P.OUTLINE_SOFT, P.OUTLINE)
    o.rect(7, 5, 25, 6, P.SNOW_BRIGHT)
    o.rect(10, 2, 22, 4, P.SNOW_BRIGHT)
    o.rect(10, 4, 22, 5, P.SNOW_LIGHT)
    o.rect(15, 0, 17, 2, P.GOLD)
    shape(o, box(10, 24, 22, 27), P.ROCK_LIGHT, P.LAMP_POST, P.OUTLINE_SOFT, P.OUTLINE)
    return g, o


def fence():
    """A picket fence piece that repeats seamlessly and ends cleanly on a picket."""
    g = ground(T, T, 601)
    for x in range(T):
        g.set(x, 29, P.SNOW_SHADE)
        g.set(x, 30, P.SNOW_SHADE if x % 4 != 3 else P.SNOW)
    o = Canvas(T, T)
    for rail_y in (15, 23):
        o.rect(0, rail_y, T, rail_y + 3, P.WOOD)
        o.rect(0, rail_y, T, rail_y + 1, P.WOOD_LIGHT)
        o.rect(0, rail_y + 2, T, rail_y + 3, P.WOOD_DARK)
        o.rect(0, rail_y - 1, T, rail_y, P.OUTLINE)
        o.rect(0, rail_y + 3, T, rail_y + 4, P.OUTLINE)
    for i in range(4):
        x0 = 2 + i * 8
        shape(o, lambda x, y, x0=x0: x0 <= x < x0 + 5 and 10 + abs(x - x0 - 2) <= y < 30,
              P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
        o.set(x0 + 2, 10, P.SNOW_BRIGHT)
        o.rect(x0 + 1, 11, x0 + 4, 12, P.SNOW_BRIGHT)
    return g, o


def tree(gifts_left, gifts_right):
    """A snowy pine two cells wide and two high; presents under it in some drawings."""
    g = ground(2 * T, 2 * T, 701, shadow=(32, 59, 26, 4.5))
    o = Canvas(2 * T, 2 * T)
    shape(o, box(28, 46, 37, 60), P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
    # four tiers, widest at the bottom
    tiers = [(2, 20, 10), (10, 31, 17), (19, 43, 23), (29, 53, 29)]
    for i, (top, bot, half) in enumerate(tiers):
        def inside(x, y, top=top, bot=bot, half=half):
            if not (top <= y < bot):
                return False
            hw = half * (y - top + 2) / (bot - top + 1)
            # little notches along the lower edge
            if y >= bot - 2 and int(x / 5) % 2 and abs(x + 0.5 - 32) > hw - 6:
                return False
            return abs(x + 0.5 - 32) <= hw
        shape(o, inside, P.PINE_LIGHT, P.PINE, P.PINE_DARK, P.OUTLINE)
        for y in range(top + 1, bot):
            hw = half * (y - top + 2) / (bot - top + 1)
            for x in range(int(32 - hw) + 1, int(32 + hw)):
                lim = 2 + noise(x // 2, i, 77) % 3
                if y - top < lim and o.get(x, y)[:3] not in (P.OUTLINE,):
                    o.set(x, y, P.SNOW_BRIGHT if x < 34 else P.SNOW_LIGHT)
    # a gold star would give the trees away at night: a snow cap instead
    o.rect(31, 1, 33, 3, P.SNOW_BRIGHT)
    # baubles
    for (x, y, col) in ((24, 27, P.RED_LIGHT), (38, 36, P.GOLD), (22, 46, P.GOLD), (40, 49, P.RED_LIGHT), (31, 40, P.RED_LIGHT)):
        o.set(x, y, col)
        o.set(x + 1, y + 1, P.RED_DARK if col == P.RED_LIGHT else P.GOLD_DARK)
    if gifts_left:
        present(o, 7, 47, 14, 12, P.RED_LIGHT, P.RED, P.RED_DARK, P.GOLD, P.GOLD_DARK)
        present(o, 17, 52, 9, 8, P.PINE_LIGHT, P.PINE, P.PINE_DARK, P.RED_LIGHT, P.RED)
    if gifts_right:
        present(o, 43, 49, 13, 11, P.ICE_SHINE, P.FUR, P.FUR_SHADE, P.RED_LIGHT, P.RED)
    return g, o


def present(o, x, y, w, h, light, base, dark, ribbon, ribbon_dark):
    shape(o, box(x, y, x + w, y + h), light, base, dark, P.OUTLINE)
    mx = x + w // 2
    o.rect(mx - 1, y + 1, mx + 1, y + h - 1, ribbon)
    o.rect(mx, y + 1, mx + 1, y + h - 1, ribbon_dark)
    my = y + h // 2
    o.rect(x + 1, my, x + w - 1, my + 1, ribbon)
    shape(o, union(ellipse(mx - 2, y - 1, 2.5, 2), ellipse(mx + 2, y - 1, 2.5, 2)), ribbon, ribbon, ribbon_dark, P.OUTLINE)


def igloo():
    g = ground(2 * T, 2 * T, 801, shadow=(32, 58, 30, 4.5))
    o = Canvas(2 * T, 2 * T)
    dome = lambda x, y: y < 58 and ((x + 0.5 - 32) / 28) ** 2 + ((y + 0.5 - 58) / 50) ** 2 <= 1
    shape(o, dome, P.SNOW_BRIGHT, P.SNOW_LIGHT, P.SNOW_SHADE, P.OUTLINE, bevel=2)
    # snow-block courses and joints
    for y in range(14, 58):
        if (y - 10) % 8 == 0:
            for x in range(64):
                if dome(x, y) and dome(x - 1, y) and dome(x + 1, y) and o.get(x, y)[:3] != P.OUTLINE:
                    o.set(x, y, P.SNOW_SHADE)
        course = (y - 10) // 8
        for x in range(64):
            if (x + course * 6) % 12 == 0 and (y - 10) % 8 != 0 and dome(x, y) and dome(x, y - 1) and dome(x, y + 1) and dome(x + 1, y):
                o.set(x, y, P.SNOW_SHADE)
    # entrance tunnel with warm light inside
    tunnel = lambda x, y: 19 <= x < 45 and 36 <= y < 60 and (y >= 44 or ((x + 0.5 - 32) / 13) ** 2 + ((y + 0.5 - 45) / 9) ** 2 <= 1)
    shape(o, tunnel, P.SNOW_BRIGHT, P.SNOW_LIGHT, P.SNOW_SHADE, P.OUTLINE, bevel=2)
    door = lambda x, y: 25 <= x < 39 and 43 <= y < 60 and (y >= 49 or ((x + 0.5 - 32) / 7) ** 2 + ((y + 0.5 - 50) / 7) ** 2 <= 1)
    for y in range(64):
        for x in range(64):
            if door(x, y):
                d = ((x + 0.5 - 32) / 7) ** 2 + ((y + 0.5 - 56) / 9) ** 2
                o.set(x, y, P.LAMP_HOT if d < 0.25 else P.LAMP_GLOW if d < 0.55 else P.GOLD if d < 0.85 else P.GOLD_DARK)
                if not door(x, y - 1) or not door(x - 1, y) or not door(x + 1, y):
                    o.set(x, y, P.OUTLINE)
    # a wreath over the door
    for a in range(16):
        import math
        x = 32 + round(4 * math.cos(a * math.pi / 8))
        y = 38 + round(3 * math.sin(a * math.pi / 8))
        o.set(x, y, P.PINE if a % 2 else P.PINE_LIGHT)
    o.set(32, 41, P.RED_LIGHT)
    o.set(31, 41, P.RED)
    return g, o


def crates():
    """A stack of gift crates waiting for the sleigh."""
    g = ground(2 * T, 2 * T, 901, shadow=(32, 59, 31, 4))
    o = Canvas(2 * T, 2 * T)
    # big wooden crate, bottom left
    shape(o, box(3, 30, 33, 60), P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
    for y in (37, 45, 52):
        o.rect(4, y, 32, y + 1, P.WOOD_DARK)
    for x in (4, 30):
        o.rect(x, 31, x + 2, 59, P.WOOD_LIGHT)
    for k in range(26):
        o.set(6 + k, 57 - k, P.WOOD_LIGHT)
        o.set(6 + k, 58 - k, P.WOOD_DARK)
    o.rect(4, 30, 32, 32, P.SNOW_BRIGHT)
    o.rect(12, 40, 24, 43, P.RED)
    o.rect(12, 40, 24, 41, P.RED_LIGHT)
    # red present, bottom right
    present(o, 34, 36, 26, 24, P.RED_LIGHT, P.RED, P.RED_DARK, P.GOLD, P.GOLD_DARK)
    o.rect(35, 36, 59, 38, P.SNOW_BRIGHT)
    # green present on the crate, small white one on the red
    present(o, 7, 14, 20, 16, P.PINE_LIGHT, P.PINE, P.PINE_DARK, P.RED_LIGHT, P.RED)
    o.rect(8, 14, 26, 15, P.SNOW_BRIGHT)
    present(o, 40, 24, 14, 12, P.ICE_SHINE, P.FUR, P.FUR_SHADE, P.PINE_LIGHT, P.PINE)
    return g, o


def small(kind):
    """One-cell objects. Returns ground and object layers."""
    seed = 1000 + sum(map(ord, kind))
    g = ground(T, T, seed, shadow=(16, 29, 12, 3))
    o = Canvas(T, T)
    if kind == "boulder":
        shape(o, union(ellipse(15, 20, 13, 10), ellipse(21, 15, 8, 7)), P.ROCK_LIGHT, P.ROCK, P.ROCK_DARK, P.OUTLINE, bevel=2)
        for x in range(5, 28):
            for y in range(4, 16):
                c = o.get(x, y)
                if c[3] and c[:3] != P.OUTLINE and y < 11 + noise(x // 2, 1, 5) % 3:
                    o.set(x, y, P.SNOW_BRIGHT if x < 18 else P.SNOW_LIGHT)
        o.set(9, 22, P.OUTLINE_SOFT)
        o.set(10, 23, P.OUTLINE_SOFT)
        o.set(20, 21, P.OUTLINE_SOFT)
    elif kind == "snowman":
        shape(o, ellipse(16, 22, 9, 8), P.SNOW_BRIGHT, P.SNOW_LIGHT, P.SNOW_SHADE, P.OUTLINE, bevel=2)
        shape(o, ellipse(16, 11, 6, 5.5), P.SNOW_BRIGHT, P.SNOW_LIGHT, P.SNOW_SHADE, P.OUTLINE, bevel=1)
        o.rect(10, 15, 22, 17, P.RED)
        o.rect(10, 15, 22, 16, P.RED_LIGHT)
        o.rect(19, 17, 21, 21, P.RED)
        o.set(14, 10, P.OUTLINE)
        o.set(18, 10, P.OUTLINE)
        o.rect(16, 12, 19, 13, P.BEAK)
        o.set(16, 13, P.BEAK_DARK)
        shape(o, union(box(12, 1, 20, 7), box(10, 6, 22, 8)), P.OUTLINE_SOFT, P.OUTLINE, P.OUTLINE, P.OUTLINE)
        o.rect(12, 5, 20, 6, P.RED)
        for y in (20, 24):
            o.set(16, y, P.OUTLINE)
    elif kind == "bush":
        shape(o, union(ellipse(11, 20, 8, 7), ellipse(21, 21, 8, 6), ellipse(16, 15, 7, 6)), P.PINE_LIGHT, P.PINE, P.PINE_DARK, P.OUTLINE)
        for x in range(6, 28):
            for y in range(8, 22):
                c = o.get(x, y)
                if c[3] and c[:3] != P.OUTLINE and not o.get(x, y - 2)[3]:
                    o.set(x, y, P.SNOW_BRIGHT)
                    o.set(x, y + 1, P.SNOW_LIGHT)
        for (x, y) in ((9, 21), (19, 23), (14, 18)):
            o.set(x, y, P.RED_LIGHT)
    elif kind == "sled":
        shape(o, box(4, 12, 28, 20), P.RED_LIGHT, P.RED, P.RED_DARK, P.OUTLINE)
        o.rect(5, 12, 27, 14, P.SNOW_BRIGHT)
        for x in (7, 23):
            o.rect(x, 20, x + 2, 25, P.WOOD_DARK)
        o.rect(3, 25, 29, 27, P.GOLD)
        o.rect(3, 26, 29, 27, P.GOLD_DARK)
        o.rect(28, 21, 30, 26, P.GOLD)
        o.rect(2, 24, 30, 25, P.OUTLINE)
        o.rect(2, 27, 30, 28, P.OUTLINE)
        present(o, 11, 5, 10, 7, P.PINE_LIGHT, P.PINE, P.PINE_DARK, P.GOLD, P.GOLD_DARK)
    elif kind == "woodpile":
        for row, xs in ((0, (4, 12, 20)), (1, (8, 16)), (2, (12,))):
            for x in xs:
                y = 24 - row * 7
                shape(o, ellipse(x + 4, y, 4.5, 4), P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
                o.set(x + 4, y, P.WOOD_DARK)
                o.set(x + 3, y - 1, P.WOOD_LIGHT)
        o.rect(14, 8, 19, 10, P.SNOW_BRIGHT)
        o.rect(8, 15, 25, 16, P.SNOW_BRIGHT)
    elif kind == "stump":
        shape(o, box(8, 14, 24, 27), P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
        shape(o, ellipse(16, 14, 8, 4), P.SNOW_BRIGHT, P.SNOW_LIGHT, P.SNOW_SHADE, P.OUTLINE)
        for x in (11, 16, 20):
            o.rect(x, 18, x + 1, 26, P.WOOD_DARK)
    elif kind == "candy":
        for y in range(6, 29):
            for x in range(14, 19):
                o.set(x, y, P.RED if ((x + y) // 3) % 2 else P.FUR)
        for y in range(2, 8):
            for x in range(14, 25):
                if 4 <= ((x - 19) ** 2 + (y - 7) ** 2) ** 0.5 <= 6.5 and y < 8:
                    o.set(x, y, P.RED if ((x - y) // 3) % 2 else P.FUR)
        outline_layer(o)
    elif kind == "gift":
        present(o, 8, 14, 16, 14, P.RED_LIGHT, P.RED, P.RED_DARK, P.GOLD, P.GOLD_DARK)
        o.rect(9, 14, 23, 16, P.SNOW_BRIGHT)
    elif kind == "barrel":
        shape(o, union(ellipse(16, 18, 9, 10), box(8, 10, 25, 27)), P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
        for y in (12, 24):
            o.rect(8, y, 25, y + 2, P.LAMP_POST)
        shape(o, ellipse(16.5, 9, 8, 3), P.SNOW_BRIGHT, P.SNOW_LIGHT, P.SNOW_SHADE, P.OUTLINE)
    elif kind == "signpost":
        shape(o, box(14, 10, 18, 29), P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
        shape(o, lambda x, y: 3 <= x < 27 and 6 <= y < 15 and not (x >= 24 and abs(y - 10) > 26 - x), P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK, P.OUTLINE)
        o.rect(4, 6, 25, 7, P.SNOW_BRIGHT)
        for x in range(7, 21, 3):
            o.rect(x, 10, x + 2, 11, P.WOOD_DARK)
    return g, o


def outline_layer(o):
    pts = [(x, y) for y in range(o.h) for x in range(o.w) if o.get(x, y)[3]]
    s = set(pts)
    for (x, y) in pts:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if (x + dx, y + dy) not in s:
                o.set(x + dx, y + dy, P.OUTLINE)


def walk_deco(kind, seed):
    c = snow(seed)
    if kind == "drift":
        f = ellipse(16, 18, 13, 7)
        for y in range(T):
            for x in range(T):
                if f(x, y):
                    top = not f(x, y - 2)
                    c.set(x, y, P.SNOW_BRIGHT if top and x < 18 else P.SNOW_LIGHT if y < 18 else P.SNOW)
                elif f(x - 1, y - 2) and y > 18:
                    c.set(x, y, P.SNOW_SHADE)
    elif kind == "puddle":
        f = ellipse(16, 17, 10, 6)
        for y in range(T):
            for x in range(T):
                if f(x, y):
                    edge = not (f(x + 1, y) and f(x - 1, y) and f(x, y + 1) and f(x, y - 1))
                    c.set(x, y, P.ICE_CRACK if edge else P.ICE)
        for k in range(4):
            c.set(12 + k, 15 - k // 2, P.ICE_SHINE)
    elif kind == "tracks":
        for y in range(T):
            for x0 in (9, 20):
                x = x0 + (1 if 8 <= y < 24 else 0)
                c.set(x, y, P.SNOW_SHADE)
                c.set(x + 1, y, P.SNOW_DEEP if y % 5 else P.SNOW_SHADE)
                c.set(x + 2, y, P.SNOW_LIGHT)
    elif kind == "hare":
        for i in range(5):
            x, y = 6 + i * 5, 25 - i * 4 - (i % 2)
            for dx, dy in ((0, 0), (2, 1), (1, 3), (1, 4)):
                c.set(x + dx, y + dy, P.SNOW_SHADE)
            c.set(x + 2, y, P.SNOW_DEEP)
    return c


# ---------------------------------------------------------------- the sheet


def build():
    """Returns (tiles: dict number -> Canvas, overlays: list of Canvas in file order)."""
    tiles = {}
    water_styles = dict(zip(M.SEA, ("calm", "ripples", "swell", "stars", "deep")))
    for t in M.SEA:
        c = Canvas(T, T)
        water(c, M.WATER_RECTS[t], 40 + t, water_styles[t])
        tiles[t] = c
    for group in (M.SHORE_W, M.SHORE_E, M.SHORE_N, M.SHORE_S, M.SHORE_NE, M.SHORE_SE, M.SHORE_NW, M.SHORE_SW):
        for i, t in enumerate(group):
            tiles[t] = shore(M.WATER_RECTS[t], 100 + t, DECOS[i % len(DECOS)])
    for t, corner in ((M.INNER_NE, "NE"), (M.INNER_NW, "NW"), (M.INNER_SE, "SE"), (M.INNER_SW, "SW")):
        tiles[t] = inner_corner(corner, 200 + t)
    for t, style in zip(M.SNOW, ("plain", "plain", "sparkle", "grass", "pebbles", "ripples")):
        tiles[t] = snow(300 + t, style)
    for t in M.SPARE_SNOW:
        tiles[t] = snow(300 + t, "plain")
    for mask, t in enumerate(M.ICE):
        tiles[t] = patch(mask, 400 + mask, "ice")
    for mask, t in enumerate(M.PATH):
        tiles[t] = patch(mask, 450 + mask, "path")
    for i, t in enumerate(M.FOREST):
        tiles[t] = forest(500 + i)
    for i, t in enumerate(M.FOREST_EDGE_S):
        tiles[t] = forest(500 + i, "S")
    tiles[M.FOREST_EDGE_N] = forest(502, "N")
    for i, t in enumerate(M.ROCK):
        tiles[t] = rock(550 + i)
    tiles[M.ROCK_CAP] = rock(552, cap=True)
    tiles[M.ROCK_FACE] = rock(553, face=True)
    tiles[M.ROCK_CAP_FACE] = rock(554, cap=True, face=True)

    pieces = {}  # tile number -> object layer of that tile

    def place(number, g, o, ox, oy):
        full = g.crop(ox, oy)
        layer = o.crop(ox, oy)
        full.paste(layer, 0, 0)
        tiles[number] = full
        pieces[number] = layer

    g, o = lamp()
    for k, t in enumerate((M.LAMP_TOP, M.LAMP_MIDDLE, M.LAMP_BASE)):
        place(t, g, o, 0, k * T)
    g, o = fence()
    place(M.FENCE, g, o, 0, 0)
    g, o = tree(False, False)
    place(M.TREE_TOP[0], g, o, 0, 0)
    place(M.TREE_TOP[1], g, o, T, 0)
    place(M.TREE_BASE_PLAIN[0], g, o, 0, T)
    place(M.TREE_BASE_PLAIN[1], g, o, T, T)
    g, o = tree(True, True)
    place(M.TREE_BASE_GIFTS[0], g, o, 0, T)
    place(M.TREE_BASE_GIFTS[1], g, o, T, T)
    for numbers, (g, o) in ((M.IGLOO, igloo()), (M.CRATES, crates())):
        for k, t in enumerate(numbers):
            place(t, g, o, (k % 2) * T, (k // 2) * T)
    for t, kind in ((M.BOULDER, "boulder"), (M.SNOWMAN, "snowman"), (M.BUSH, "bush"), (M.SLED, "sled"),
                    (M.WOODPILE, "woodpile"), (M.STUMP, "stump"), (M.CANDY, "candy"), (M.GIFT, "gift"),
                    (M.BARREL, "barrel"), (M.SIGNPOST, "signpost")):
        g, o = small(kind)
        place(t, g, o, 0, 0)
    tiles[M.DRIFT] = walk_deco("drift", 601)
    tiles[M.FROZEN_PUDDLE] = walk_deco("puddle", 602)
    tiles[M.TRACKS] = walk_deco("tracks", 603)
    tiles[M.HARE] = walk_deco("hare", 604)

    missing = [n for n in range(1, M.SHEET_COLUMNS * M.SHEET_ROWS + 1) if n not in tiles]
    assert not missing, "tiles without a drawing: %s" % missing
    overlays = [pieces[t] for _, t in M.OVERLAYS]
    return tiles, overlays


def sheet_image(tiles):
    from PIL import Image
    img = Image.new("RGB", (M.SHEET_COLUMNS * T, M.SHEET_ROWS * T), (0, 0, 0))
    for n, c in tiles.items():
        k = (n - 1) * T
        x, y = k % img.width, (k // img.width) * T
        img.paste(c.img.convert("RGB"), (x, y))
    return img


def write(out_gfx):
    tiles, overlays = build()
    os.makedirs(out_gfx, exist_ok=True)
    sheet_image(tiles).save(os.path.join(out_gfx, "Tiles1.bmp"), "BMP")
    for i, o in enumerate(overlays):
        o.img.save(os.path.join(out_gfx, M.OVERLAY_FILE % (i + 1)), "PNG", optimize=False)
