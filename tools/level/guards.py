"""Checks a compiled level against limits of the game that no picture of the level shows, so an
edit of level.txt fails at once with the place named:

- lights: no more lights reach the window than the lighting program has slots for, at any
  camera position, with the penguins anywhere on their patrols (a light past the last slot is
  simply not drawn: a lamp would go dark as the camera moves);
- walls: every wall edge beside a cell Santa can reach is 8 pixels thick, flagged on both
  sides. Where the camera scrolls, Santa moves up to about 8.2 pixels in one tick, which
  carries his feet through a 4-pixel wall;
- openings: two neighbouring cells that look open let Santa's feet pass (openings.py);
- radar: each dolphin's inner and outer radar zones cover the cells within their reach of its
  feeding cells, by Santa's walk, and no cell beyond.

levelc.compile_level runs check() as its last pass.
"""

import collections
import math
import os
import re

import cells as C
import openings
import tilemap as M
from cells import COLS, ROWS, START_CELL, WALL_BOTTOM, WALL_LEFT, WALL_RIGHT, WALL_TOP

CELL = M.TILE
# WINDOW_WIDTH x WINDOW_HEIGHT (src/core/Window.h); the camera stops 760 px above the map's foot.
WINDOW_W, WINDOW_H = 1280, 720
MAX_SCROLL_X, MAX_SCROLL_Y = COLS * CELL - WINDOW_W, ROWS * CELL - 760
SIDES = ((WALL_TOP, -1, 0, WALL_BOTTOM, "top"), (WALL_BOTTOM, 1, 0, WALL_TOP, "bottom"),
         (WALL_LEFT, 0, -1, WALL_RIGHT, "left"), (WALL_RIGHT, 0, 1, WALL_LEFT, "right"))
FULL_WATER = set(M.SEA)

# The light powers the game gives: SANTA_LIGHT_POWER, MAP_LIGHT_POWER and PENGUIN_LIGHT_POWER
# in src/effects/ShaderSystem.h.
SANTA_POWER, LAMP_POWER, PENGUIN_POWER = 60, 150, 130
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SHADER = os.path.join(ROOT, "assets", "shader_vertex.glsl")
# The game's table of the penguins' patrols.
PATROLS_HEADER = os.path.join(ROOT, "src", "penguins", "Patrols.h")


def shader_limits(path=SHADER):
    """The lighting program's slot count and reach per unit of power, read from its source."""
    with open(path, encoding="ascii") as f:
        text = f.read()
    slots = re.search(r"\bused < (\d+)\)", text)
    reach = re.search(r"REACH_PER_POWER = ([0-9.]+);", text)
    if not slots or not reach:
        raise ValueError("%s: no slot count or reach factor found" % path)
    return int(slots.group(1)), float(reach.group(1))


def patrols(path=PATROLS_HEADER):
    """The patrol end of each penguin spawn code, {code: (columns, rows)} in cells from its
    start, read from the game's table (its rows in code order, one a line)."""
    with open(path, encoding="ascii") as f:
        text = f.read()
    table = re.search(r"PENGUIN_PATROLS\[[^]]*\] = \{\n(.*?)\n\};", text, re.S)
    found = re.findall(r"^ *\{(-?\d+), (-?\d+), (\d+)\},$", table.group(1), re.M) if table else []
    if len(found) != len(C.PENGUIN_SPAWNS):
        raise ValueError("%s: %d patrols found for %d spawn codes" % (path, len(found), len(C.PENGUIN_SPAWNS)))
    return {code: (int(dc), int(dr)) for code, (dc, dr, _) in zip(C.PENGUIN_SPAWNS, found)}


def lights(lv, reach_per_power):
    """Every light of the level but Santa's as (name, box, reach): the box (x1, y1, x2, y2) in
    world pixels holds every place the light can be, a point for a lamp, the patrol for a
    penguin."""
    found = []
    ends = patrols()
    for r in range(ROWS):
        for c in range(COLS):
            k = lv.code(r, c)
            if k in C.LIGHT_CODES:
                # LIGHT_CELL_X, LIGHT_CELL_Y in src/effects/ShaderLights.cpp
                x, y = c * CELL + 20, r * CELL + 20
                found.append(("lamp at cell (%d, %d)" % (r, c), (x, y, x, y), LAMP_POWER * reach_per_power))
            elif k in ends:
                dc, dr = ends[k]
                # PENGUIN_LIGHT_X, PENGUIN_LIGHT_Y in src/penguins/Penguin.h
                x, y = c * CELL + 20, r * CELL + 45
                found.append(("penguin %d from cell (%d, %d)" % (k - C.CELL_PENGUIN_FIRST, r, c),
                              (x, y, x + dc * CELL, y + dr * CELL), PENGUIN_POWER * reach_per_power))
    return found


def check_lights(lv, slots, reach_per_power):
    """Fails at the first camera position (whole pixels) where more lights can reach the window
    than there are slots. Santa's light is always in the window. A light reaches the window
    when its distance to the window is below its reach; the guard adds a pixel to every reach,
    so that the cameras between whole pixels are covered as well."""
    found = lights(lv, reach_per_power)
    for sx in range(MAX_SCROLL_X + 1):
        # For this column of cameras, each light reaches the window over one range of scrollY.
        starts = [0] * (MAX_SCROLL_Y + 2)
        spans = []
        for name, (x1, y1, x2, y2), reach in found:
            reach += 1.0
            dx = max(sx - x2, 0, x1 - (sx + WINDOW_W))
            if dx >= reach:
                continue
            h = math.sqrt(reach * reach - dx * dx)
            lo = max(0, math.floor(y1 - WINDOW_H - h) + 1)
            hi = min(MAX_SCROLL_Y, math.ceil(y2 + h) - 1)
            if lo <= hi:
                starts[lo] += 1
                starts[hi + 1] -= 1
                spans.append((lo, hi, name))
        count = 1  # Santa
        for sy in range(MAX_SCROLL_Y + 1):
            count += starts[sy]
            if count > slots:
                names = [name for lo, hi, name in spans if lo <= sy <= hi]
                return ("%d lights can reach the window at scroll (%d, %d), the lighting program has "
                        "%d slots: Santa, %s" % (count, sx, sy, slots, ", ".join(names)))
    return None


def walk(lv, sources):
    """Santa's walking distance in cells from the nearest of `sources`: through edges without a
    wall flag on either side, onto cells that are not all sea and where no object stands (counted
    whole, though he may step beside a trunk). Cells he cannot reach are absent."""
    dist = {cell: 0 for cell in sources}
    todo = collections.deque(sources)
    while todo:
        r, c = todo.popleft()
        for flag, dr, dc, opposite, _ in SIDES:
            rr, cc = r + dr, c + dc
            if not (0 <= rr < ROWS and 0 <= cc < COLS) or (rr, cc) in dist:
                continue
            if lv.flags(r, c) & flag or lv.flags(rr, cc) & opposite:
                continue
            if lv.ground[rr * COLS + cc] in FULL_WATER or lv.ground[rr * COLS + cc] in M.FOOTPRINTS:
                continue
            dist[(rr, cc)] = dist[(r, c)] + 1
            todo.append((rr, cc))
    return dist


def reachable(lv):
    """The cells Santa can walk to from his start."""
    return set(walk(lv, [START_CELL]))


def check_walls(lv):
    """Fails at the first wall edge beside a cell Santa can reach that is flagged on one side
    only (4 pixels), naming the cell and the side to flag."""
    for r, c in sorted(reachable(lv)):
        for flag, dr, dc, opposite, side in SIDES:
            rr, cc = r + dr, c + dc
            here = bool(lv.flags(r, c) & flag)
            inside = 0 <= rr < ROWS and 0 <= cc < COLS
            there = inside and bool(lv.flags(rr, cc) & opposite)
            if here == there:
                continue
            if not inside:
                return "Santa can reach cell (%d, %d), whose %s edge is the edge of the map" % (r, c, side)
            missing = (r, c) if there else (rr, cc)
            return ("the wall between cells (%d, %d) and (%d, %d) is 4 pixels thick, beside cell "
                    "(%d, %d) that Santa can reach: flag cell (%d, %d) as well"
                    % ((r, c, rr, cc, r, c) + missing))
    return None


def lv_cells():
    return ((r, c) for r in range(ROWS) for c in range(COLS))


def check_radar(lv):
    """Fails at the first cell Santa can stand on whose radar zone does not match its walk from
    the dolphin's feeding cells: within RADAR_INNER_REACH cells the inner zone (but for the
    level's fixed outer cells), within RADAR_OUTER_REACH the outer one, beyond it neither. A
    cell that carries another code (a spawn, an object's piece) is left as it is."""
    stand = reachable(lv)
    for name, shore, inner, outer in C.DOLPHINS:
        feeding = sorted(cell for cell in stand if lv.code(*cell) == shore)
        if not feeding:
            return "Santa cannot reach the %s dolphin's feeding cells" % name
        dist = walk(lv, feeding)
        stray = sorted(cell for cell in lv_cells() if lv.code(*cell) in (inner, outer) and cell not in stand)
        if stray:
            return "cell (%d, %d) is in the %s dolphin's radar zone but Santa cannot stand there" % (stray[0] + (name,))
        for r, c in sorted(stand):
            code, d = lv.code(r, c), dist.get((r, c))
            if code == shore:
                continue
            if d is not None and d <= C.RADAR_INNER_REACH and (r, c) not in C.FIXED_FAR[outer]:
                want, zone = inner, "inner"
            elif d is not None and d <= C.RADAR_OUTER_REACH:
                want, zone = outer, "outer"
            else:
                want, zone = 0, None
            if code == want or (want and code not in (0, inner, outer)):
                continue
            if zone:
                return ("cell (%d, %d) is %d cells' walk from the %s dolphin's shore but not in its "
                        "%s radar zone" % (r, c, d, name, zone))
            if code in (inner, outer):
                return ("cell (%d, %d) is in the %s dolphin's radar zone but %s from its shore"
                        % (r, c, name, "more than %d cells' walk" % C.RADAR_OUTER_REACH
                                       if d is not None else "no walk"))
    return None


def check(lv, error=ValueError):
    """Raises `error` with the first problem found."""
    slots, reach_per_power = shader_limits()
    for problem in (check_lights(lv, slots, reach_per_power), check_walls(lv), check_radar(lv),
                    openings.check_openings(lv)):
        if problem:
            raise error(problem)
