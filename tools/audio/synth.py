"""Small synthesis kit shared by the music and effect generators.

Plain Python, no third-party modules, so it runs on any python3. Everything is deterministic:
noise comes from a seeded random.Random, whose sequence is fixed for a given seed.
"""

import math
import random
import struct
import wave

TWO_PI = 2.0 * math.pi


def silence(n):
    return [0.0] * n


def exp_env(n, rate, t60, attack=0.0):
    """An envelope that rises linearly over `attack` seconds, then falls 60 dB every t60 seconds."""
    a = max(1, int(attack * rate))
    k = math.log(1000.0) / (t60 * rate)
    env = []
    for i in range(n):
        rise = min(1.0, i / a) if attack > 0 else 1.0
        env.append(rise * math.exp(-k * i))
    return env


def partials(n, rate, freq, parts, attack=0.002, phase_seed=None):
    """Sum of sine partials [(ratio, amplitude, t60)], each with its own decay."""
    out = [0.0] * n
    rnd = random.Random(phase_seed) if phase_seed is not None else None
    a = max(1, int(attack * rate))
    for ratio, amp, t60 in parts:
        f = freq * ratio
        if f >= rate / 2:
            continue  # above what this rate can hold: it would fold back as noise
        w = TWO_PI * f / rate
        k = math.log(1000.0) / (t60 * rate)
        ph = rnd.random() * TWO_PI if rnd else 0.0
        for i in range(n):
            rise = i / a if i < a else 1.0
            out[i] += amp * rise * math.exp(-k * i) * math.sin(w * i + ph)
    return out


def sweep(n, rate, f0, f1, curve, amp_env):
    """A sine whose frequency glides from f0 to f1 along curve(t) in 0..1."""
    out = []
    ph = 0.0
    for i in range(n):
        t = i / max(1, n - 1)
        f = f0 + (f1 - f0) * curve(t)
        ph += TWO_PI * f / rate
        out.append(amp_env[i] * math.sin(ph))
    return out


def noise(n, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, rate, cutoff):
    """One-pole low-pass."""
    a = math.exp(-TWO_PI * cutoff / rate)
    y, out = 0.0, []
    for v in x:
        y = (1.0 - a) * v + a * y
        out.append(y)
    return out


def highpass(x, rate, cutoff):
    low = lowpass(x, rate, cutoff)
    return [v - l for v, l in zip(x, low)]


def bandpass(x, rate, centre, q):
    """A two-pole resonant band-pass (RBJ biquad, constant peak gain)."""
    w = TWO_PI * centre / rate
    alpha = math.sin(w) / (2.0 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for v in x:
        y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def place(dest, src, at, gain=1.0):
    """Adds src into dest from sample `at` on, growing dest when needed."""
    end = at + len(src)
    if end > len(dest):
        dest.extend([0.0] * (end - len(dest)))
    for i, v in enumerate(src):
        dest[at + i] += gain * v


def scale(x, gain):
    return [v * gain for v in x]


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def normalize(x, level):
    p = peak(x)
    return scale(x, level / p) if p > 0 else list(x)


def fade(x, rate, fade_in=0.0, fade_out=0.0):
    n = len(x)
    out = list(x)
    fi, fo = int(fade_in * rate), int(fade_out * rate)
    for i in range(min(fi, n)):
        out[i] *= i / fi
    for i in range(min(fo, n)):
        out[n - 1 - i] *= i / fo
    return out


def write_wav(path, x, rate, channels=1):
    """16-bit PCM, samples in -1..1 (clipped)."""
    frames = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(int(rate))
        w.writeframes(bytes(frames))


def to_int8(x):
    """Signed 8-bit bytes, samples in -1..1 mapped onto -127..127."""
    return bytes(
        (int(round(max(-1.0, min(1.0, v)) * 127.0)) & 0xFF) for v in x
    )
