#!/usr/bin/python3
"""Generates Data/Music (calm background music, MP3) and Data/Prompter
(1.wav to 3.wav, short signals). Synthesis in numpy; sox adds reverb and
fades; lame encodes."""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np
from common import data_path

SR = 44100


def note_hz(n):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


def write_wav(path, stereo, rate=SR):
    data = np.clip(stereo, -1, 1)
    pcm = (data * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(pcm.shape[1] if pcm.ndim == 2 else 1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def envelope(n, attack, release, rate=SR):
    env = np.ones(n)
    a = min(n, int(attack * rate))
    r = min(n - a, int(release * rate))
    if a:
        env[:a] = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
    if r:
        env[n - r:] = 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, r))
    return env


def pad_voice(freq, seconds, rng, brightness=0.35):
    """A soft pad: a few detuned partials with slowly breathing amplitude."""
    n = int(seconds * SR)
    t = np.arange(n) / SR
    out = np.zeros(n)
    for det in (-0.12, 0.0, 0.11):
        f = freq * 2 ** (det / 12.0)
        for h in range(1, 6):
            amp = brightness ** (h - 1) / h
            out += amp * np.sin(2 * np.pi * f * h * t + rng.uniform(0, 2 * np.pi))
    lfo = 0.8 + 0.2 * np.sin(2 * np.pi * rng.uniform(0.05, 0.12) * t + rng.uniform(0, 6))
    return out * lfo / 6.0


def bell(freq, seconds, decay=1.6):
    n = int(seconds * SR)
    t = np.arange(n) / SR
    out = np.zeros(n)
    for ratio, amp, d in ((1, 1.0, 1.0), (2.0, 0.35, 0.6), (3.01, 0.18, 0.4), (4.2, 0.08, 0.25)):
        out += amp * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t / (decay * d))
    out *= envelope(n, 0.004, 0.05)
    return out


def place(buf, sig, start, pan):
    s = int(start * SR)
    e = min(len(buf), s + len(sig))
    if e <= s:
        return
    left = np.cos(pan * np.pi / 2)
    right = np.sin(pan * np.pi / 2)
    buf[s:e, 0] += sig[:e - s] * left
    buf[s:e, 1] += sig[:e - s] * right


def lowpass(sig, cutoff):
    freq_domain = np.fft.rfft(sig)
    f = np.fft.rfftfreq(len(sig), 1 / SR)
    freq_domain *= 1 / (1 + (f / cutoff) ** 4)
    return np.fft.irfft(freq_domain, len(sig))


def track(seed, chords, chord_seconds, scale, total, bell_rate, bell_octave, waves=False):
    rng = np.random.default_rng(seed)
    buf = np.zeros((int(total * SR) + SR * 4, 2))
    t = 0.0
    i = 0
    while t < total:
        chord = chords[i % len(chords)]
        length = chord_seconds + 4  # overlap for crossfades
        for k, n in enumerate(chord):
            v = pad_voice(note_hz(n), length, rng) * envelope(int(length * SR), 3.5, 4.0)
            place(buf, v * (0.22 if k == 0 else 0.15), t, 0.25 + 0.5 * (k / max(1, len(chord) - 1)))
        # sparse bell melody over the chord, notes from the scale
        bt = t + rng.uniform(0.5, 2.0)
        while bt < t + chord_seconds:
            n = scale[rng.integers(0, len(scale))] + 12 * bell_octave
            place(buf, bell(note_hz(n), 5.0) * rng.uniform(0.06, 0.11), bt, rng.uniform(0.2, 0.8))
            bt += rng.choice([1.5, 2.0, 3.0, 4.0]) / bell_rate
        t += chord_seconds
        i += 1
    if waves:
        # slow swells of filtered noise, like distant surf
        n = len(buf)
        noise = lowpass(rng.normal(0, 1, n), 500)
        tt = np.arange(n) / SR
        swell = (0.5 - 0.5 * np.cos(2 * np.pi * tt / 9.0)) ** 2
        noise = noise / np.max(np.abs(noise)) * swell * 0.12
        buf[:, 0] += noise
        buf[:, 1] += np.roll(noise, int(0.4 * SR))
    return buf[: int(total * SR)]


MUSIC = [
    # name, seed, chords (MIDI notes), seconds per chord, melody scale, bells per second, octave, surf
    ("Morgenruhe", 11, [[48, 55, 64, 71], [45, 52, 60, 67], [41, 48, 57, 64], [43, 50, 59, 62]], 12,
     [72, 74, 76, 79, 81], 0.55, 0, False),
    ("Abendwellen", 23, [[45, 52, 60, 64], [41, 48, 57, 60], [48, 55, 60, 64], [43, 50, 55, 59]], 14,
     [69, 72, 74, 76, 79], 0.35, 0, True),
    ("Sternenklang", 37, [[50, 57, 62, 65], [48, 55, 60, 64], [46, 53, 58, 62], [48, 55, 62, 67]], 13,
     [74, 76, 77, 81, 84], 0.45, 0, False),
]
MUSIC_SECONDS = 200


def make_music(only=None):
    tmp = tempfile.mkdtemp()
    for name, seed, chords, secs, scale, rate, octv, surf in MUSIC:
        if only and name not in only:
            continue
        dry = track(seed, chords, secs, scale, MUSIC_SECONDS, rate, octv, surf)
        dry /= np.max(np.abs(dry)) * 1.25
        raw = os.path.join(tmp, name + "_dry.wav")
        wet = os.path.join(tmp, name + ".wav")
        write_wav(raw, dry)
        subprocess.run(["sox", "-R", raw, wet, "reverb", "55", "50", "90", "gain", "-n", "-3",
                        "fade", "t", "4", str(MUSIC_SECONDS), "8"], check=True)
        subprocess.run(["lame", "--quiet", "-b", "112", "-q", "2", "--tt", name, "--ta", "Movanto", wet,
                        data_path("Music", name + ".mp3")], check=True)
        print("Music:", name)


def make_prompter():
    sounds = {}
    # 1: a rising two-tone chime
    a = np.zeros(int(1.5 * SR))
    for start, n in ((0.0, 79), (0.28, 84)):
        s = bell(note_hz(n), 1.2, decay=0.5)
        a[int(start * SR):int(start * SR) + len(s)] += s * 0.45
    sounds[1] = a
    # 2: a soft marimba-like arpeggio
    b = np.zeros(int(1.2 * SR))
    for k, n in enumerate((72, 76, 79, 84)):
        tt = np.arange(int(0.6 * SR)) / SR
        f = note_hz(n)
        s = (np.sin(2 * np.pi * f * tt) + 0.25 * np.sin(2 * np.pi * f * 4 * tt) * np.exp(-tt / 0.03)) * np.exp(-tt / 0.18)
        s *= envelope(len(s), 0.002, 0.05)
        st = int(k * 0.13 * SR)
        b[st:st + len(s)] += s * 0.4
    sounds[2] = b
    # 3: a singing bowl with gentle beating
    n = int(1.8 * SR)
    tt = np.arange(n) / SR
    f = note_hz(69)
    c = (np.sin(2 * np.pi * f * tt) + 0.6 * np.sin(2 * np.pi * (f * 1.003) * tt) + 0.3 * np.sin(2 * np.pi * f * 2.71 * tt) * np.exp(-tt / 0.4)) * np.exp(-tt / 0.7)
    c *= envelope(n, 0.01, 0.3)
    sounds[3] = c * 0.35
    for no, sig in sounds.items():
        sig = sig / np.max(np.abs(sig)) * 0.7
        write_wav(data_path("Prompter", "%d.wav" % no), sig.astype(np.float64))
        print("Prompter: %d.wav %.2f s" % (no, len(sig) / SR))


if __name__ == "__main__":
    args = sys.argv[1:]
    if not args or "prompter" in args:
        make_prompter()
    if not args or "music" in args or any(a in [m[0] for m in MUSIC] for a in args):
        make_music([a for a in args if a not in ("music", "prompter")] or None)
