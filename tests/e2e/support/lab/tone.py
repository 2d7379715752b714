"""The tone disc and the checks of a recording of it: the pitch, the caption's pace and the
breaks at a speed, and the disc's own samples at normal speed.
"""

import array
import bisect
import json
import math
import random
import re
import sys

from .base import RATE, FRAME_BYTES, SECTOR_FRAMES, write_wav, left_channel, Disc, segments_of, Clock


TONE_HZ = 880.0
TONE_AMPLITUDE = 8000
TONE_NOISE = 128    # the noise makes every stretch of the disc its own, as on the noise disc
GAP_MS = 60         # the tone is off from every (k + 0.5) s of the track for this long
GAP_FIRST_MS = 500


def make_tone_disc(folder, seconds):
    """Writes a one-track disc: a steady tone with a break at every half second of the track."""
    sectors = round(float(seconds) * 75)
    frames = sectors * SECTOR_FRAMES
    rng = random.Random(20261222)
    samples = array.array('h', bytes(frames * FRAME_BYTES))
    step = 2 * math.pi * TONE_HZ / RATE
    gap = GAP_MS * RATE // 1000
    for i in range(frames):
        in_gap = (i - GAP_FIRST_MS * RATE // 1000) % RATE < gap and i >= GAP_FIRST_MS * RATE // 1000
        tone = 0 if in_gap else int(TONE_AMPLITUDE * math.sin(step * i))
        samples[2 * i] = tone + rng.randint(-TONE_NOISE, TONE_NOISE)
        samples[2 * i + 1] = tone + rng.randint(-TONE_NOISE, TONE_NOISE)
    write_wav(f'{folder}/disc.wav', samples)
    with open(f'{folder}/disc.cue', 'w') as cue:
        cue.write('FILE "disc.wav" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n')


def tone_stretches(left):
    """(first, end) of the recorded stretches where the tone sounds, from 2-ms levels."""
    window = RATE // 500
    loud = []
    for w in range(len(left) // window):
        chunk = left[w * window:(w + 1) * window]
        loud.append(max(abs(v) for v in chunk) > TONE_AMPLITUDE // 3)
    out, start = [], None
    for w, on in enumerate(loud + [False]):
        if on and start is None:
            start = w
        elif not on and start is not None:
            out.append((start * window, w * window))
            start = None
    return out


def pitch_of(left, first, end):
    """The tone's frequency over a stretch, from its rising zero crossings (with hysteresis)."""
    crossings, armed = [], False
    for i in range(first, end):
        v = left[i]
        if v < -TONE_AMPLITUDE // 4:
            armed = True
        elif armed and v >= 0:
            prev = left[i - 1]
            crossings.append(i - 1 + (-prev) / (v - prev) if v != prev else i)
            armed = False
    if len(crossings) < 20:
        return None
    return (len(crossings) - 1) * RATE / (crossings[-1] - crossings[0])


def speed_check(folder, raw_path, log_path, percent):
    """Checks a recording of the tone disc played at percent; returns the process's exit code."""
    with open(raw_path, 'rb') as f:
        rec = f.read()
    log = json.load(open(log_path))
    clock = Clock(log['reads'])
    left = left_channel(rec)
    speed = percent / 100
    failures = []

    stretches = tone_stretches(left)
    # The pitch over the steady middle of every stretch long enough to hold one.
    margin = RATE * 15 // 1000
    pitches = [p for p in (pitch_of(left, a + margin, b - margin) for a, b in stretches
                           if b - a > 4 * margin) if p]
    pitches.sort()
    pitch = pitches[len(pitches) // 2] if pitches else None
    if pitch is None or abs(pitch / TONE_HZ - 1) > 0.005:
        failures.append(f'the tone was heard at {pitch} Hz, not {TONE_HZ} Hz within 0.5 %')

    # The caption's pace: each change to the next second, against the wall clock.
    changes = []
    for stamp, text in log['captions']:
        m = re.match(r'^\[01\] (\d\d):(\d\d)', text)
        if m:
            changes.append((stamp / 1e9, int(m.group(1)) * 60 + int(m.group(2))))
    steps = [(t, sec) for (t0, s0), (t, sec) in zip(changes, changes[1:]) if sec == s0 + 1]
    pace = None
    if len(steps) >= 4:
        n = len(steps)
        mt = sum(t for t, _ in steps) / n
        ms = sum(s for _, s in steps) / n
        pace = sum((t - mt) * (s - ms) for t, s in steps) / sum((t - mt) ** 2 for t, _ in steps)
    if pace is None or abs(pace / speed - 1) > 0.03:
        failures.append(f'the caption went on {pace} s of disc a second, not {speed} within 3 %')

    # Every break in the tone, heard against where the program said the disc was then: the
    # break that begins at (k + 0.5) s of the track is the one nearest the reported position.
    probes = sorted(((b + a) / 2, us / 1000) for b, a, us in log.get('positions', []))
    errors = []
    for (a0, b0), (a1, _) in zip(stretches, stretches[1:]):
        gap_ms = (a1 - b0) * 1000 / RATE
        if not (0.5 * GAP_MS / speed < gap_ms < 2 * GAP_MS / speed):
            continue  # a pause, a jump, or the start
        wall = clock.wall_ns(b0)
        at = bisect.bisect_left(probes, (wall,))
        if at == 0 or at >= len(probes):
            continue
        (w0, r0), (w1, r1) = probes[at - 1], probes[at]
        if w1 - w0 > 150e6 or r1 < r0:
            continue  # no answers close around it, or a jump between them
        reported = r0 + (r1 - r0) * (wall - w0) / (w1 - w0)
        k = round((reported - GAP_FIRST_MS) / 1000)
        errors.append(reported - (GAP_FIRST_MS + 1000 * k))
    worst = max((abs(e) for e in errors), default=None)
    if len(errors) < 4:
        failures.append(f'only {len(errors)} breaks heard with a reported position around them')
    elif worst > 20:
        failures.append(f'a break was heard {worst:.1f} ms from where the program said it was (limit 20)')
    result = {'percent': percent, 'pitch_hz': pitch, 'pitches': len(pitches), 'caption_pace': pace,
              'breaks': len(errors), 'reported_minus_heard_ms': [round(e, 1) for e in errors],
              'failures': failures}
    json.dump(result, sys.stdout, indent=1)
    print()
    return 1 if failures else 0


def exact_check(folder, raw_path):
    """What was heard is the disc itself: every sounding stretch is found on it to the sample."""
    disc = Disc(folder)
    with open(raw_path, 'rb') as f:
        rec = f.read()
    segs = segments_of(disc, rec)
    heard = sum(c for k, _, c, _ in segs if k == 'disc') * 1000 / RATE
    other = sum(c for k, _, c, _ in segs if k == 'other') * 1000 / RATE
    print(json.dumps({'disc_ms': heard, 'other_ms': other, 'stretches': sum(1 for s in segs if s[0] == 'disc')}))
    if heard < 2000 or other > 5:
        print(f'soundlab: {heard:.0f} ms heard as the disc itself, {other:.1f} ms not', file=sys.stderr)
        return 1
    return 0
