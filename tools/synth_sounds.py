#!/usr/bin/env python3
"""Synthesises every sound of Bannerfall into 16-bit mono WAV files under content/audio.

Standard library only. The output is deterministic (fixed seeds), so running the tool again
reproduces the committed files byte for byte. Cues that play often (attacks, hits, impacts)
get several variants; the game picks one at random each time it plays the cue.

    python3 tools/synth_sounds.py [OUTPUT_DIR]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# --- building blocks ---------------------------------------------------------------------------


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(n, attack, decay_shape, hold=0.0):
    """Attack ramp (seconds), optional hold, then an exponential decay over the rest."""
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            t = (i - a - h) / max(1, n - a - h)
            out.append(math.exp(-decay_shape * t) * (1.0 - t))
    return out


def tone(seconds, freq_start, freq_end=None, shape="sine", vibrato=0.0, vib_rate=6.0):
    """An oscillator whose frequency glides exponentially from freq_start to freq_end."""
    n = int(seconds * RATE)
    freq_end = freq_start if freq_end is None else freq_end
    phase = 0.0
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        f = freq_start * (freq_end / freq_start) ** t
        f *= 1.0 + vibrato * math.sin(TAU * vib_rate * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff_start, cutoff_end=None):
    """One-pole low-pass whose cutoff glides linearly."""
    cutoff_end = cutoff_start if cutoff_end is None else cutoff_end
    n = len(samples)
    y = 0.0
    out = []
    for i, x in enumerate(samples):
        fc = cutoff_start + (cutoff_end - cutoff_start) * i / max(1, n - 1)
        a = 1.0 - math.exp(-TAU * fc / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def bandpass(samples, center_start, center_end=None, q=4.0):
    """Biquad band-pass (constant peak gain) whose centre glides exponentially."""
    center_end = center_start if center_end is None else center_end
    n = len(samples)
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for i, x in enumerate(samples):
        fc = center_start * (center_end / center_start) ** (i / max(1, n - 1))
        w = TAU * min(fc, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        b0, b2 = alpha, -alpha
        a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def pluck(seconds, freq, rng, damping=0.996):
    """Karplus-Strong plucked string."""
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = []
    for i in range(int(seconds * RATE)):
        j = i % period
        v = buf[j]
        buf[j] = damping * 0.5 * (v + buf[(j + 1) % period])
        out.append(v)
    return out


def bell(seconds, freq, decay=6.0):
    """Inharmonic partials of a small metal bell."""
    n = int(seconds * RATE)
    partials = [(1.0, 1.0), (2.76, 0.5), (5.4, 0.25), (8.93, 0.12)]
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for ratio, amp in partials:
            v += amp * math.sin(TAU * freq * ratio * t) * math.exp(-decay * ratio * 0.6 * t)
        out.append(v)
    return out


def brass(seconds, freq, rng):
    """A saw chord voice through a low-pass that opens with the attack (a soft horn)."""
    n = int(seconds * RATE)
    voices = [tone(seconds, freq * d, freq * d, "saw", 0.004, 5.0 + rng.random())
              for d in (0.997, 1.0, 1.003)]
    mixed = [sum(v[i] for v in voices) / 3.0 for i in range(n)]
    env = envelope(n, 0.04, 2.5, hold=seconds * 0.3)
    filtered = lowpass([m * e for m, e in zip(mixed, env)], 900.0, 2400.0)
    return filtered


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, g):
    return [x * g for x in a]


def mix(*parts):
    """Sums (samples, offset_seconds) pairs into one buffer."""
    length = max(int(off * RATE) + len(s) for s, off in parts)
    out = [0.0] * length
    for s, off in parts:
        o = int(off * RATE)
        for i, v in enumerate(s):
            out[o + i] += v
    return out


def shaped(samples, attack, decay, hold=0.0):
    return mul(samples, envelope(len(samples), attack, decay, hold))


def finish(samples, peak=0.85, fade_in=0.001, fade_out=0.01):
    """Removes DC, fades the edges so nothing clicks, and normalises to a common peak."""
    if not samples:
        return samples
    mean = sum(samples) / len(samples)
    samples = [s - mean for s in samples]
    fi = min(len(samples) // 2, max(1, int(fade_in * RATE)))
    fo = min(len(samples) // 2, max(1, int(fade_out * RATE)))
    for i in range(fi):
        samples[i] *= i / fi
    for i in range(fo):
        samples[-1 - i] *= i / fo
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def note(name):
    """Frequency of a note such as 'C5' or 'Eb4' (equal temperament, A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((base + 12 * (octave - 4)) / 12.0)


# --- the cues ----------------------------------------------------------------------------------


def spawn(rng):
    # A soft upward "pop" with a small sparkle on top: a unit lands on the grid.
    body = shaped(tone(0.16, 260.0, 720.0, "sine"), 0.004, 5.0)
    sparkle = shaped(tone(0.12, 1400.0, 2100.0, "triangle"), 0.002, 7.0)
    thump = shaped(lowpass(noise(0.05, rng), 600.0), 0.001, 6.0)
    return mix((body, 0.0), (gain(sparkle, 0.25), 0.04), (gain(thump, 0.6), 0.0))


def merge(rng):
    # A quick rising arpeggio into a shimmering chord: two groups fuse into a stronger one.
    parts = []
    for k, n in enumerate(("C5", "E5", "G5")):
        parts.append((gain(shaped(tone(0.14, note(n), shape="triangle"), 0.004, 4.0), 0.6),
                      0.055 * k))
    for n in ("C6", "E6", "G6"):
        chord = tone(0.55, note(n), shape="sine", vibrato=0.006, vib_rate=7.0)
        parts.append((gain(shaped(chord, 0.02, 3.0), 0.35), 0.165))
    swell = shaped(bandpass(noise(0.4, rng), 2000.0, 6000.0, 2.0), 0.15, 3.0)
    parts.append((gain(swell, 0.5), 0.0))
    return mix(*parts)


def attack_sword(rng):
    # A short whoosh of air followed by a metallic ring of steel on steel.
    whoosh = shaped(bandpass(noise(0.18, rng), 700.0, 2600.0, 1.5), 0.06, 4.0)
    ring_freq = rng.uniform(1700.0, 2100.0)
    ring = gain(bell(0.25, ring_freq, decay=9.0), 0.35)
    clank = shaped(bandpass(noise(0.04, rng), 3500.0, 3000.0, 3.0), 0.001, 5.0)
    return mix((whoosh, 0.0), (ring, 0.12), (gain(clank, 0.8), 0.12))


def attack_bow(rng):
    # The twang of the released string and the hiss of the arrow leaving.
    twang = shaped(pluck(0.3, rng.uniform(150.0, 185.0), rng, 0.994), 0.001, 3.0)
    hiss = shaped(bandpass(noise(0.2, rng), 4500.0, 2500.0, 2.0), 0.01, 3.0)
    return mix((twang, 0.0), (gain(hiss, 0.4), 0.015))


def attack_smash(rng):
    # A heavy club coming down: low thud with a falling pitch and a crunchy noise burst.
    thud = shaped(tone(0.4, 120.0, 38.0, "sine"), 0.002, 4.0)
    crunch = shaped(lowpass(noise(0.22, rng), 2500.0, 300.0), 0.001, 5.0)
    whoosh = shaped(bandpass(noise(0.12, rng), 400.0, 1200.0, 1.2), 0.08, 2.0)
    return mix((gain(whoosh, 0.4), 0.0), (thud, 0.1), (gain(crunch, 0.7), 0.1))


def attack_mage(rng):
    # A magic zap: a frequency-modulated chirp that tumbles down with a shimmering tail.
    n = int(0.42 * RATE)
    carrier = rng.uniform(850.0, 1000.0)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = carrier * (0.35 ** (i / n)) * (1.0 + 0.25 * math.sin(TAU * 37.0 * t))
        phase += f / RATE
        out.append(math.sin(TAU * phase) + 0.4 * math.sin(TAU * phase * 2.01))
    zap = shaped(out, 0.01, 3.5)
    sparkle = shaped(bandpass(noise(0.42, rng), 5000.0, 3000.0, 6.0), 0.05, 3.0)
    return mix((zap, 0.0), (gain(sparkle, 0.6), 0.0))


def hit(rng):
    # A blow landing on a body: a punchy thump with a short slap of noise.
    thump = shaped(tone(0.12, 190.0, 70.0, "sine"), 0.001, 5.0)
    slap = shaped(lowpass(noise(0.06, rng), rng.uniform(2500.0, 4000.0)), 0.001, 6.0)
    return mix((thump, 0.0), (gain(slap, 0.8), 0.0))


def death(rng):
    # A falling groan-like tone that collapses into a soft thud.
    groan = shaped(lowpass(tone(0.45, rng.uniform(330.0, 380.0), 90.0, "saw", 0.02, 9.0), 1200.0),
                   0.01, 2.5)
    thud = shaped(lowpass(noise(0.15, rng), 400.0), 0.001, 5.0)
    return mix((groan, 0.0), (gain(thud, 1.2), 0.35))


def impact(rng):
    # An arrow or bolt striking: a woody knock.
    knock = shaped(bandpass(noise(0.12, rng), rng.uniform(700.0, 900.0), 500.0, 5.0), 0.001, 6.0)
    body = shaped(tone(0.08, 320.0, 180.0, "triangle"), 0.001, 6.0)
    return mix((gain(knock, 1.5), 0.0), (gain(body, 0.5), 0.0))


def area_burst(rng):
    # A magic explosion: a deep boom under a wide noise blast that darkens as it fades.
    boom = shaped(tone(0.7, 90.0, 32.0, "sine"), 0.003, 3.5)
    blast = shaped(lowpass(noise(0.75, rng), 5000.0, 250.0), 0.003, 3.0)
    crackle = shaped(bandpass(noise(0.5, rng), 3000.0, 1200.0, 3.0), 0.01, 4.0)
    return mix((boom, 0.0), (gain(blast, 0.9), 0.0), (gain(crackle, 0.5), 0.05))


def conquest(rng):
    # A short horn fanfare as the flag goes up: G4 C5 E5 then a held G5 over a C major chord.
    parts = [(gain(brass(0.16, note(n), rng), 0.6), 0.13 * k)
             for k, n in enumerate(("G4", "C5", "E5"))]
    for n in ("C4", "G4", "E5", "G5"):
        parts.append((gain(brass(0.8, note(n), rng), 0.4), 0.39))
    cymbal = shaped(bandpass(noise(0.8, rng), 7000.0, 5000.0, 0.8), 0.005, 4.0)
    parts.append((gain(cymbal, 0.3), 0.39))
    return mix(*parts)


def coin(rng):
    # The classic two-step chime of a coin: B5 then a ringing E6.
    first = shaped(tone(0.07, note("B5"), shape="square"), 0.001, 1.0, hold=0.05)
    second = shaped(tone(0.3, note("E6"), shape="square"), 0.001, 4.0)
    ring = gain(bell(0.3, note("E6"), decay=5.0), 0.6)
    return mix((lowpass(gain(first, 0.35), 5000.0), 0.0), (lowpass(gain(second, 0.35), 5000.0), 0.07),
               (ring, 0.07))


def click(rng):
    # A crisp, short tick for buttons.
    tick = shaped(tone(0.04, 1800.0, 1200.0, "sine"), 0.0005, 8.0)
    snap = shaped(bandpass(noise(0.02, rng), 4000.0, 4000.0, 2.0), 0.0005, 6.0)
    return mix((tick, 0.0), (gain(snap, 0.5), 0.0))


def upgrade(rng):
    # A bright upward sweep that lands on a ringing fifth: the army grows stronger at once.
    sweep = shaped(tone(0.35, 300.0, 1300.0, "triangle", vibrato=0.01, vib_rate=12.0), 0.01, 3.0)
    parts = [(gain(sweep, 0.5), 0.0)]
    for k, n in enumerate(("G5", "D6", "G6")):
        parts.append((gain(bell(0.6, note(n), decay=4.0), 0.45), 0.22 + 0.06 * k))
    shimmer = shaped(bandpass(noise(0.5, rng), 5000.0, 9000.0, 3.0), 0.05, 4.0)
    parts.append((gain(shimmer, 0.25), 0.2))
    return mix(*parts)


def win(rng):
    # Victory: a bright rising C major arpeggio that lands on a full, held chord.
    parts = []
    for k, n in enumerate(("C5", "E5", "G5", "C6")):
        parts.append((gain(brass(0.2, note(n), rng), 0.55), 0.14 * k))
        parts.append((gain(bell(0.4, note(n), decay=4.0), 0.25), 0.14 * k))
    for n in ("C4", "G4", "C5", "E5", "G5", "C6"):
        parts.append((gain(brass(1.3, note(n), rng), 0.3), 0.58))
    parts.append((gain(bell(1.2, note("C7"), decay=2.5), 0.15), 0.58))
    return mix(*parts)


def lose(rng):
    # Defeat: a slow falling line over a dark minor chord that sags in pitch as it fades.
    parts = []
    for k, n in enumerate(("G4", "Eb4", "C4")):
        voice = tone(0.4, note(n), note(n) * 0.985, "triangle", 0.01, 4.0)
        parts.append((gain(lowpass(shaped(voice, 0.02, 2.0, hold=0.1), 1500.0), 0.6), 0.3 * k))
    for n in ("C3", "G3", "C4", "Eb4"):
        chord = tone(1.4, note(n), note(n) * 0.97, "saw", 0.004, 3.0)
        parts.append((gain(lowpass(shaped(chord, 0.05, 2.5, hold=0.3), 700.0), 0.3), 0.9))
    return mix(*parts)


# name -> (generator, number of variants)
CUES = {
    "spawn": (spawn, 2),
    "merge": (merge, 1),
    "attack_sword": (attack_sword, 3),
    "attack_bow": (attack_bow, 2),
    "attack_smash": (attack_smash, 2),
    "attack_mage": (attack_mage, 2),
    "hit": (hit, 3),
    "death": (death, 2),
    "impact": (impact, 2),
    "area_burst": (area_burst, 1),
    "conquest": (conquest, 1),
    "coin": (coin, 1),
    "click": (click, 1),
    "upgrade": (upgrade, 1),
    "win": (win, 1),
    "lose": (lose, 1),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "audio")
    os.makedirs(out_dir, exist_ok=True)
    for seed, (name, (generate, variants)) in enumerate(sorted(CUES.items())):
        for v in range(variants):
            rng = random.Random(1000 * seed + v)
            samples = finish(generate(rng))
            suffix = f"_{v + 1}" if variants > 1 else ""
            path = os.path.join(out_dir, f"{name}{suffix}.wav")
            write_wav(path, samples)
            print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
