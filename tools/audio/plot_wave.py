#!/usr/bin/python3
"""Draws a WAV's waveform to a PNG, to look at what we cannot hear here.

    plot_wave.py IN.wav OUT.png [--width 1200] [--title TEXT]

One band per channel: the min..max of the samples in each pixel column (light) with the RMS
around zero (dark), a grid line every second, and the peak and RMS in dBFS written above.
16-bit PCM WAVs (what sox and our generators write). Needs Debian's python3-pil.
"""

import argparse
import math
import struct
import sys

from PIL import Image, ImageDraw


def read_wav(path):
    """Plain or WAVE_FORMAT_EXTENSIBLE (as OpenAL's wave writer makes) 16-bit PCM. A writer
    that never finished leaves a wrong data size: what is in the file is taken."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise SystemExit("plot_wave: not a WAV file")
    at, ch, rate, bits = 12, 0, 0, 0
    while at + 8 <= len(raw):
        cid, size = raw[at:at + 4], struct.unpack("<I", raw[at + 4:at + 8])[0]
        body = at + 8
        if cid == b"fmt ":
            ch, rate, bits = struct.unpack("<H", raw[body + 2:body + 4])[0], \
                struct.unpack("<I", raw[body + 4:body + 8])[0], \
                struct.unpack("<H", raw[body + 14:body + 16])[0]
        elif cid == b"data":
            if size == 0 or body + size > len(raw):
                size = len(raw) - body
            if bits != 16:
                raise SystemExit("plot_wave: only 16-bit WAVs")
            count = size // 2 // ch * ch
            data = struct.unpack("<%dh" % count, raw[body:body + 2 * count])
            return [[v / 32768.0 for v in data[c::ch]] for c in range(ch)], rate
        at = body + size + (size & 1)
    raise SystemExit("plot_wave: no data chunk")


def db(v):
    return 20.0 * math.log10(v) if v > 0 else -120.0


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("wav")
    ap.add_argument("png")
    ap.add_argument("--width", type=int, default=1200)
    ap.add_argument("--title", default=None)
    args = ap.parse_args(argv)

    channels, rate = read_wav(args.wav)
    n = len(channels[0])
    band, top = 160, 28
    img = Image.new("RGB", (args.width, top + band * len(channels)), (16, 20, 32))
    d = ImageDraw.Draw(img)
    summary = []
    for c, x in enumerate(channels):
        y0 = top + band * c
        mid = y0 + band // 2
        half = band // 2 - 4
        for s in range(0, int(n / rate) + 1):
            gx = int(s * rate / n * args.width) if n else 0
            d.line([(gx, y0), (gx, y0 + band - 1)], fill=(40, 48, 70))
        d.line([(0, mid), (args.width, mid)], fill=(60, 70, 100))
        for px in range(args.width):
            a, b = int(px * n / args.width), max(int((px + 1) * n / args.width), int(px * n / args.width) + 1)
            chunk = x[a:min(b, n)]
            if not chunk:
                continue
            lo, hi = min(chunk), max(chunk)
            rms = math.sqrt(sum(v * v for v in chunk) / len(chunk))
            d.line([(px, mid - hi * half), (px, mid - lo * half)], fill=(120, 170, 230))
            d.line([(px, mid - rms * half), (px, mid + rms * half)], fill=(40, 90, 170))
        pk = max(abs(v) for v in x) if x else 0.0
        rms_all = math.sqrt(sum(v * v for v in x) / n) if n else 0.0
        summary.append("ch%d peak %.1f dBFS rms %.1f dBFS" % (c + 1, db(pk), db(rms_all)))
    title = args.title or args.wav
    d.text((6, 6), "%s   %.2f s @ %d Hz   %s" % (title, n / rate, rate, "   ".join(summary)),
           fill=(230, 230, 230))
    img.save(args.png)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
