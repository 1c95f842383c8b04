"""The level's grid and the meaning of its cell codes: the one place both are written. The
compiler (levelc.py) and its guards (guards.py) read them from here, and tables.py writes the
cell codes into the game's src/world/TileTables.h, so the game names them the same way.

A cell code is the signed high byte of a cell of the objects table. Cell codes are not tile
numbers: tile 105 (tilemap.SLED) and cell code 105 (CELL_LAMP) are unrelated.
"""

ROWS, COLS = 40, 80
# Wall flags, the low byte of a cell of the objects table.
WALL_TOP, WALL_LEFT, WALL_BOTTOM, WALL_RIGHT = 1, 2, 4, 8
# Santa's start, marked S in level.txt's codes map (row, column).
START_CELL = (7, 16)

CELL_DOLPHIN1_FAR = 5
CELL_DOLPHIN1_NEAR = 6
CELL_DOLPHIN2_FAR = 7
CELL_DOLPHIN2_NEAR = 8
CELL_DOLPHIN1_SHORE = 10
CELL_DOLPHIN2_SHORE = 11
CELL_PENGUIN_FIRST = 20
CELL_PENGUIN_LAST = 25
CELL_LAMP = 105
CELL_RED_LIGHT = 106

# How far each dolphin's radar reaches, in cells of Santa's walk from its feeding cells: the
# inner zone (radar 0.6) within RADAR_INNER_REACH, the outer one (0.3) within RADAR_OUTER_REACH,
# so that an explorer meets the outer zone soon and the inner one leads him to the shore.
RADAR_INNER_REACH = 20
RADAR_OUTER_REACH = 36
# The level's first cells of each outer zone, which keep it although they lie within the inner
# reach (row, column).
FIXED_FAR = {
    CELL_DOLPHIN1_FAR: {(r, c) for r in range(32, 38) for c in (63, 64)},
    CELL_DOLPHIN2_FAR: ({(15, 7), (15, 8), (15, 9), (16, 7), (17, 7)}
                        | {(r, c) for r in range(18, 22) for c in (6, 7)}),
}
# Each dolphin's codes: (name, feeding cells, inner zone, outer zone).
DOLPHINS = (("first", CELL_DOLPHIN1_SHORE, CELL_DOLPHIN1_NEAR, CELL_DOLPHIN1_FAR),
            ("second", CELL_DOLPHIN2_SHORE, CELL_DOLPHIN2_NEAR, CELL_DOLPHIN2_FAR))

PENGUIN_SPAWNS = range(CELL_PENGUIN_FIRST, CELL_PENGUIN_LAST + 1)
LIGHT_CODES = (CELL_LAMP, CELL_RED_LIGHT)

# What the game does on each code, for the game's copy of the names (tables.py).
CELL_CODES = [
    ("CELL_DOLPHIN1_FAR", CELL_DOLPHIN1_FAR, "the first dolphin's radar reads 0.3 here"),
    ("CELL_DOLPHIN1_NEAR", CELL_DOLPHIN1_NEAR, "the first dolphin's radar reads 0.6 here"),
    ("CELL_DOLPHIN2_FAR", CELL_DOLPHIN2_FAR, "the second dolphin's radar reads 0.3 here"),
    ("CELL_DOLPHIN2_NEAR", CELL_DOLPHIN2_NEAR, "the second dolphin's radar reads 0.6 here"),
    ("CELL_DOLPHIN1_SHORE", CELL_DOLPHIN1_SHORE, "the first dolphin is fed here, facing left (radar 1)"),
    ("CELL_DOLPHIN2_SHORE", CELL_DOLPHIN2_SHORE, "the second dolphin is fed here, facing right (radar 1)"),
    ("CELL_PENGUIN_FIRST", CELL_PENGUIN_FIRST, "penguin spawns: CELL_PENGUIN_FIRST + n spawns penguin n"),
    ("CELL_PENGUIN_LAST", CELL_PENGUIN_LAST, "the last penguin's spawn"),
    ("CELL_LAMP", CELL_LAMP, "a warm white light (and the lamp top's overlay piece)"),
    ("CELL_RED_LIGHT", CELL_RED_LIGHT, "a red light"),
]
