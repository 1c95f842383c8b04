#!/usr/bin/python3
"""How well the things a player must make out stand against what surrounds them, in a frame
written by night_scene (night.png and its masks).

    /usr/bin/python3 tools/playtest/contrast.py DIR [DIR ...]

For each of the penguins, Santa and the shore it prints the mean relative luminance (0..1, of
linear light) inside and around, their difference in 8-bit luma, and the WCAG contrast ratio
of the two means (1 is none, 3 reads as large text, 21 is black on white); and, since a
penguin is black and white and its mean can match its surroundings while it stands out, how
far its pixels lie from the surroundings' mean on average (8-bit luma); and the share of its
pixels the snow veils, changed by more than VEILED levels of luma from the frame without
flakes (night_without_flakes.png).
  penguins, Santa: the sprite's opaque pixels against a ring RING px wide around them;
  shore:           the land within BAND px of the sea against the sea within BAND px of land.
The HUD's strip at the top of the window is left out.
"""
import sys

from PIL import Image, ImageChops, ImageFilter

RING = 8
BAND = 6
VEILED = 24
HUD_BOTTOM = 70


def linear(v):
    c = v / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LINEAR = [linear(v) for v in range(256)]


def relative_luminance(picture):
    r, g, b = picture.convert("RGB").split()
    return [0.2126 * LINEAR[x] + 0.7152 * LINEAR[y] + 0.0722 * LINEAR[z]
            for x, y, z in zip(r.getdata(), g.getdata(), b.getdata())]


def grow(mask, px):
    return mask.filter(ImageFilter.MaxFilter(2 * px + 1))


def without_hud(mask):
    out = mask.copy()
    out.paste(0, (0, 0, mask.width, HUD_BOTTOM))
    return out


def mean(values, mask):
    picked = [v for v, m in zip(values, mask.getdata()) if m]
    return (sum(picked) / len(picked), len(picked)) if picked else (float("nan"), 0)


def to_luma8(lum):
    """A relative luminance back to the 8-bit sRGB level a grey of it would have."""
    c = lum * 12.92 if lum <= 0.0031308 else 1.055 * lum ** (1 / 2.4) - 0.055
    return 255 * c


def report(name, values, clear, inside, around):
    a, na = mean(values, inside)
    b, nb = mean(values, around)
    hi, lo = max(a, b), min(a, b)
    ratio = (hi + 0.05) / (lo + 0.05)
    ground = to_luma8(b)
    spread = [abs(to_luma8(v) - ground) for v, m in zip(values, inside.getdata()) if m]
    veiled = sum(1 for v, c, m in zip(values, clear, inside.getdata())
                 if m and abs(to_luma8(v) - to_luma8(c)) > VEILED)
    print(f"  {name:16s} inside {a:.4f} ({na} px)  around {b:.4f} ({nb} px)  "
          f"luma difference {to_luma8(a) - ground:+6.1f}  WCAG ratio {ratio:.2f}  "
          f"pixels from around {sum(spread) / len(spread):5.1f}  veiled {100 * veiled / na:4.1f}%")


def measure(folder):
    frame = Image.open(f"{folder}/night.png")
    values = relative_luminance(frame)
    clear = relative_luminance(Image.open(f"{folder}/night_without_flakes.png"))
    masks = {n: Image.open(f"{folder}/mask_{n}.png").convert("L").point(lambda v: 255 if v > 127 else 0)
             for n in ("penguins", "santa", "sea")}
    characters = ImageChops.lighter(masks["penguins"], masks["santa"])
    print(folder)
    for name in ("penguins", "santa"):
        inside = without_hud(masks[name])
        ring = ImageChops.subtract(grow(masks[name], RING), characters)
        report(name, values, clear, inside, without_hud(ring))
    sea = masks["sea"]
    land = ImageChops.invert(sea)
    land_band = ImageChops.subtract(ImageChops.multiply(land, grow(sea, BAND)), characters)
    sea_band = ImageChops.subtract(ImageChops.multiply(sea, grow(land, BAND)), characters)
    report("shore", values, clear, without_hud(land_band), without_hud(sea_band))


def measure_clear(folder):
    """The shore alone, as it is drawn under no flake."""
    values = relative_luminance(Image.open(f"{folder}/night_without_flakes.png"))
    sea = Image.open(f"{folder}/mask_sea.png").convert("L").point(lambda v: 255 if v > 127 else 0)
    land = ImageChops.invert(sea)
    land_band = ImageChops.multiply(land, grow(sea, BAND))
    sea_band = ImageChops.multiply(sea, grow(land, BAND))
    report("shore, no flakes", values, values, without_hud(land_band), without_hud(sea_band))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for folder in sys.argv[1:]:
        measure(folder)
        measure_clear(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
