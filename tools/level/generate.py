"""Writes every output of this folder: assets/gfx/Tiles1.bmp, assets/gfx/tileOver_01..11.png
and src/world/LevelData.cpp. The outputs are committed; a test runs this with --out into a
scratch folder and compares the files byte for byte.

    /usr/bin/python3 tools/level/generate.py [--out ROOT]    (default ROOT: the repository)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import levelc  # noqa: E402
import tiles  # noqa: E402

OUTPUTS = ["assets/gfx/Tiles1.bmp"] + ["assets/gfx/tileOver_%02d.png" % i for i in range(1, 12)] + [
    "src/world/LevelData.cpp"]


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
    os.makedirs(os.path.join(root, "src", "world"), exist_ok=True)
    with open(os.path.join(root, "src", "world", "LevelData.cpp"), "w", encoding="ascii", newline="\n") as f:
        f.write(levelc.cpp_source(level))
    for name in OUTPUTS:
        print(os.path.join(root, name))


if __name__ == "__main__":
    main()
