#!/usr/bin/env python3
"""Writes the game's music: a 4-channel ProTracker module ('M.K.') arranged from a readable
score, with every instrument sample synthesized here.

    /usr/bin/python3 tools/audio/make_music.py [--score deck_the_halls.score] [--out ROOT]
                                               (writes the music's file of src/audio/SoundTable.h under ROOT/assets;
                                                ROOT: the repository)
                  [--samples-dir DIR]   # also write each instrument as a WAV to listen to

Same score in, same bytes out.
"""

import argparse
import math
import os
import random
import re
import struct
import sys

import sound_table
import synth

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Amiga PAL clock: a period P plays a sample at PAULA / (2 P) samples per second.
PAULA = 7093789.2
# ProTracker's periods, finetune 0, C-1 .. B-3.
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
RATE_C2 = PAULA / (2 * 428)   # about 8287 Hz: the rate tracker note C-2 plays at
RATE_C3 = PAULA / (2 * 214)   # about 16574 Hz

ROWS_PER_BEAT = 4
ROWS_PER_BAR = 16
BARS_PER_SECTION = 4
ROWS = 64
CHANNELS = ("lead", "bass", "voice", "drums")

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi_freq(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


# ---------------------------------------------------------------------------------------------
# Instruments. `base` is the MIDI note that tracker note C-2 sounds; drums play one fixed
# tracker note instead. Samples are built at the rate that note plays them.

class Instrument:
    def __init__(self, name, volume, data, loop=None, base=None, fixed_note=None, rate=RATE_C2):
        self.name = name
        self.volume = volume
        self.data = data          # floats in -1..1
        self.loop = loop          # (start, length) in samples, both even, or None
        self.base = base
        self.fixed_note = fixed_note
        self.rate = rate
        self.number = 0           # sample slot, 1-based, set when the module is laid out


def bell_lead():
    # A struck metal bar: bright inharmonic partials die away quickly, the fundamental rings on.
    n = int(1.8 * RATE_C2)
    parts = [(1.0, 1.0, 2.0), (2.0, 0.42, 1.0), (3.0, 0.16, 0.55),
             (4.17, 0.12, 0.3), (5.43, 0.08, 0.18), (8.9, 0.05, 0.06)]
    x = synth.partials(n, RATE_C2, midi_freq(60), parts, attack=0.002)
    return Instrument("bell lead", 50, synth.normalize(x, 0.95), base=60)


def soft_bass():
    n = int(1.5 * RATE_C2)
    parts = [(1.0, 1.0, 1.6), (2.0, 0.32, 0.7), (3.0, 0.10, 0.4), (4.0, 0.04, 0.25)]
    x = synth.partials(n, RATE_C2, midi_freq(36), parts, attack=0.008)
    return Instrument("soft bass", 54, synth.normalize(x, 0.95), base=36)


def looped_tone(harmonic_amp, attack_loops=2):
    """A soft attack running into a seamless loop of 6 cycles in 190 samples (about C4 at
    C-2). The attack is whole loops long, so the waveform meets itself at the loop start."""
    loop_len, cycles = 190, 6
    f = cycles / loop_len
    top = int(0.5 / f - 1e-9)
    head = attack_loops * loop_len
    x = []
    for i in range(head + loop_len):
        env = min(1.0, i / head)
        v = 0.0
        for h in range(1, top + 1):
            a = harmonic_amp(h)
            if a:
                v += a * math.sin(synth.TWO_PI * f * h * i)
        x.append(env * v)
    return synth.normalize(x, 0.9), (head, loop_len)


def chord_pad():
    # A rounded pulse of 25 % duty: the classic tracker chord sound, softened.
    data, loop = looped_tone(lambda h: math.sin(math.pi * h * 0.25) / h ** 1.6)
    return Instrument("arp pad", 20, data, loop=loop, base=60)


def flute():
    data, loop = looped_tone(lambda h: {1: 1.0, 2: 0.16, 3: 0.06, 4: 0.02}.get(h, 0.0), 3)
    return Instrument("flute", 30, data, loop=loop, base=60)


def kick():
    n = int(0.3 * RATE_C2)
    env = synth.exp_env(n, RATE_C2, 0.28, attack=0.001)
    x = synth.sweep(n, RATE_C2, 150.0, 45.0, lambda t: 1.0 - (1.0 - t) ** 6, env)
    return Instrument("soft kick", 40, synth.normalize(x, 0.95), fixed_note=12)


def jingles(n, rate, count, spread, seed):
    """`count` small bells struck at random moments within `spread` seconds."""
    rnd = random.Random(seed)
    out = [0.0] * n
    for _ in range(count):
        at = int(rnd.random() ** 1.5 * spread * rate)
        f = rnd.uniform(2600.0, 5200.0)
        t60 = rnd.uniform(0.10, 0.26)
        parts = [(1.0, 1.0, t60), (1.52, 0.55, t60 * 0.7), (2.31, 0.3, t60 * 0.5)]
        bell = synth.partials(n - at, rate, f, parts, attack=0.0005, phase_seed=rnd.random())
        synth.place(out, bell, at, rnd.uniform(0.5, 1.0))
    return out[:n]


def sleigh_bells():
    n = int(0.4 * RATE_C3)
    x = jingles(n, RATE_C3, 12, 0.05, seed=1225)
    hiss = synth.bandpass(synth.noise(n, 2412), RATE_C3, 6000.0, 1.2)
    env = synth.exp_env(n, RATE_C3, 0.09, attack=0.002)
    x = synth.mix(x, [0.6 * h * e for h, e in zip(hiss, env)])
    return Instrument("sleigh bells", 34, synth.normalize(x, 0.95), fixed_note=24, rate=RATE_C3)


def jingle_tick():
    n = int(0.12 * RATE_C3)
    x = jingles(n, RATE_C3, 3, 0.008, seed=77)
    hiss = synth.highpass(synth.noise(n, 78), RATE_C3, 5000.0)
    env = synth.exp_env(n, RATE_C3, 0.03)
    x = synth.mix(x, [0.5 * h * e for h, e in zip(hiss, env)])
    return Instrument("jingle", 22, synth.normalize(x, 0.95), fixed_note=24, rate=RATE_C3)


def make_instruments():
    kit = [bell_lead(), soft_bass(), chord_pad(), flute(), kick(), sleigh_bells(), jingle_tick()]
    for i, ins in enumerate(kit):
        ins.number = i + 1
    return {
        "bell": kit[0], "bass": kit[1], "pad": kit[2], "flute": kit[3],
        "k": kit[4], "s": kit[5], "t": kit[6],
    }, kit


# ---------------------------------------------------------------------------------------------
# The score.

class ScoreError(Exception):
    pass


NOTE_RE = re.compile(r"^([A-G])([#b]?)(-?\d)/(\d+)(~?)$")
REST_RE = re.compile(r"^r/(\d+)$")
CHORD_RE = re.compile(r"^([A-G])([#b]?)(m?)(7?)$")


def parse_note(tok):
    m = NOTE_RE.match(tok)
    if m:
        name, acc, octave, rows, vib = m.groups()
        midi = 12 * (int(octave) + 1) + NOTE_NAMES[name] + {"#": 1, "b": -1, "": 0}[acc]
        return midi, int(rows), bool(vib)
    m = REST_RE.match(tok)
    if m:
        return None, int(m.group(1)), False
    raise ScoreError("not a note: %r" % tok)


def parse_phrase(text, name):
    """[(midi or None, start_row, rows, vibrato)] for a 4-bar phrase."""
    bars = [b.split() for b in text.split("|")]
    if len(bars) != BARS_PER_SECTION:
        raise ScoreError("phrase %s has %d bars, not %d" % (name, len(bars), BARS_PER_SECTION))
    notes, row = [], 0
    for b, bar in enumerate(bars):
        used = 0
        for tok in bar:
            midi, rows, vib = parse_note(tok)
            notes.append((midi, row, rows, vib))
            row += rows
            used += rows
        if used != ROWS_PER_BAR:
            raise ScoreError("phrase %s, bar %d: %d rows, not %d" % (name, b + 1, used, ROWS_PER_BAR))
    return notes


def parse_chord(sym):
    m = CHORD_RE.match(sym)
    if not m:
        raise ScoreError("not a chord: %r" % sym)
    name, acc, minor, seventh = m.groups()
    root = (NOTE_NAMES[name] + {"#": 1, "b": -1, "": 0}[acc]) % 12
    return (root, bool(minor), bool(seventh))


def parse_chords(text, name):
    """One chord per beat, 16 in all."""
    bars = [b.split() for b in text.split("|")]
    if len(bars) != BARS_PER_SECTION:
        raise ScoreError("chords %s have %d bars, not %d" % (name, len(bars), BARS_PER_SECTION))
    beats = []
    for b, bar in enumerate(bars):
        if len(bar) not in (1, 2, 4):
            raise ScoreError("chords %s, bar %d: give 1, 2 or 4 chords" % (name, b + 1))
        for sym in bar:
            beats += [parse_chord(sym)] * (4 // len(bar))
    return beats


def parse_drums(text, name):
    bars = [b.strip() for b in text.split("|")]
    if len(bars) != BARS_PER_SECTION or any(len(b) != ROWS_PER_BAR for b in bars):
        raise ScoreError("drums of %s: give 4 bars of 16 rows" % name)
    grid = "".join(bars)
    for ch in grid:
        if ch != "." and ch.lower() not in "kst":
            raise ScoreError("drums of %s: unknown hit %r" % (name, ch))
    return grid


def parse_score(text):
    score = {"speed": 6, "bpm": 125, "key": 7, "phrases": {}, "chords": {},
             "sections": {}, "order": []}
    section = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        # '#' also writes sharps: only a '#' after whitespace starts a comment.
        line = re.split(r"\s#", " " + raw, maxsplit=1)[0][1:].rstrip()
        if not line.strip():
            continue
        try:
            words = line.split()
            head = words[0]
            if raw[0].isspace():
                if section is None:
                    raise ScoreError("indented line outside a section")
                if head == "chords":
                    section["chords"] = words[1]
                elif head in CHANNELS[:3]:
                    if len(words) != 3:
                        raise ScoreError("%s: give an instrument and a phrase or @style" % head)
                    section[head] = (words[1], words[2])
                elif head == "drums":
                    section["drums"] = " ".join(words[1:])
                else:
                    raise ScoreError("unknown section line %r" % head)
                continue
            section = None
            if head in ("speed", "bpm"):
                score[head] = int(words[1])
            elif head == "key":
                score["key"] = NOTE_NAMES[words[1][0]] + {"#": 1, "b": -1}.get(words[1][1:], 0)
            elif head == "phrase":
                score["phrases"][words[1]] = parse_phrase(" ".join(words[2:]), words[1])
            elif head == "chords":
                score["chords"][words[1]] = parse_chords(" ".join(words[2:]), words[1])
            elif head == "section":
                section = {"name": words[1]}
                score["sections"][words[1]] = section
            elif head == "order":
                score["order"] = words[1:]
            else:
                raise ScoreError("unknown line %r" % head)
        except ScoreError as e:
            raise ScoreError("line %d: %s" % (lineno, e))
    for name in score["order"]:
        if name not in score["sections"]:
            raise ScoreError("order names an unknown section %r" % name)
    if not score["order"]:
        raise ScoreError("no order")
    return score


# ---------------------------------------------------------------------------------------------
# Arranging: sections into pattern cells.

MAJOR_STEPS = [0, 2, 4, 5, 7, 9, 11]


def in_range(pc, low):
    """The MIDI note of pitch class pc in the octave starting at `low`."""
    return low + (pc - low) % 12


def third_below(midi, key):
    scale = [(key + s) % 12 for s in MAJOR_STEPS]
    pc = midi % 12
    if pc not in scale:
        return midi - 4  # a note from outside the key takes a major third
    i = scale.index(pc)
    below = scale[(i - 2) % 7]
    return midi - ((pc - below) % 12)


class Cell:
    __slots__ = ("ins", "note", "effect", "param")

    def __init__(self):
        self.ins, self.note, self.effect, self.param = None, None, 0, 0


def tracker_note(ins, midi, where):
    idx = midi - ins.base + 12
    if not 0 <= idx < len(PERIODS):
        raise ScoreError("%s: note %d is outside the tracker's three octaves for %s"
                         % (where, midi, ins.name))
    return idx


def put_notes(cells, ins, notes, where, cut_rests):
    for midi, row, rows, vib in notes:
        if midi is None:
            if cut_rests:
                cells[row].effect, cells[row].param = 0xC, 0
            continue
        cells[row].ins = ins
        cells[row].note = tracker_note(ins, midi, where)
        if vib:
            for r in range(row + 1, row + rows):
                cells[r].effect, cells[r].param = 0x4, 0x44


def chord_spans(beats):
    """[(chord, first_beat, beat_count)], a new span at every change of chord or of bar."""
    spans = []
    for i, ch in enumerate(beats):
        if spans and spans[-1][0] == ch and i % 4 != 0:
            spans[-1][2] += 1
        else:
            spans.append([ch, i, 1])
    return spans


def arrange_bass(cells, ins, style, beats, where):
    for (root_pc, minor, _), first, count in chord_spans(beats):
        root = in_range(root_pc, 36)
        for j in range(count):
            row = (first + j) * ROWS_PER_BEAT
            if style == "@roots-fifths":
                seq = [(root if j % 2 == 0 else root - 5, row)]
            elif style == "@octaves":
                seq = [(root, row), (root + 12, row + 2)]
            else:
                raise ScoreError("%s: unknown bass style %s" % (where, style))
            for midi, r in seq:
                cells[r].ins, cells[r].note = ins, tracker_note(ins, midi, where)


def arrange_voice(cells, ins, style, beats, lead_notes, key, where):
    if style == "@arp":
        for b, (root_pc, minor, seventh) in enumerate(beats):
            row = b * ROWS_PER_BEAT
            cells[row].ins = ins
            cells[row].note = tracker_note(ins, in_range(root_pc, 55), where)
            param = (0x30 if minor else 0x40) | (0x0A if seventh else 0x07)
            for r in range(row, row + ROWS_PER_BEAT):
                cells[r].effect, cells[r].param = 0x0, param
    elif style == "@thirds":
        put_notes(cells, ins,
                  [(None if m is None else third_below(m, key), row, rows, False)
                   for m, row, rows, _ in lead_notes], where, cut_rests=True)
    else:
        raise ScoreError("%s: unknown voice style %s" % (where, style))


def arrange_section(sec, score, kit):
    where = "section " + sec["name"]
    for part in ("chords", "lead", "bass", "voice", "drums"):
        if part not in sec:
            raise ScoreError("%s has no %s line" % (where, part))
    if sec["chords"] not in score["chords"]:
        raise ScoreError("%s: unknown chords %s" % (where, sec["chords"]))
    beats = score["chords"][sec["chords"]]
    grid = [[Cell() for _ in CHANNELS] for _ in range(ROWS)]
    column = lambda c: [row[c] for row in grid]

    def instrument(name):
        if name not in kit or name in ("k", "s", "t"):
            raise ScoreError("%s: unknown instrument %s" % (where, name))
        return kit[name]

    ins_name, phrase = sec["lead"]
    if phrase not in score["phrases"]:
        raise ScoreError("%s: unknown phrase %s" % (where, phrase))
    lead_notes = score["phrases"][phrase]
    put_notes(column(0), instrument(ins_name), lead_notes, where, cut_rests=True)

    ins_name, style = sec["bass"]
    arrange_bass(column(1), instrument(ins_name), style, beats, where)

    ins_name, style = sec["voice"]
    arrange_voice(column(2), instrument(ins_name), style, beats, lead_notes, score["key"], where)

    drums = parse_drums(sec["drums"], sec["name"])
    for r, hit in enumerate(drums):
        if hit == ".":
            continue
        ins = kit[hit.lower()]
        cell = grid[r][3]
        cell.ins, cell.note = ins, ins.fixed_note
        if hit.isupper():
            cell.effect, cell.param = 0xC, 64
    return grid


def arrange(score, kit):
    names, patterns, order = [], [], []
    for name in score["order"]:
        if name not in names:
            names.append(name)
            patterns.append(arrange_section(score["sections"][name], score, kit))
        order.append(names.index(name))
    # Speed and tempo at the very start, so every pass of the loop runs at the same pace.
    first = patterns[order[0]][0]
    free = [c for c in first if c.effect == 0 and c.param == 0]
    if len(free) < 2:
        raise ScoreError("the first row needs two free effect columns for speed and tempo")
    free[0].effect, free[0].param = 0xF, score["speed"]
    free[1].effect, free[1].param = 0xF, score["bpm"]
    return patterns, order


# ---------------------------------------------------------------------------------------------
# The module file.

def sample_bytes(ins):
    data = synth.to_int8(ins.data)
    if ins.loop is None:
        data = b"\0\0" + data  # the player idles on the first word after a one-shot ends
    if len(data) % 2:
        data += b"\0"
    return data


def write_mod(path, title, kit, patterns, order):
    out = bytearray(title.encode("ascii")[:20].ljust(20, b"\0"))
    bodies = []
    for slot in range(31):
        if slot < len(kit):
            ins = kit[slot]
            data = sample_bytes(ins)
            if ins.loop:
                loop_start, loop_len = ins.loop[0] // 2, ins.loop[1] // 2
            else:
                loop_start, loop_len = 0, 1
            out += ins.name.encode("ascii")[:22].ljust(22, b"\0")
            out += struct.pack(">HBBHH", len(data) // 2, 0, ins.volume, loop_start, loop_len)
            bodies.append(data)
        else:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    out += bytes([len(order), 127])
    out += bytes(order).ljust(128, b"\0")
    out += b"M.K."
    for grid in patterns:
        for row in grid:
            for cell in row:
                num = cell.ins.number if cell.ins else 0
                period = PERIODS[cell.note] if cell.note is not None else 0
                out += bytes([(num & 0xF0) | (period >> 8), period & 0xFF,
                              ((num & 0x0F) << 4) | cell.effect, cell.param])
    for body in bodies:
        out += body
    with open(path, "wb") as f:
        f.write(out)
    return len(out)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--score", default=os.path.join(HERE, "deck_the_halls.score"))
    ap.add_argument("--out", default=ROOT, help="the repository, or a folder laid out like it")
    ap.add_argument("--samples-dir", help="also write each instrument as a WAV here")
    args = ap.parse_args(argv)

    with open(args.score, encoding="utf-8") as f:
        text = f.read()
    try:
        score = parse_score(text)
        kit_by_name, kit = make_instruments()
        patterns, order = arrange(score, kit_by_name)
    except ScoreError as e:
        print("score: %s" % e, file=sys.stderr)
        return 1

    path = os.path.join(args.out, "assets", sound_table.read()[0].file)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    size = write_mod(path, "Deck the Halls", kit, patterns, order)
    row_secs = 2.5 * score["speed"] / score["bpm"]
    print("%s: %d bytes, %d patterns, %d orders, %.2f s before it loops"
          % (path, size, len(patterns), len(order), len(order) * ROWS * row_secs))
    if args.samples_dir:
        os.makedirs(args.samples_dir, exist_ok=True)
        for ins in kit:
            synth.write_wav(os.path.join(args.samples_dir, ins.name.replace(" ", "_") + ".wav"),
                            ins.data, round(ins.rate))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
