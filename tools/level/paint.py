"""Small pixel-painting helpers for the tile painter: a 32 x 32 (or larger) RGBA canvas,
deterministic noise, and shaded shapes with dark outlines."""

from PIL import Image

CLEAR = (0, 0, 0, 0)


def noise(x, y, seed=0):
    """A repeatable hash of a pixel position, 0 .. 65535."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFFFF


def chance(x, y, seed, per_mille):
    return noise(x, y, seed) % 1000 < per_mille


class Canvas:
    """An RGBA picture addressed by (x, y) with tuples of 3 or 4 bytes."""

    def __init__(self, w=32, h=32, fill=CLEAR):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w, h), rgba(fill))
        self.px = self.img.load()

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.px[x, y] = rgba(colour)

    def get(self, x, y):
        return self.px[x, y]

    def rect(self, x1, y1, x2, y2, colour):
        """Fill x1 <= x < x2, y1 <= y < y2."""
        for y in range(max(0, y1), min(self.h, y2)):
            for x in range(max(0, x1), min(self.w, x2)):
                self.px[x, y] = rgba(colour)

    def paste(self, other, ox, oy):
        """Draw another canvas over this one; only its opaque pixels count."""
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[x, y]
                if c[3] and self.inside(ox + x, oy + y):
                    self.px[ox + x, oy + y] = c

    def crop(self, x, y, w=32, h=32):
        c = Canvas(w, h)
        for yy in range(h):
            for xx in range(w):
                c.px[xx, yy] = self.px[x + xx, y + yy]
        return c


def rgba(c):
    return c if len(c) == 4 else (c[0], c[1], c[2], 255)


def shape(canvas, inside, light, base, dark, outline, bevel=1):
    """Fill the pixels where inside(x, y) holds: dark outline on the border, a lit rim towards
    the top-left, a shaded rim towards the bottom-right and the base colour between."""
    cells = set()
    for y in range(canvas.h):
        for x in range(canvas.w):
            if inside(x, y):
                cells.add((x, y))
    for (x, y) in cells:
        if any((x + dx, y + dy) not in cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            colour = outline
        elif any((x - k, y - k) not in cells for k in range(1, bevel + 2)):
            colour = light
        elif any((x + k, y + k) not in cells for k in range(1, bevel + 3)):
            colour = dark
        else:
            colour = base
        canvas.set(x, y, colour)
    return cells


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def box(x1, y1, x2, y2):
    return lambda x, y: x1 <= x < x2 and y1 <= y < y2
