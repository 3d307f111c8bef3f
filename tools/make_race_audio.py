#!/usr/bin/env python3
"""Synthesises the game's sound effects, its UI sounds and the background tracks as 16-bit PCM WAV.

Everything is additive synthesis of a few sine, triangle and soft square voices
with simple envelopes, so the output is small, clean and the same on every run.

The mix is set here, by the peak each kind of sound is normalised to (LEVELS):
the game plays every clip at full volume, so these peaks leave the headroom
that music and several overlapping effects need to stay below full scale.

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


# --- UI sounds ---------------------------------------------------------------

def button():
    # A soft, short pop: a falling sine with a hint of its octave.
    b = buffer(0.12)
    add_tone(b, 0.0, 0.09, note("A5"), 0.5, "sine", attack=0.002, release=0.07, freq_end=note("E5"))
    add_tone(b, 0.0, 0.05, note("A6"), 0.12, "sine", attack=0.002, release=0.04)
    return b


def box_open():
    # A lid that thumps open, then a rising sparkle.
    b = buffer(0.9)
    add_thump(b, 0.0, 0.6)
    add_tone(b, 0.0, 0.1, note("D4"), 0.2, "tri", release=0.08, freq_end=note("A3"))
    for i, n in enumerate(["C6", "E6", "G6", "C7"]):
        add_bell(b, 0.1 + i * 0.06, note(n), 0.5, 0.2)
    return b


def coin():
    # One gem reaching the counter: a short bright ting.
    b = buffer(0.3)
    add_bell(b, 0.0, note("B6"), 0.28, 0.3)
    add_bell(b, 0.03, note("E7"), 0.25, 0.15)
    return b


def unlock():
    # A new skin: a quick rising run into a held bright chord.
    b = buffer(1.6)
    for i, n in enumerate(["G4", "C5", "E5", "G5", "C6"]):
        add_tone(b, i * 0.07, 0.12, note(n), 0.2, "tri", release=0.05)
    for n in ["C5", "E5", "G5", "C6"]:
        add_tone(b, 0.35, 1.1, note(n), 0.12, "tri", attack=0.02, release=0.6, vibrato=0.004)
    for i, n in enumerate(["E7", "G7", "C8"]):
        add_bell(b, 0.35 + i * 0.1, note(n), 0.7, 0.1)
    return b


def no():
    # A refused tap: two short low buzzes falling a third, "uh-uh".
    b = buffer(0.32)
    add_tone(b, 0.0, 0.1, note("E4"), 0.35, "square", attack=0.004, release=0.05)
    add_tone(b, 0.14, 0.14, note("C4"), 0.35, "square", attack=0.004, release=0.08, freq_end=note("B3"))
    return b


# --- background tracks -----------------------------------------------------

MIN_TRACK_SECONDS = 60


class Lcg:
    """A tiny fixed random generator, so the melodies are the same on every Python."""

    def __init__(self, seed):
        self.x = seed

    def next(self, n):
        self.x = (self.x * 1103515245 + 12345) % (1 << 31)
        return (self.x >> 8) % n


# Rhythms of one bar of melody: (beat, length in beats); a section picks one per bar.
RHYTHMS = [
    [(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)],
    [(0, 1), (1, 1), (2, 1.5), (3.5, 0.5)],
    [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 0.5), (2.5, 0.5), (3, 0.5), (3.5, 0.5)],
    [(0, 1.5), (1.5, 0.5), (2, 2)],
    [(0.5, 0.5), (1, 0.5), (1.5, 1), (2.5, 0.5), (3, 1)],
]


def chord_scale(chord, octave_up):
    """The chord's tones over two octaves from the melody register."""
    def up(n, k):
        name, octv = n[:-1], int(n[-1])
        return name + str(octv + k)
    return [up(n, 1 + octave_up) for n in chord] + [up(n, 2 + octave_up) for n in chord]


def melody_bar(rng, chord, rhythm, octave_up, start_index):
    """A line over one bar that steps mostly between neighbouring chord tones."""
    tones = chord_scale(chord, octave_up)
    k = start_index
    out = []
    for beat, length in rhythm:
        k = max(0, min(len(tones) - 1, k + [-1, 1, 1, -1, 0, 2, -2][rng.next(7)]))
        out.append((beat, length, tones[k]))
    return out, k


def song(bpm, chords, seed, lead_kind="square", bass_kind="tri"):
    """A track of at least a minute, in sections, so it does not repeat quickly.

    The chord cycle runs under all sections; the sections differ in what plays
    over it: an intro of bass and chords, two verses with different melodies,
    a chorus doubled an octave down, a break of drums and bass, and
    the first verse again before the loop starts over."""
    beat = 60.0 / bpm
    bar_seconds = 4 * beat
    cycle = len(chords)
    bars = cycle * math.ceil(MIN_TRACK_SECONDS / bar_seconds / cycle)
    rng = Lcg(seed)
    # (name, share of the bars): the section plan, in order.
    plan = [("intro", 1), ("verse", 2), ("verse2", 2), ("chorus", 2), ("break", 1), ("verse", 2)]
    total = sum(w for _, w in plan)
    sections = []
    for name, w in plan:
        sections += [name] * max(1, round(bars * w / total))
    sections = (sections + [sections[-1]] * bars)[:bars]
    # Each kind of section repeats the same melody, so a tune comes back and is recognised.
    tunes = {}
    for name in ("verse", "verse2", "chorus"):
        bars_of_tune = []
        k = 2
        for i in range(2 * cycle):
            rhythm = RHYTHMS[rng.next(len(RHYTHMS))] if name != "chorus" else RHYTHMS[(i % 2) * 3]
            line, k = melody_bar(rng, chords[i % cycle], rhythm, 0, k)
            bars_of_tune.append(line)
        tunes[name] = bars_of_tune
    b = buffer(bars * bar_seconds)
    position = {}
    for bar in range(bars):
        t0 = bar * bar_seconds
        chord = chords[bar % cycle]
        section = sections[bar]
        root = chord[0]
        for k in range(4):
            add_tone(b, t0 + k * beat, beat * 0.9, note(root) / 2, 0.22, bass_kind, release=0.08)
            if section != "break":
                for n in chord:
                    add_tone(b, t0 + k * beat + beat / 2, beat * 0.35, note(n), 0.05, "square", release=0.05)
            if section != "intro" or k % 2 == 0:
                add_thump(b, t0 + k * beat, 0.35)
        if section == "break":
            # Eighth-note ticks of the bass an octave up keep the break moving.
            for k in range(8):
                add_tone(b, t0 + k * beat / 2, beat * 0.2, note(root), 0.08, "tri", release=0.05)
        if section in tunes:
            i = position.get(section, 0)
            position[section] = i + 1
            for start, length, n in tunes[section][i % len(tunes[section])]:
                add_tone(b, t0 + start * beat, length * beat * 0.95, note(n), 0.16, lead_kind, release=0.06,
                         vibrato=0.003)
                if section == "chorus":
                    add_tone(b, t0 + start * beat, length * beat * 0.95, note(n) / 2, 0.06, "sine", release=0.06)
    return fade_edges(b, 0.005)


def background1():
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    return song(128, chords, 1)


def background2():
    chords = [["G3", "B3", "D4"], ["E3", "G3", "B3"], ["C4", "E4", "G4"], ["D4", "F#4", "A4"]]
    return song(116, chords, 2, lead_kind="tri")


def background3():
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]]
    return song(136, chords, 3)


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
    "Button": button,
    "BoxOpen": box_open,
    "Coin": coin,
    "Unlock": unlock,
    "No": no,
    "Background1": background1,
    "Background2": background2,
    "Background3": background3,
}


# Peak of each kind of sound, of full scale. The music sits lowest; an effect
# stands out over it; a race stacks up to about three sounds at once.
LEVELS = {"music": 0.2, "effect": 0.27, "ui": 0.25}
UI_SOUNDS = {"Button", "BoxOpen", "Coin", "Unlock", "No"}


def level(name):
    if name.startswith("Background"):
        return LEVELS["music"]
    return LEVELS["ui"] if name in UI_SOUNDS else LEVELS["effect"]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Music")
    os.makedirs(out, exist_ok=True)
    for name, make in EFFECTS.items():
        buf = normalise(make(), level(name))
        write(os.path.join(out, name + ".wav"), buf)
        print(f"{name}.wav  {len(buf) / RATE:.2f} s")


if __name__ == "__main__":
    main()
