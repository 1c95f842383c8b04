#!/usr/bin/env python3
"""Synthesizes the game's sound effects and encodes them to MP3 with Debian's `lame`.

    /usr/bin/python3 tools/audio/make_effects.py [--out ROOT] [--wav-dir DIR] [--only NAME...]
        writes each effect's file of src/audio/SoundTable.h under ROOT/assets (ROOT: the
        repository); DIR keeps the WAVs to listen to
    /usr/bin/python3 tools/audio/make_effects.py --check [--table HEADER]
        only checks that the table and the syntheses below name the same effects

    success       a bright rising bell jingle                      about 1.5 s
    victory       a brass fanfare with bells                       about 4.5 s
    lose          a splash, then a falling, shivering tone         about 2.4 s
    dolphinspeak  clicks and whistles                              about 1.6 s
    peng          a penguin's alarm squawk, looping seamlessly     1.5 s (two calls 0.75 s apart)

Each effect is a row of the table (its name, file, volume and loop) and a synthesis here of the
same name; one without the other is refused before anything is written.
Same script in, same bytes out (the noise is seeded; lame is deterministic).
"""

import argparse
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

import sound_table
import synth

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RATE = 44100
PEAK = 0.89  # -1 dBFS, headroom for the encoder
LAME_ARGS = ["--quiet", "--noreplaygain", "-q", "2", "-m", "m", "-b", "128"]


def secs(t):
    return int(round(t * RATE))


def note_freq(name):
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    pc = names[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2.0 ** ((12 * (octave + 1) + pc - 69) / 12.0)


def tone(duration, freq_at, harmonic_amp, env_at, top=18000.0):
    """One voice by phase accumulation: freq_at(t) in Hz, harmonic_amp(h) for h = 1, 2, ...
    (harmonics above `top` Hz are left out), env_at(t) the amplitude envelope."""
    n = secs(duration)
    out = []
    ph = 0.0
    amps = [harmonic_amp(h) for h in range(1, 64)]
    fade_band = 0.15 * top
    for i in range(n):
        t = i / RATE
        f = max(freq_at(t), 1.0)
        ph += synth.TWO_PI * f / RATE
        v = 0.0
        for h in range(1, min(int(top / f), 63) + 1):
            a = amps[h - 1]
            if a:
                # Harmonics fade out as they near `top`: a gliding tone gains and loses them
                # without a click.
                v += a * min(1.0, (top - h * f) / fade_band) * math.sin(h * ph)
        out.append(env_at(t) * v)
    return out


def bell(freq, duration, t60=0.9, bright=1.0):
    parts = [(1.0, 1.0, t60), (2.0, 0.45 * bright, t60 * 0.5), (3.0, 0.2 * bright, t60 * 0.3),
             (4.16, 0.12 * bright, t60 * 0.18), (5.43, 0.07 * bright, t60 * 0.12)]
    return synth.partials(secs(duration), RATE, freq, parts, attack=0.0015)


def jingle(seed, count=5, spread=0.04, length=0.35):
    rnd = random.Random(seed)
    out = [0.0] * secs(length)
    for _ in range(count):
        at = secs(rnd.random() * spread)
        f = rnd.uniform(3000.0, 6500.0)
        t60 = rnd.uniform(0.08, 0.2)
        parts = [(1.0, 1.0, t60), (1.52, 0.5, t60 * 0.7), (2.31, 0.25, t60 * 0.5)]
        synth.place(out, synth.partials(secs(length) - at, RATE, f, parts, 0.0005,
                                        phase_seed=rnd.random()), at, rnd.uniform(0.4, 1.0))
    return out[: secs(length)]


def adsr(attack, decay, sustain, release, length):
    def env(t):
        if t < attack:
            return t / attack
        if t < attack + decay:
            return 1.0 - (1.0 - sustain) * (t - attack) / decay
        if t < length - release:
            return sustain
        return max(0.0, sustain * (length - t) / release)
    return env


# ---------------------------------------------------------------------------------------------

def success():
    out = synth.silence(secs(1.5))
    for k, name in enumerate(["G5", "B5", "D6", "G6"]):
        synth.place(out, bell(note_freq(name), 1.2, t60=0.7), secs(0.075 * k), 0.55)
    for name in ["B6", "D7"]:
        synth.place(out, bell(note_freq(name), 1.1, t60=0.8, bright=0.5), secs(0.33), 0.3)
    synth.place(out, jingle(11, count=8, spread=0.25, length=0.6), secs(0.3), 0.35)
    return synth.fade(out[: secs(1.5)], RATE, fade_out=0.12)


def brass(freq, duration, vibrato=0.0, release=0.09):
    # A horn-like tone: all harmonics, falling off as 1/h**1.2.
    env = adsr(0.035, 0.12, 0.75, release, duration)
    return tone(duration,
                lambda t: freq * (1.0 + vibrato * min(1.0, t / 0.4) * math.sin(synth.TWO_PI * 5.5 * t)),
                lambda h: 1.0 / h ** 1.2, env, top=9000.0)


def timpani(freq, duration):
    n = secs(duration)
    env = synth.exp_env(n, RATE, 0.9, attack=0.003)
    x = synth.partials(n, RATE, freq, [(1.0, 1.0, 0.9), (1.5, 0.5, 0.5), (1.99, 0.3, 0.4)], 0.003)
    thump = synth.lowpass(synth.noise(n, 5), RATE, 300.0)
    return [a + 2.0 * b * e * e for a, b, e in zip(x, thump, env)]


def victory():
    out = synth.silence(secs(4.5))
    # da-da-da DAAA da DAAAAA, three voices in C major
    calls = [
        (0.00, 0.14, ["C5", "G4"]), (0.16, 0.14, ["C5", "G4"]), (0.32, 0.14, ["C5", "G4"]),
        (0.48, 0.48, ["G5", "E5", "C5"]), (1.00, 0.22, ["E5", "C5", "G4"]),
        (1.24, 2.90, ["G5", "E5", "C5", "C4"]),
    ]
    for start, length, names in calls:
        held = length > 1.0
        for v, name in enumerate(names):
            tone_ = brass(note_freq(name), length, vibrato=0.006 if held and v == 0 else 0.0,
                          release=1.1 if held else 0.09)
            synth.place(out, tone_, secs(start), 0.32 if v == 0 else 0.2)
    synth.place(out, timpani(note_freq("G2"), 0.8), secs(0.48), 0.5)
    synth.place(out, timpani(note_freq("C2"), 1.6), secs(1.24), 0.6)
    for k, name in enumerate(["C6", "E6", "G6", "C7"]):
        synth.place(out, bell(note_freq(name), 1.6, t60=1.2, bright=0.6), secs(1.3 + 0.09 * k), 0.22)
    synth.place(out, jingle(31, count=14, spread=0.3, length=0.8), secs(1.24), 0.4)
    return synth.fade(out, RATE, fade_out=0.3)


def lose():
    total = 2.4
    out = synth.silence(secs(total))
    # The splash: a burst of noise whose colour sinks as the water closes, and a few drops.
    n = secs(1.0)
    rnd = random.Random(404)
    wash = synth.noise(n, 403)
    splash = []
    low = 0.0
    for i, v in enumerate(wash):
        t = i / RATE
        cutoff = 4500.0 * math.exp(-t / 0.12) + 400.0
        a = math.exp(-synth.TWO_PI * cutoff / RATE)
        low = (1.0 - a) * v + a * low
        splash.append(low * min(1.0, t / 0.004) * math.exp(-t / 0.14))
    synth.place(out, synth.normalize(splash, 1.0), 0, 0.9)
    for _ in range(6):
        at = rnd.uniform(0.08, 0.5)
        f0 = rnd.uniform(700.0, 1400.0)
        d = 0.05
        drop = tone(d, lambda t, f0=f0: f0 * (1.0 + 6.0 * t / d), lambda h: 1.0 if h == 1 else 0.0,
                    lambda t: math.sin(math.pi * t / d) ** 2)
        synth.place(out, drop, secs(at), rnd.uniform(0.15, 0.3))
    # The falling tone: two octaves and more down, shivering harder as it sinks.
    start, length = 0.18, total - 0.18
    def freq(t):
        u = t / length
        shiver = 1.0 + 0.035 * u * math.sin(synth.TWO_PI * 9.0 * t)
        return 740.0 * 2.0 ** (-2.3 * u) * shiver
    def env(t):
        u = t / length
        tremolo = 1.0 - 0.45 * u * (0.5 + 0.5 * math.sin(synth.TWO_PI * 12.0 * t))
        return min(1.0, t / 0.06) * min(1.0, (length - t) / 0.5) * tremolo
    fall = tone(length, freq, lambda h: (1.0 / h ** 2) if h % 2 else 0.0, env, top=6000.0)
    synth.place(out, fall, secs(start), 0.5)
    return out[: secs(total)]


def dolphinspeak():
    total = 1.6
    out = synth.silence(secs(total))
    rnd = random.Random(2024)

    def click_train(t0, t1, gap0, gap1, gain):
        t = t0
        while t < t1:
            n = secs(0.0015)
            burst = synth.highpass(synth.noise(n, rnd.randrange(1 << 30)), RATE, 3000.0)
            click = [v * math.exp(-i / (0.00025 * RATE)) for i, v in enumerate(burst)]
            synth.place(out, click, secs(t), gain)
            u = (t - t0) / (t1 - t0)
            t += gap0 + (gap1 - gap0) * u

    click_train(0.0, 0.34, 0.028, 0.009, 1.0)
    click_train(0.86, 0.98, 0.012, 0.02, 0.8)

    def whistle(t0, length, contour, gain):
        w = tone(length, lambda t: contour(t / length), lambda h: {1: 1.0, 2: 0.22, 3: 0.06}.get(h, 0.0),
                 lambda t: min(1.0, t / 0.03) * min(1.0, (length - t) / 0.05), top=16000.0)
        synth.place(out, w, secs(t0), gain)

    # a rise and fall, then a rising "question" with a wiggle at its top
    whistle(0.36, 0.48, lambda u: 2600.0 + 3600.0 * math.sin(math.pi * u) ** 1.4, 0.45)
    whistle(1.0, 0.56, lambda u: 2800.0 * 2.0 ** (1.3 * u) + 250.0 * u * math.sin(synth.TWO_PI * 7.0 * u), 0.45)
    return synth.fade(synth.normalize(out, 1.0)[: secs(total)], RATE, fade_out=0.03)


def squawk(length, f_start, f_peak, f_end, seed):
    """A penguin's harsh, nasal call: a buzzy tone through two throat resonances, rattling."""
    def freq(t):
        u = t / length
        return (f_start + (f_peak - f_start) * u / 0.3) if u < 0.3 else \
            (f_peak + (f_end - f_peak) * (u - 0.3) / 0.7)
    rattle = random.Random(seed).uniform(0.0, 1.0)
    buzz = tone(length, freq, lambda h: 1.0 / h, lambda t: 1.0, top=12000.0)
    body = synth.mix(synth.scale(synth.bandpass(buzz, RATE, 1150.0, 3.0), 1.0),
                     synth.scale(synth.bandpass(buzz, RATE, 2600.0, 4.0), 0.6),
                     synth.scale(buzz, 0.12))
    out = []
    for i, v in enumerate(body):
        t = i / RATE
        env = min(1.0, t / 0.012) * min(1.0, (length - t) / 0.04)
        am = 1.0 - 0.35 * (0.5 + 0.5 * math.sin(synth.TWO_PI * (38.0 * t + rattle)))
        out.append(v * env * am)
    return out


def peng():
    # Two alarm calls 0.75 s apart with the same gap before the loop comes round again, and
    # silence at both ends, so the loop joins without a seam or a stumble in the rhythm.
    total = 1.5
    out = synth.silence(secs(total))
    for k in range(2):
        base = 0.012 + 0.75 * k
        synth.place(out, squawk(0.32, 470.0, 610.0, 520.0, seed=k), secs(base))
        synth.place(out, squawk(0.17, 600.0, 640.0, 430.0, seed=k + 10), secs(base + 0.38), 0.8)
    return out[: secs(total)]


# The synthesis of each effect, by its name in the table.
SYNTHESES = {
    "success": success,
    "victory": victory,
    "lose": lose,
    "dolphinspeak": dolphinspeak,
    "peng": peng,
}


def mismatches(effects):
    """What keeps the table's effects and the syntheses apart, one line each; none when they agree."""
    rows = [e.name for e in effects]
    return (["%s: a row of the table without a synthesis" % n for n in rows if n not in SYNTHESES] +
            ["%s: a synthesis without a row of the table" % n for n in SYNTHESES if n not in rows])


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    ap.add_argument("--out", default=ROOT, help="the repository, or a folder laid out like it")
    ap.add_argument("--wav-dir", help="keep the WAVs here")
    ap.add_argument("--only", nargs="*", choices=sorted(SYNTHESES), help="just these effects")
    ap.add_argument("--table", default=sound_table.TABLE, help="the table of sound files to read")
    ap.add_argument("--check", action="store_true", help="check the table and the syntheses, write nothing")
    args = ap.parse_args(argv)

    try:
        _, effects = sound_table.read(args.table)
    except (OSError, sound_table.TableError) as e:
        print("make_effects: %s" % e, file=sys.stderr)
        return 1
    problems = mismatches(effects)
    for line in problems:
        print("make_effects: %s" % line, file=sys.stderr)
    if problems or args.check:
        return 1 if problems else 0

    lame = shutil.which("lame")
    if not lame:
        print("make_effects: needs Debian's lame (apt-get install lame)", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        wav_dir = args.wav_dir or tmp
        os.makedirs(wav_dir, exist_ok=True)
        for effect in effects:
            if args.only and effect.name not in args.only:
                continue
            x = synth.normalize(SYNTHESES[effect.name](), PEAK)
            wav = os.path.join(wav_dir, effect.name + ".wav")
            mp3 = os.path.join(args.out, "assets", effect.file)
            os.makedirs(os.path.dirname(mp3), exist_ok=True)
            synth.write_wav(wav, x, RATE)
            subprocess.run([lame] + LAME_ARGS + [wav, mp3], check=True)
            print("%s: %.3f s, %d samples, %d bytes" % (mp3, len(x) / RATE, len(x), os.path.getsize(mp3)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
