"""Openings that mislead: two neighbouring cells that both look like open ground, with nothing
drawn between them that looks closed, must let Santa's feet through. The test follows the
game's movement rules on the level's collision picture (walls painted from the wall flags and
the objects' footprints):

- going up or down, the 29 columns of his foot box must be free of wall along the rows it
  tests while his feet cross from CROSSING pixels inside one cell to as far inside the other;
- going left or right, the columns his side probes test (4 pixels left of the foot box, 31
  right of its left edge) must be free on the box's three inner rows, at some height of his
  feet within the row, while his feet cross the same way.

A cell looks open when its ground is land with no sea in it and no solid object or rock stands
there; a fence is drawn along the bottom of its cell and looks closed towards the cell below.

The other way round, a cell whose ground picture is mostly the colours of stone or of the pine
wood looks like a wall, whatever the level means by it: Santa's feet must not get into it from a
neighbour, nor through a fence from the cell below it.
"""

import cells as C
import tilemap as M
from cells import COLS, ROWS, WALL_BOTTOM, WALL_LEFT, WALL_RIGHT, WALL_TOP

CELL = M.TILE
WIDTH, HEIGHT = COLS * CELL, ROWS * CELL
WALL_STRIP = 4
# Santa's foot box and probes relative to the middle of his feet (src/santa/Santa.h: the feet
# point is the sprite's corner + (32, 59), the foot box's corner + (18, 53), 28 + 1 columns wide,
# side probes 4 left of the box and 31 right of its left edge, on the box's rows 1 to 3).
BOX_LEFT, BOX_COLUMNS = 32 - 18, 29
BOX_TOP = 59 - 53
PROBE_LEFT, PROBE_RIGHT = BOX_LEFT + 4, 31 - BOX_LEFT
PROBE_ROWS = (1, 2, 3)
FENCE_CODE = 40
# How far into each cell the feet must get for a crossing to count.
CROSSING = 8
# A ground tile looks like a wall when at least this share of its pixels has a wall's colours.
WALL_LOOK_SHARE = 0.4


def wall_picture(lv):
    """One bytearray per world row, 1 where the collision picture is wall colour."""
    rows = [bytearray(WIDTH) for _ in range(HEIGHT)]

    def paint(x1, y1, x2, y2):
        for y in range(max(y1, 0), min(y2, HEIGHT)):
            rows[y][x1:x2] = b"\x01" * (x2 - x1)

    for r in range(ROWS):
        for c in range(COLS):
            x0, y0 = c * CELL, r * CELL
            for x1, x2, y1, y2 in M.FOOTPRINTS.get(lv.ground[r * COLS + c], ()):
                paint(x0 + x1, y0 + y1, x0 + x2, y0 + y2)
            f = lv.flags(r, c)
            if f & WALL_TOP:
                paint(x0, y0, x0 + CELL, y0 + WALL_STRIP)
            if f & WALL_LEFT:
                paint(x0, y0, x0 + WALL_STRIP, y0 + CELL)
            if f & WALL_RIGHT:
                paint(x0 + CELL - WALL_STRIP, y0, x0 + CELL, y0 + CELL)
            if f & WALL_BOTTOM:
                paint(x0, y0 + CELL - WALL_STRIP, x0 + CELL, y0 + CELL)
    return rows


def looks_open(lv, r, c):
    return (0 <= r < ROWS and 0 <= c < COLS and (r, c) not in lv.solid
            and lv.ground[r * COLS + c] not in M.WATER_RECTS)


def walls_across(rows, y1, y2, x1, x2):
    """Columns x1..x2 - 1 as an int mask, bit k set when column x1 + k is wall in any row of
    y1..y2 - 1."""
    x1c, x2c = max(x1, 0), min(x2, WIDTH)
    mask = 0
    for y in range(max(y1, 0), min(y2, HEIGHT)):
        mask |= int.from_bytes(rows[y][x1c:x2c], "little")
    mask <<= (x1c - x1) * 8
    # outside the picture counts as wall
    for x in range(x1, x2):
        if not 0 <= x < WIDTH:
            mask |= 0x01 << ((x - x1) * 8)
    return mask


def byte_free(mask, k):
    return not (mask >> (k * 8)) & 0xFF


def passes_vertically(rows, r, c):
    """Between (r, c) and (r + 1, c): the rows the foot box's tests sweep, up and down, while
    the feet cross the edge."""
    edge = (r + 1) * CELL
    y1 = edge - CROSSING + 1 - BOX_TOP - 1       # up: the row above the box
    y2 = edge + CROSSING - 1                     # down: the row below the box (feet - 1)
    x1 = c * CELL - BOX_LEFT
    x2 = c * CELL + CELL - 1 - BOX_LEFT + BOX_COLUMNS
    mask = walls_across(rows, y1, y2, x1, x2)
    run = 0
    for k in range(x2 - x1):
        run = run + 1 if byte_free(mask, k) else 0
        if run >= BOX_COLUMNS:
            return True
    return False


def passes_sideways(rows, r, c, heights=range(CELL)):
    """Between (r, c) and (r, c + 1): at some height of the feet in the row (of `heights`,
    counted from the row's top), the columns both side probes test while the feet cross the
    edge."""
    edge = (c + 1) * CELL
    x1 = edge - CROSSING + 1 - PROBE_LEFT
    x2 = edge + CROSSING + PROBE_RIGHT
    for feet in (r * CELL + h for h in heights):
        top = feet - BOX_TOP
        if walls_across(rows, top + PROBE_ROWS[0], top + PROBE_ROWS[-1] + 1, x1, x2) == 0:
            return True
    return False


def misleading(lv):
    """Every pair of neighbouring open-looking cells that Santa cannot pass between, as
    ((r, c), (r2, c2), 'down' or 'right')."""
    rows = wall_picture(lv)
    found = []
    for r in range(ROWS):
        for c in range(COLS):
            if not looks_open(lv, r, c):
                continue
            if looks_open(lv, r + 1, c) and lv.code(r, c) != FENCE_CODE and not passes_vertically(rows, r, c):
                found.append(((r, c), (r + 1, c), "down"))
            if looks_open(lv, r, c + 1) and not passes_sideways(rows, r, c):
                found.append(((r, c), (r, c + 1), "right"))
    return found


_wall_looking = None


def wall_looking_tiles():
    """The ground tiles whose drawing reads as a wall: stone greys, the pine wood's greens. An
    object's tile is left out: its footprint blocks where its picture stands."""
    global _wall_looking
    if _wall_looking is None:
        import tiles
        from tiles import P
        wall = {P.ROCK_DARK, P.ROCK, P.ROCK_LIGHT, P.OUTLINE, P.OUTLINE_SOFT,
                P.PINE_DARK, P.PINE, P.PINE_LIGHT}
        drawn, _ = tiles.build()
        _wall_looking = set()
        for n, canvas in drawn.items():
            if n in M.FOOTPRINTS:
                continue
            pixels = list(canvas.img.convert("RGB").getdata())
            if sum(p in wall for p in pixels) >= WALL_LOOK_SHARE * len(pixels):
                _wall_looking.add(n)
    return _wall_looking


def on_land(lv, r, c, x):
    """The heights in cell (r, c), from its top, at which a point x pixels into it is land."""
    water = M.WATER_RECTS.get(lv.ground[r * COLS + c], ())
    return [y for y in range(CELL) if not any(x1 <= x < x2 and y1 <= y < y2 for x1, x2, y1, y2 in water)]


def leaky(lv):
    """Every closed-looking edge that Santa's feet cross, as ((r, c), (r2, c2), 'down' or
    'right'): between a cell he can reach and one drawn as a wall, and a fence's foot."""
    import guards
    rows = wall_picture(lv)
    wall_look = wall_looking_tiles()
    stand = guards.reachable(lv)

    def walled(r, c):
        return 0 <= r < ROWS and 0 <= c < COLS and lv.ground[r * COLS + c] in wall_look

    found = []
    for r, c in sorted(stand):
        for rr, cc in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)):
            if not walled(rr, cc):
                continue
            a, b = min((r, c), (rr, cc)), max((r, c), (rr, cc))
            if a[0] != b[0]:
                through = passes_vertically(rows, a[0], a[1])
            else:
                # only at heights where his feet stand on land, not in a shore's sea
                x = CROSSING if (r, c) == b else CELL - CROSSING
                through = passes_sideways(rows, a[0], a[1], on_land(lv, r, c, x))
            if through:
                found.append((a, b, "down" if a[0] != b[0] else "right"))
        if lv.code(r, c) == FENCE_CODE and (r + 1, c) in stand and passes_vertically(rows, r, c):
            found.append(((r, c), (r + 1, c), "down"))
    return sorted(set(found))


def check_openings(lv):
    found = misleading(lv)
    if not found:
        leaks = leaky(lv)
        if not leaks:
            return None
        a, b, _ = leaks[0]
        return ("cells (%d, %d) and (%d, %d) look closed between them but Santa's feet pass "
                "(%d such edges)" % (a + b + (len(leaks),)))
    a, b, _ = found[0]
    return ("cells (%d, %d) and (%d, %d) look open but Santa's feet cannot pass between them "
            "(%d such openings)" % (a + b + (len(found),)))
