"""The game's one palette, shared by every picture generator.

Colours marked EXACT are read by the game's rules and must stay byte-for-byte as they are.
Add new colours at the end of a group; never change an existing value without regenerating
every picture.
"""

# outlines and deep shadow
OUTLINE = (26, 28, 44)
OUTLINE_SOFT = (52, 56, 78)

# snow ground
SNOW = (167, 185, 194)          # EXACT: footprints are made only on this colour
SNOW_LIGHT = (201, 214, 220)
SNOW_BRIGHT = (232, 240, 243)
SNOW_SHADE = (132, 151, 163)
SNOW_DEEP = (95, 114, 130)

# ice
ICE = (220, 228, 233)           # EXACT: Santa slides where his probe reads this colour
ICE_SHINE = (244, 248, 250)
ICE_CRACK = (169, 196, 212)

# sea
WATER_DEEP = (15, 42, 74)
WATER = (29, 78, 122)
WATER_LIGHT = (59, 123, 176)
FOAM = (207, 230, 242)

# rock and stone
ROCK_DARK = (59, 63, 79)
ROCK = (92, 97, 112)
ROCK_LIGHT = (133, 138, 153)

# wood
WOOD_DARK = (74, 44, 30)
WOOD = (122, 74, 46)
WOOD_LIGHT = (168, 112, 63)

# evergreen
PINE_DARK = (29, 74, 50)
PINE = (46, 110, 69)
PINE_LIGHT = (79, 154, 90)

# Santa
RED_DARK = (122, 16, 32)
RED = (179, 32, 46)
RED_LIGHT = (224, 67, 74)
FUR = (242, 239, 230)
FUR_SHADE = (201, 195, 181)
SKIN = (240, 184, 144)
SKIN_SHADE = (201, 138, 102)
BOOT = (34, 32, 42)
GOLD = (232, 192, 64)
GOLD_DARK = (168, 124, 32)
FUR_DEEP = (150, 143, 134)
SKIN_DEEP = (150, 88, 70)
CHEEK = (228, 122, 108)
BOOT_LIGHT = (64, 62, 80)
BOOT_SHINE = (110, 110, 134)
GOLD_LIGHT = (255, 232, 140)

# penguin
PENGUIN_BLACK = (30, 34, 48)
PENGUIN_GREY = (53, 58, 74)
PENGUIN_WHITE = (238, 242, 245)
BEAK = (240, 140, 32)
BEAK_DARK = (192, 96, 16)
PENGUIN_SHEEN = (86, 94, 120)
PENGUIN_WHITE_SHADE = (190, 200, 214)
PENGUIN_WHITE_DEEP = (138, 150, 172)
BEAK_LIGHT = (255, 196, 92)

# lamps and warm light
LAMP_POST = (44, 47, 58)
LAMP_GLOW = (255, 233, 160)
LAMP_HOT = (255, 246, 208)

# fish and dolphins
FISH = (120, 160, 190)
FISH_LIGHT = (180, 210, 230)
DOLPHIN_DARK = (58, 84, 120)
DOLPHIN = (96, 130, 170)
DOLPHIN_BELLY = (196, 214, 230)
FISH_DARK = (66, 98, 130)
DOLPHIN_LIGHT = (150, 184, 216)
REFLECT_DARK = (22, 58, 98)
REFLECT = (44, 94, 142)
REFLECT_LIGHT = (86, 142, 186)

# markers the map paints over its collision picture; never drawn in a picture
SEA_MARKER = (0, 0, 255)        # EXACT: Santa falls into the sea on this colour
WALL_MARKER = (0, 0, 0)         # EXACT: Santa stops at this colour
