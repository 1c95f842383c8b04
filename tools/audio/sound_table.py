"""Reads the game's table of sound files, src/audio/SoundTable.h, so that the generators write
each file where the game looks for it and a sound's file is named in one place only.

The header is read as text: the float constants it defines, the row `MUSIC = {...};`, and one
row a line between `SOUND_EFFECTS[] = {` and `};`, each `{"name", "file", VOLUME, LOOPS},`.
"""

import os
import re
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "src", "audio", "SoundTable.h")

Sound = namedtuple("Sound", "name file volume loops")

_CONSTANT = re.compile(r"^constexpr float (\w+) = ([0-9.]+)f;")
_ROW = re.compile(r'\{\s*"(\w+)",\s*"([^"]+)",\s*(\w+|[0-9.]+f),\s*(true|false)\s*\}')


class TableError(Exception):
    pass


def _row(text, constants, where):
    m = _ROW.search(text)
    if not m:
        raise TableError("%s: not a row: %s" % (where, text.strip()))
    name, file, volume, loops = m.groups()
    if volume.endswith("f") and volume[:-1].replace(".", "", 1).isdigit():
        value = float(volume[:-1])
    elif volume in constants:
        value = constants[volume]
    else:
        raise TableError("%s: unknown volume %s" % (where, volume))
    return Sound(name, file, value, loops == "true")


def read(path=TABLE):
    """The music's row and the effects' rows in table order."""
    constants = {}
    music = None
    effects = []
    inside = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            where = "%s:%d" % (os.path.basename(path), number)
            text = line.split("//")[0].strip()
            m = _CONSTANT.match(text)
            if m:
                constants[m.group(1)] = float(m.group(2))
            elif text.startswith("constexpr SoundFile MUSIC ="):
                music = _row(text, constants, where)
            elif text.startswith("constexpr SoundFile SOUND_EFFECTS[] = {"):
                inside = True
            elif inside and text == "};":
                inside = False
            elif inside and text:
                effects.append(_row(text, constants, where))
    if music is None:
        raise TableError("%s: no MUSIC row" % path)
    if not effects:
        raise TableError("%s: no SOUND_EFFECTS rows" % path)
    names = [e.name for e in effects]
    for name in set(names):
        if names.count(name) > 1:
            raise TableError("%s: effect %s has two rows" % (path, name))
    return music, effects
