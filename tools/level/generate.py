"""Writes every output of this folder: assets/gfx/Tiles1.bmp, assets/gfx/tileOver_01..11.png,
src/world/LevelData.cpp and src/world/TileTables.h. The outputs are committed; a test runs this
with --out into a scratch folder and compares the files byte for byte.

    /usr/bin/python3 tools/level/generate.py [--out ROOT]    (default ROOT: the repository)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import levelc  # noqa: E402
import tables  # noqa: E402
import tilemap as M  # noqa: E402
import tiles  # noqa: E402

OUTPUTS = (["assets/gfx/Tiles1.bmp"] + ["assets/gfx/" + M.OVERLAY_FILE % i for i in range(1, len(M.OVERLAYS) + 1)]
           + ["src/world/LevelData.cpp", "src/world/TileTables.h"])


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def main():
    root = os.path.normpath(os.path.join(HERE, "..", ".."))
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        root = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit(__doc__)
    tiles.write(os.path.join(root, "assets", "gfx"))
    try:
        level = levelc.compile_level(os.path.join(HERE, "level.txt"))
    except levelc.LevelError as e:
        sys.exit("level.txt: %s" % e)
    write_text(os.path.join(root, "src", "world", "LevelData.cpp"), levelc.cpp_source(level))
    write_text(os.path.join(root, "src", "world", "TileTables.h"), tables.cpp_header())
    for name in OUTPUTS:
        print(os.path.join(root, name))


if __name__ == "__main__":
    main()
