#!/usr/bin/env python3
"""Synthesises the race's sound effects and background tracks as 16-bit PCM WAV.

Everything is additive synthesis of a few sine, triangle and soft square voices
with simple envelopes, so the output is small, clean and the same on every run.

    tools/make_race_audio.py [assets/Music]
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def note(name):
    """Frequency of a note such as 'A4', 'C#5', 'Bb3'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12)


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def tri(phase):
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def soft_square(phase):
    # A square wave through a gentle tanh: round corners, fewer harsh harmonics.
    return math.tanh(3 * math.sin(2 * math.pi * phase)) / math.tanh(3)


WAVES = {"sine": lambda p: math.sin(2 * math.pi * p), "tri": tri, "square": soft_square}


def add_tone(buf, start, dur, freq, vol=0.3, wave_kind="sine", attack=0.005, release=0.08, freq_end=None,
             vibrato=0.0):
    """Adds one tone; freq_end sweeps exponentially; the envelope is attack, sustain, exponential release."""
    fn = WAVES[wave_kind]
    n0 = int(start * RATE)
    n = int(dur * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        k = i / max(1, n - 1)
        f = freq if freq_end is None else freq * (freq_end / freq) ** k
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
        phase += f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        tail = dur - t
        if tail < release:
            env *= max(0.0, tail / release)
        j = n0 + i
        if j < len(buf):
            buf[j] += vol * env * fn(phase)


def add_bell(buf, start, freq, dur=0.6, vol=0.25):
    """A struck-bell tone: a few partials with exponential decay."""
    n0 = int(start * RATE)
    n = int(dur * RATE)
    partials = [(1.0, 1.0), (2.0, 0.45), (3.01, 0.2), (4.2, 0.08)]
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 6) * min(1.0, t / 0.003)
        s = sum(a * math.sin(2 * math.pi * freq * m * t) for m, a in partials)
        j = n0 + i
        if j < len(buf):
            buf[j] += vol * env * s / 1.7


def add_thump(buf, start, vol=0.8):
    """A soft body bump: a low sine whose pitch falls quickly."""
    n0 = int(start * RATE)
    n = int(0.25 * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 55 + 140 * math.exp(-t * 30)
        phase += f / RATE
        env = math.exp(-t * 14) * min(1.0, t / 0.002)
        j = n0 + i
        if j < len(buf):
            buf[j] += vol * env * math.sin(2 * math.pi * phase)


def normalise(buf, peak=0.85):
    m = max(1e-9, max(abs(x) for x in buf))
    g = peak / m
    return [x * g for x in buf]


def fade_edges(buf, seconds=0.01):
    n = min(len(buf) // 2, int(seconds * RATE))
    for i in range(n):
        buf[i] *= i / n
        buf[-1 - i] *= i / n
    return buf


def write(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32767)) for x in buf))


# --- effects ---------------------------------------------------------------

def peng_zuang2():
    b = buffer(0.35)
    add_thump(b, 0.0)
    add_tone(b, 0.0, 0.12, note("A4"), 0.18, "tri", release=0.1, freq_end=note("E4"))
    return b


def shed():
    # A falling whistle that ends in a small plop.
    b = buffer(0.9)
    add_tone(b, 0.0, 0.7, note("A5"), 0.35, "sine", attack=0.02, release=0.2, freq_end=note("A3"), vibrato=0.01)
    add_tone(b, 0.0, 0.7, note("A6"), 0.06, "sine", attack=0.02, release=0.2, freq_end=note("A4"))
    add_thump(b, 0.68, 0.5)
    return b


def speed_up():
    b = buffer(0.45)
    add_tone(b, 0.0, 0.4, note("C4"), 0.3, "tri", attack=0.02, release=0.15, freq_end=note("C6"))
    add_tone(b, 0.0, 0.4, note("G4"), 0.15, "sine", attack=0.02, release=0.15, freq_end=note("G6"))
    return b


def arpeggio(notes, step=0.07, length=0.22, vol=0.28, kind="square"):
    b = buffer(step * len(notes) + length + 0.05)
    for i, n in enumerate(notes):
        add_tone(b, i * step, length, note(n), vol, kind, release=0.12)
        add_tone(b, i * step, length, note(n) * 2, vol * 0.2, "sine", release=0.12)
    return b


def diamond():
    b = buffer(0.7)
    add_bell(b, 0.0, note("E6"), 0.5, 0.3)
    add_bell(b, 0.08, note("B6"), 0.6, 0.3)
    return b


def terminus():
    # First place: a rising fanfare and a held major chord.
    b = buffer(1.8)
    for i, n in enumerate(["C5", "E5", "G5"]):
        add_tone(b, i * 0.12, 0.14, note(n), 0.25, "square", release=0.06)
    for n in ["C5", "E5", "G5", "C6"]:
        add_tone(b, 0.36, 1.3, note(n), 0.16, "square", attack=0.01, release=0.6, vibrato=0.004)
    add_tone(b, 0.36, 1.3, note("C3"), 0.25, "tri", release=0.6)
    add_bell(b, 0.36, note("C7"), 0.8, 0.12)
    return b


def terminus2():
    # Any finish: a short bright chime chord.
    b = buffer(1.0)
    for i, n in enumerate(["G5", "C6", "E6"]):
        add_bell(b, i * 0.05, note(n), 0.9, 0.22)
    add_tone(b, 0.0, 0.8, note("C4"), 0.18, "tri", release=0.5)
    return b


# --- background tracks -----------------------------------------------------

def track(bpm, chords, melody, bass_kind="tri", lead_kind="square", bars_per_chord=1):
    """A loop: a bass on the root, chord stabs on the off-beats and a melody line.

    `chords` is a list of chord note lists (one per bar), `melody` a list of
    (beat, length_in_beats, note) within the whole loop."""
    beat = 60.0 / bpm
    bars = len(chords) * bars_per_chord
    b = buffer(bars * 4 * beat)
    for ci, chord in enumerate(chords):
        for bar in range(bars_per_chord):
            t0 = (ci * bars_per_chord + bar) * 4 * beat
            root = chord[0]
            for k in range(4):
                add_tone(b, t0 + k * beat, beat * 0.9, note(root) / 2, 0.22, bass_kind, release=0.08)
                for n in chord:
                    add_tone(b, t0 + k * beat + beat / 2, beat * 0.35, note(n), 0.05, "square", release=0.05)
            # A soft kick on every beat and a tick on the off-beats keep time without noise.
            for k in range(4):
                add_thump(b, t0 + k * beat, 0.35)
    for start, length, n in melody:
        add_tone(b, start * beat, length * beat * 0.95, note(n), 0.16, lead_kind, release=0.06, vibrato=0.003)
    return fade_edges(b, 0.005)


def background1():
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    line = ["E5", "G5", "C6", "G5", "E5", "D5", "C5", "D5", "E5", "C5", "A4", "C5", "E5", "A5", "G5", "E5",
            "F5", "A5", "C6", "A5", "F5", "E5", "D5", "C5", "D5", "G5", "B5", "G5", "D5", "E5", "F5", "D5"]
    melody = [(i * 0.5, 0.5, n) for i, n in enumerate(line)]
    return track(128, chords, melody)


def background2():
    chords = [["G3", "B3", "D4"], ["E3", "G3", "B3"], ["C4", "E4", "G4"], ["D4", "F#4", "A4"]]
    line = [(0, 1, "B4"), (1, 1, "D5"), (2, 2, "G5"), (4, 1, "E5"), (5, 1, "G5"), (6, 2, "B5"),
            (8, 1, "C6"), (9, 1, "B5"), (10, 1, "G5"), (11, 1, "E5"), (12, 1, "F#5"), (13, 1, "A5"),
            (14, 2, "D6")]
    return track(116, chords, line, lead_kind="tri")


def background3():
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]]
    line = []
    riff = ["A4", "C5", "E5", "A5", "G5", "E5", "C5", "E5"]
    for bar in range(4):
        shift = ["A4", "F4", "C5", "G4"][bar]
        for i, n in enumerate(riff):
            nn = n if bar % 2 == 0 else n.replace("A", "B").replace("E5", "D5")
            line.append((bar * 4 + i * 0.5, 0.5, nn if i else shift))
    return track(136, chords, line)


EFFECTS = {
    "PengZuang2": peng_zuang2,
    "Shed": shed,
    "SpeedUp": speed_up,
    "SpeedUp2": lambda: arpeggio(["C5", "E5", "G5"]),
    "SpeedUp3": lambda: arpeggio(["D5", "F#5", "A5"]),
    "SpeedUp4": lambda: arpeggio(["E5", "G#5", "B5"], kind="tri"),
    "Diamond": diamond,
    "Terminus": terminus,
    "Terminus2": terminus2,
    "Background1": background1,
    "Background2": background2,
    "Background3": background3,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Music")
    os.makedirs(out, exist_ok=True)
    for name, make in EFFECTS.items():
        buf = normalise(make(), 0.8 if name.startswith("Background") else 0.85)
        write(os.path.join(out, name + ".wav"), buf)
        print(f"{name}.wav  {len(buf) / RATE:.2f} s")


if __name__ == "__main__":
    main()
