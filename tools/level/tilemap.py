"""Which tile number of gfx/Tiles1.bmp means what, and where each tile's water lies.

The map loader paints the water rectangles below into the collision picture by tile number,
so the shore tiles are drawn to these exact rectangles. The tile painter and the level compiler
import this file, and generate.py writes the game's copy of the water rectangles and the
overlay pieces (src/world/TileTables.h) from it: change them here only. Tile numbers are not
cell codes (cells.py): tile 105 is a sled, cell code 105 a lamp's light.
"""

from cells import CELL_LAMP

SHEET_COLUMNS = 16
SHEET_ROWS = 8
TILE = 32

# Water rectangles (x1, x2, y1, y2), upper bounds exclusive, per tile number.
WATER_GROUPS = [
    ((1, 48, 50, 92, 101), [(0, 32, 0, 32)]),
    ((2, 32, 93, 102, 109, 111), [(0, 15, 0, 32)]),
    ((7, 91, 99, 110, 112, 120), [(20, 32, 0, 32)]),
    ((8, 18, 72, 74, 75), [(0, 32, 0, 13)]),
    ((30, 39, 41, 45), [(0, 32, 12, 32)]),
    ((9, 21, 80, 113), [(0, 32, 0, 15), (18, 32, 0, 32)]),
    ((13, 69, 100), [(0, 32, 16, 32), (18, 32, 0, 32)]),
    ((17, 28), [(0, 32, 0, 15), (0, 15, 0, 32)]),
    ((29, 121), [(0, 15, 0, 32), (0, 32, 16, 32)]),
]
WATER_RECTS = {t: rects for tiles, rects in WATER_GROUPS for t in tiles}

# Shore tiles by which side(s) of the cell the sea lies on. Each side has several drawings with
# the same water; the level compiler picks among them so the coast does not repeat.
SEA = (1, 48, 50, 92, 101)            # all water: calm, ripples, swell, stars, deep
SHORE_W = (2, 32, 93, 102, 109, 111)
SHORE_E = (7, 91, 99, 110, 112, 120)
SHORE_N = (8, 18, 72, 74, 75)
SHORE_S = (30, 39, 41, 45)
SHORE_NE = (9, 21, 80, 113)
SHORE_SE = (13, 69, 100)
SHORE_NW = (17, 28)
SHORE_SW = (29, 121)
# Land cells that touch the sea only at one corner: a little foam at that corner, no water.
INNER_NE, INNER_NW, INNER_SE, INNER_SW = 12, 14, 15, 16

SNOW = (3, 4, 5, 6, 10, 11)           # plain, flecks, sparkle, frozen grass, pebbles, wind ripples
# Ice and cobbled path, each 16 tiles indexed by which neighbours continue the patch:
# bit 1 north, 2 east, 4 south, 8 west.
ICE = (19, 20, 22, 23, 24, 25, 26, 27, 31, 33, 34, 35, 36, 37, 38, 40)
PATH = (42, 43, 44, 46, 47, 49, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60)

FOREST = (61, 62)                     # solid pine wood, two drawings
FOREST_EDGE_S = (63, 64)              # the wood's southern edge: trunks on snow
FOREST_EDGE_N = 65                    # the wood's northern edge: tree tops against snow
ROCK = (66, 67)                       # solid rock
ROCK_CAP = 68                         # rock with snow on top (nothing solid above)
ROCK_FACE = 70                        # rock face with its foot on the snow (nothing solid below)
ROCK_CAP_FACE = 71                    # a one-row rock ridge

LAMP_TOP, LAMP_MIDDLE, LAMP_BASE = 76, 77, 78
FENCE = 79
TREE_TOP = (81, 82)                   # crown, left and right
TREE_BASE_PLAIN = (83, 84)            # lower branches and trunk, left and right
TREE_BASE_GIFTS = (85, 86)            # the same with presents under the tree
IGLOO = (87, 88, 89, 90)              # top-left, top-right, bottom-left, bottom-right
CRATES = (94, 95, 96, 97)             # a stack of gift crates, same order
BOULDER = 98
SNOWMAN = 103
BUSH = 104                            # a low snowy shrub, walkable
SLED = 105                            # a parked sled (solid)
WOODPILE = 106                        # stacked logs (solid)
STUMP = 107                           # a tree stump (solid)
CANDY = 108                           # a candy-cane post (solid)
DRIFT = 114                           # a soft snow drift, walkable
FROZEN_PUDDLE = 115                   # snow with a small ice puddle, walkable
TRACKS = 116                          # snow with an old sled track, walkable
HARE = 73                             # snow with a hare's tracks, walkable
GIFT = 117                            # one lost present (solid)
BARREL = 118                          # a barrel (solid)
SIGNPOST = 119                        # a wooden signpost (solid)
SPARE_SNOW = (122, 123, 124, 125, 126, 127, 128)   # more plain snow drawings

# Cell codes of the overlay pieces and the ground tile each one repeats, in overlay file order
# (OVERLAY_FILE numbered from 1, under gfx/).
OVERLAY_FILE = "tileOver_%02d.png"
OVERLAYS = [
    (40, FENCE),
    (41, TREE_BASE_GIFTS[0]),
    (42, TREE_BASE_GIFTS[1]),
    (73, TREE_TOP[0]),
    (74, TREE_TOP[1]),
    (CELL_LAMP, LAMP_TOP),
    (75, LAMP_MIDDLE),
    (43, LAMP_BASE),
    (44, TREE_BASE_PLAIN[0]),
    (45, TREE_BASE_PLAIN[1]),
    (46, SNOWMAN),
    (47, BOULDER),
    (48, BUSH),
    (49, SLED),
    (50, WOODPILE),
    (51, STUMP),
    (52, CANDY),
    (53, GIFT),
    (54, BARREL),
    (55, SIGNPOST),
    (56, IGLOO[2]),
    (57, IGLOO[3]),
    (58, CRATES[2]),
    (59, CRATES[3]),
    (76, IGLOO[0]),
    (77, IGLOO[1]),
    (78, CRATES[0]),
    (79, CRATES[1]),
]
# The overlay code of each object tile that carries one (the level compiler marks the cells).
OVERLAY_CODE = {tile: code for code, tile in OVERLAYS}

# Where each object stands on the ground: rectangles (x1, x2, y1, y2) of its tile, upper
# bounds exclusive, that the game paints as wall, so that an object blocks where its picture
# stands and nowhere else. Each reaches down to the foot of the picture and at least 26 px into
# its cell, so that feet in the object's row are always behind it (its overlay piece is drawn
# over them); each is at least 10 px across (two tiles' pieces together for a tree trunk), more
# than Santa's longest step. The upper row of an igloo or a crate stack stands on the lower one.
FOOTPRINTS = {
    LAMP_BASE: [(8, 24, 16, 30)],
    FENCE: [(0, 32, 18, 30)],
    TREE_BASE_PLAIN[0]: [(26, 32, 16, 28)],
    TREE_BASE_PLAIN[1]: [(0, 6, 16, 28)],
    TREE_BASE_GIFTS[0]: [(7, 32, 14, 28)],
    TREE_BASE_GIFTS[1]: [(0, 24, 14, 28)],
    IGLOO[2]: [(4, 32, 0, 28)],
    IGLOO[3]: [(0, 28, 0, 28)],
    CRATES[2]: [(3, 32, 0, 28)],
    CRATES[3]: [(0, 28, 0, 28)],
    BOULDER: [(2, 28, 14, 30)],
    SNOWMAN: [(7, 25, 18, 30)],
    BUSH: [(3, 29, 14, 27)],
    SLED: [(2, 30, 16, 28)],
    WOODPILE: [(4, 28, 14, 28)],
    STUMP: [(8, 24, 14, 27)],
    CANDY: [(13, 23, 16, 30)],
    GIFT: [(8, 24, 14, 28)],
    BARREL: [(7, 25, 14, 28)],
    SIGNPOST: [(11, 21, 16, 29)],
}
