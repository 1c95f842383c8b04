"""Compiles the level source (level.txt: terrain, objects and cell codes as three ASCII maps)
into the two cell tables of the game, choosing shore, ice, path, forest and rock tiles from
their neighbours so the map can be edited as plain text. compile_level runs the passes in
order: paint the ground, lay the shores, place the objects, wall the solid cells, mark the codes,
and last the guards (guards.py).

    /usr/bin/python3 tools/level/levelc.py [level.txt] [LevelData.cpp]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cells as C  # noqa: E402
import guards  # noqa: E402
import tilemap as M  # noqa: E402
from cells import COLS, ROWS, START_CELL, WALL_BOTTOM, WALL_LEFT, WALL_RIGHT, WALL_TOP  # noqa: E402
from paint import noise  # noqa: E402

N, E, S, W = (-1, 0), (0, 1), (1, 0), (0, -1)
FLAG_TOWARDS = {N: WALL_TOP, E: WALL_RIGHT, S: WALL_BOTTOM, W: WALL_LEFT}
OPPOSITE = {N: S, S: N, E: W, W: E}

WATER = {"~": 1, "w": 48, "%": 50, "*": 92, "&": 101}
WALKABLE_DECOR = {"d": M.DRIFT, "p": M.FROZEN_PUDDLE, "t": M.TRACKS, "h": M.HARE}
SOLID_TERRAIN = "^#"
ONE_CELL_SOLIDS = {"o": M.BOULDER, "s": M.SNOWMAN, "b": M.BUSH, "k": M.SLED, "W": M.WOODPILE,
                   "u": M.STUMP, "c": M.CANDY, "G": M.GIFT, "B": M.BARREL, "P": M.SIGNPOST}
CODE_CHARS = {str(n): C.CELL_PENGUIN_FIRST + n for n in range(len(C.PENGUIN_SPAWNS))}
CODE_CHARS.update({"A": C.CELL_DOLPHIN1_SHORE, "n": C.CELL_DOLPHIN1_NEAR, "f": C.CELL_DOLPHIN1_FAR,
                   "B": C.CELL_DOLPHIN2_SHORE, "N": C.CELL_DOLPHIN2_NEAR, "F": C.CELL_DOLPHIN2_FAR})
ZONE_CHARS = "nfNF"
TREE_BASES = {"tt": (44, 45), "gg": (41, 42), "gt": (41, 45)}


class LevelError(Exception):
    pass


class Level:
    def __init__(self):
        self.ground = [0] * (ROWS * COLS)
        self.objects = [0] * (ROWS * COLS)
        self.solid = set()
        self.start = None

    def code(self, r, c):
        v = self.objects[r * COLS + c]
        return ((v >> 8) + 128) % 256 - 128

    def flags(self, r, c):
        return self.objects[r * COLS + c] & 0xFF


def read_sections(path):
    sections, name = {}, None
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(";"):
                continue
            if line.startswith("[") and line.endswith("]"):
                name = line[1:-1]
                sections[name] = []
            elif name is not None:
                if line.strip():
                    sections[name].append(line)
    for name in ("terrain", "objects", "codes"):
        grid = sections.get(name)
        if grid is None or len(grid) != ROWS or any(len(row) != COLS for row in grid):
            raise LevelError("section [%s] must be %d lines of %d characters" % (name, ROWS, COLS))
    return sections


def pick(choices, r, c, salt):
    return choices[noise(c, r, salt) % len(choices)]


def inside(r, c):
    return 0 <= r < ROWS and 0 <= c < COLS


class Source:
    """The three maps of level.txt, each a list of ROWS strings of COLS characters."""

    def __init__(self, sections):
        self.terrain, self.objects, self.codes = sections["terrain"], sections["objects"], sections["codes"]

    def is_water(self, r, c):
        return inside(r, c) and self.terrain[r][c] in WATER

    def same(self, r, c, ch):
        """Whether the terrain at (r, c) is ch; outside the map counts as the same."""
        return not inside(r, c) or self.terrain[r][c] == ch

    def obj(self, r, c):
        return self.objects[r][c] if inside(r, c) else "."


def set_code(lv, r, c, code):
    i = r * COLS + c
    if lv.objects[i] >> 8:
        raise LevelError("cell (%d, %d) has two codes" % (r, c))
    lv.objects[i] = (lv.objects[i] & 0xFF) | ((code & 0xFF) << 8)


def paint_ground(src, lv):
    """Every cell's ground tile from its terrain character; woods, rock, ice and paths choose
    their tile by which neighbours continue them."""
    for r in range(ROWS):
        for c in range(COLS):
            ch = src.terrain[r][c]
            i = r * COLS + c
            if ch in WATER:
                lv.ground[i] = WATER[ch]
            elif ch == "^":
                if not src.same(r + 1, c, "^"):
                    lv.ground[i] = pick(M.FOREST_EDGE_S, r, c, 1)
                elif not src.same(r - 1, c, "^"):
                    lv.ground[i] = M.FOREST_EDGE_N
                else:
                    lv.ground[i] = pick(M.FOREST, r, c, 2)
            elif ch == "#":
                cap, face = not src.same(r - 1, c, "#"), not src.same(r + 1, c, "#")
                lv.ground[i] = (M.ROCK_CAP_FACE if cap and face else M.ROCK_CAP if cap
                                else M.ROCK_FACE if face else pick(M.ROCK, r, c, 3))
            elif ch in "_=":
                mask = sum(bit for bit, (dr, dc) in ((1, N), (2, E), (4, S), (8, W)) if src.same(r + dr, c + dc, ch))
                lv.ground[i] = (M.ICE if ch == "_" else M.PATH)[mask]
            elif ch in WALKABLE_DECOR:
                lv.ground[i] = WALKABLE_DECOR[ch]
            elif ch == ".":
                n = noise(c, r, 4) % 100
                lv.ground[i] = (M.SNOW[2] if n < 6 else M.SNOW[3] if n < 10 else M.SNOW[4] if n < 14
                                else M.SNOW[5] if n < 18 else M.SNOW[n % 2])
            else:
                raise LevelError("unknown terrain %r at (%d, %d)" % (ch, r, c))
            if ch in SOLID_TERRAIN:
                lv.solid.add((r, c))


def lay_shores(src, lv):
    """Land cells next to the sea get the tile whose water lies on that side. Returns the set
    of shore cells."""
    groups = {"W": M.SHORE_W, "E": M.SHORE_E, "N": M.SHORE_N, "S": M.SHORE_S, "NE": M.SHORE_NE,
              "ES": M.SHORE_SE, "NW": M.SHORE_NW, "SW": M.SHORE_SW}
    inner = {"NE": M.INNER_NE, "NW": M.INNER_NW, "SE": M.INNER_SE, "SW": M.INNER_SW}
    shore_cells = set()
    for r in range(ROWS):
        for c in range(COLS):
            ch = src.terrain[r][c]
            if ch in WATER or ch in SOLID_TERRAIN:
                continue
            sides = "".join(k for k, (dr, dc) in (("N", N), ("E", E), ("S", S), ("W", W))
                            if src.is_water(r + dr, c + dc))
            diagonal = "".join(k for k, (dr, dc) in (("NE", (-1, 1)), ("NW", (-1, -1)), ("SE", (1, 1)), ("SW", (1, -1)))
                               if src.is_water(r + dr, c + dc))
            if not sides and not diagonal:
                continue
            if ch != ".":
                raise LevelError("only snow may touch the sea, not %r at (%d, %d)" % (ch, r, c))
            if sides:
                if sides not in groups:
                    raise LevelError("no shore tile has water on sides %s at (%d, %d)" % (sides, r, c))
                lv.ground[r * COLS + c] = pick(groups[sides], r, c, 5)
            else:
                if len(diagonal) != 2:
                    raise LevelError("sea on two corners at (%d, %d)" % (r, c))
                lv.ground[r * COLS + c] = inner[diagonal]
            shore_cells.add((r, c))
    return shore_cells


def place_objects(src, lv, shore_cells):
    """Lamps, trees, igloos, crates, fences and one-cell solids over open snow, with their
    overlay codes. Returns which object each solid piece belongs to: (row, column) -> key."""
    done = set()
    object_of = {}
    obj = src.obj

    def claim(r, c, tile, solid, key):
        if not inside(r, c) or (r, c) in done:
            raise LevelError("object piece outside the map or overlapping at (%d, %d)" % (r, c))
        if src.terrain[r][c] != "." or (r, c) in shore_cells:
            raise LevelError("objects stand on open snow, not at (%d, %d)" % (r, c))
        done.add((r, c))
        lv.ground[r * COLS + c] = tile
        if solid:
            lv.solid.add((r, c))
            object_of[(r, c)] = key

    for r in range(ROWS):
        for c in range(COLS):
            ch = src.objects[r][c]
            if ch == "." or (r, c) in done:
                continue
            if ch == "L":
                if obj(r + 1, c) != "L" or obj(r + 2, c) != "L" or obj(r + 3, c) == "L":
                    raise LevelError("a lamp is three L cells in a column, at (%d, %d)" % (r, c))
                for k, (tile, code) in enumerate(((M.LAMP_TOP, C.CELL_LAMP), (M.LAMP_MIDDLE, 75), (M.LAMP_BASE, 43))):
                    claim(r + k, c, tile, k == 2, (r, c))
                    set_code(lv, r + k, c, code)
            elif ch == "T":
                base = obj(r + 1, c) + obj(r + 1, c + 1)
                if obj(r, c + 1) != "T" or base not in TREE_BASES:
                    raise LevelError("a tree is TT over tt, gg or gt, at (%d, %d)" % (r, c))
                left, right = TREE_BASES[base]
                claim(r, c, M.TREE_TOP[0], False, (r, c))
                claim(r, c + 1, M.TREE_TOP[1], False, (r, c))
                set_code(lv, r, c, 73)
                set_code(lv, r, c + 1, 74)
                claim(r + 1, c, M.TREE_BASE_GIFTS[0] if left == 41 else M.TREE_BASE_PLAIN[0], True, (r, c))
                claim(r + 1, c + 1, M.TREE_BASE_GIFTS[1] if right == 42 else M.TREE_BASE_PLAIN[1], True, (r, c))
                set_code(lv, r + 1, c, left)
                set_code(lv, r + 1, c + 1, right)
            elif ch in "IC":
                if not all(obj(r + dr, c + dc) == ch for dr in (0, 1) for dc in (0, 1)):
                    raise LevelError("%s is a two-by-two block, at (%d, %d)" % (ch, r, c))
                tiles = M.IGLOO if ch == "I" else M.CRATES
                for k in range(4):
                    claim(r + k // 2, c + k % 2, tiles[k], True, (r, c))
            elif ch == "f":
                claim(r, c, M.FENCE, False, (r, c))
                set_code(lv, r, c, 40)
            elif ch in ONE_CELL_SOLIDS:
                claim(r, c, ONE_CELL_SOLIDS[ch], True, (r, c))
            else:
                raise LevelError("unknown object %r at (%d, %d)" % (ch, r, c))
    # Every other object is drawn again over a character behind it, like the trees.
    for (r, c) in sorted(object_of):
        i = r * COLS + c
        if not lv.objects[i] >> 8 and lv.ground[i] in M.OVERLAY_CODE:
            set_code(lv, r, c, M.OVERLAY_CODE[lv.ground[i]])
    return object_of


def wall_solids(src, lv, object_of):
    """Wood and rock are walled on every side that faces open ground, on both sides of the edge,
    so that the line is 8 pixels thick and cannot be skipped at full speed. Objects need no
    flags: the game paints each one's footprint (tilemap.FOOTPRINTS) from its tile. The level's
    left edge is walled too."""
    for (r, c) in sorted(lv.solid):
        if (r, c) in object_of:
            continue
        for d in (N, E, S, W):
            rr, cc = r + d[0], c + d[1]
            if not inside(rr, cc) or src.is_water(rr, cc) or ((rr, cc) in lv.solid and (rr, cc) not in object_of):
                continue
            lv.objects[r * COLS + c] |= FLAG_TOWARDS[d]
            lv.objects[rr * COLS + cc] |= FLAG_TOWARDS[OPPOSITE[d]]
    for r in range(2, 38):
        lv.objects[r * COLS] |= WALL_LEFT


def mark_codes(src, lv):
    """The cell codes map: Santa's start, the penguins' spawns, the dolphins' zones."""
    for r in range(ROWS):
        for c in range(COLS):
            ch = src.codes[r][c]
            if ch == ".":
                continue
            if ch == "S":
                lv.start = (r, c)
            elif ch in ZONE_CHARS and lv.objects[r * COLS + c] >> 8:
                continue  # an object's piece keeps its code; the radar zone gives way
            elif ch in CODE_CHARS:
                set_code(lv, r, c, CODE_CHARS[ch])
            else:
                raise LevelError("unknown code %r at (%d, %d)" % (ch, r, c))
    if lv.start != START_CELL:
        raise LevelError("Santa's start must be marked S at %s" % (START_CELL,))


def pack_cells(lv):
    """Codes are stored as signed high bytes of 16-bit cells."""
    lv.objects = [((v + 0x8000) & 0xFFFF) - 0x8000 for v in lv.objects]


def compile_level(path):
    """The compiler's passes in order; each raises LevelError on a fault in the map."""
    src = Source(read_sections(path))
    lv = Level()
    paint_ground(src, lv)
    shore_cells = lay_shores(src, lv)
    object_of = place_objects(src, lv, shore_cells)
    wall_solids(src, lv, object_of)
    mark_codes(src, lv)
    pack_cells(lv)
    guards.check(lv, LevelError)
    return lv


def cpp_source(lv):
    def table(name, values):
        lines = []
        for r in range(ROWS):
            row = values[r * COLS:(r + 1) * COLS]
            lines.append("    " + ",".join("%d" % v for v in row) + ",  // row %d" % r)
        return "const int16_t %s[LEVEL_CELLS] = {\n%s\n};\n" % (name, "\n".join(lines))

    return ("// Generated by tools/level/levelc.py from tools/level/level.txt; edit the map there.\n"
            "#include \"world/LevelData.h\"\n\n" + table("levelGround", lv.ground) + "\n"
            + table("levelObjects", lv.objects))


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "level.txt")
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "src", "world", "LevelData.cpp")
    try:
        lv = compile_level(src)
    except LevelError as e:
        sys.exit("level.txt: %s" % e)
    with open(dst, "w", encoding="ascii", newline="\n") as f:
        f.write(cpp_source(lv))
    print("water cells:", lv.ground.count(1))


if __name__ == "__main__":
    main()
