"""The sprite text format: a legend of palette colours and frames of ASCII pixel art.

    # a comment (outside frames)
    legend
    .  clear                  transparent
    o  OUTLINE                a colour of palette.py, opaque
    1  ICE_SHINE@96           the same with an alpha from 0 to 255
    end

    frame santa/santa_idle_01 the picture's path under assets/gfx, without .png
    ....oooo....
    ...orrrro...
    end

Every row of a frame has the same length; the frame's size is its rows times their length.
A designer edits the rows in a text editor, then runs make_sprites.py.
"""

import palette
from PIL import Image

CLEAR = (0, 0, 0, 0)


class SourceError(Exception):
    """A fault in a source file, with the file and line where it was found."""

    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


def colour(name, path="palette", line=0):
    """The RGB of a palette name; unknown names are a source error."""
    value = getattr(palette, name, None)
    if not (isinstance(value, tuple) and len(value) == 3 and name.isupper()):
        raise SourceError(path, line, f"unknown palette colour '{name}'")
    return value


def _legend_entry(text, path, line):
    if text == "clear":
        return CLEAR
    name, _, alpha = text.partition("@")
    rgb = colour(name, path, line)
    if not alpha:
        return rgb + (255,)
    if not alpha.isdigit() or int(alpha) > 255:
        raise SourceError(path, line, f"alpha of '{text}' must be a whole number 0 to 255")
    a = int(alpha)
    # Fully transparent pixels are stored as zero so equal pictures give equal bytes.
    return CLEAR if a == 0 else rgb + (a,)


class Sheet:
    """One parsed source file: its legend and its frames in file order."""

    def __init__(self, path):
        self.path = path
        self.legend = {}
        self.frames = {}      # name -> list of rows
        self._parse()

    def _parse(self):
        with open(self.path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        if lines and lines[-1] == "":
            lines.pop()       # the newline that ends the last line
        block = None          # None, "legend" or the frame name
        start = 0
        rows = []
        for number, raw in enumerate(lines, 1):
            text = raw.rstrip()
            if block is None:
                stripped = text.strip()
                if not stripped or stripped.startswith("#"):
                    continue
                words = stripped.split()
                if words == ["legend"]:
                    block = "legend"
                elif words[0] == "frame" and len(words) == 2:
                    if not self.legend:
                        raise SourceError(self.path, number, "frame before the legend")
                    if words[1] in self.frames:
                        raise SourceError(self.path, number, f"frame '{words[1]}' defined twice")
                    block, start, rows = words[1], number, []
                else:
                    raise SourceError(self.path, number, f"expected 'legend' or 'frame NAME', found '{stripped}'")
            elif block == "legend":
                stripped = text.strip()
                if stripped == "end":
                    block = None
                    continue
                if not stripped or stripped.startswith("#"):
                    continue
                parts = stripped.split()
                if len(parts) != 2 or len(parts[0]) != 1:
                    raise SourceError(self.path, number, f"legend line must be 'CHAR NAME', found '{stripped}'")
                char = parts[0]
                if char == "#":
                    raise SourceError(self.path, number, "'#' starts comments and cannot be a pixel")
                if char in self.legend:
                    raise SourceError(self.path, number, f"legend character '{char}' defined twice")
                self.legend[char] = _legend_entry(parts[1], self.path, number)
            else:
                if text == "end":
                    self._finish_frame(block, rows, start)
                    block = None
                    continue
                if not text:
                    raise SourceError(self.path, number, f"empty row in frame '{block}'")
                for column, char in enumerate(text):
                    if char not in self.legend:
                        raise SourceError(self.path, number,
                                          f"character '{char}' at column {column + 1} is not in the legend")
                if rows and len(text) != len(rows[0][1]):
                    raise SourceError(self.path, number,
                                      f"row is {len(text)} pixels wide, the frame's first row {len(rows[0][1])}")
                rows.append((number, text))
        if block is not None:
            raise SourceError(self.path, len(lines), f"'{block}' is not closed with 'end'")

    def _finish_frame(self, name, rows, start):
        if not rows or not rows[0][1]:
            raise SourceError(self.path, start, f"frame '{name}' has no pixels")
        self.frames[name] = [text for _, text in rows]

    def size(self, name):
        rows = self.frames[name]
        return len(rows[0]), len(rows)

    def image(self, name):
        """The frame as an RGBA picture."""
        rows = self.frames[name]
        img = Image.new("RGBA", self.size(name), CLEAR)
        img.putdata([self.legend[c] for row in rows for c in row])
        return img


def save_png(img, path):
    """Writes a picture the same way every time: RGBA, no metadata, fixed compression."""
    img = img.convert("RGBA")
    # Transparent pixels carry no colour, so hidden colour never changes the bytes.
    img.putdata([p if p[3] else CLEAR for p in img.getdata()])
    img.save(path, format="PNG", optimize=False, compress_level=9)
