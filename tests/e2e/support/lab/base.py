"""What the discs and the checks share: the disc's frame numbers and the caption's form, a
disc's WAV file, the recording's left channel, the disc's samples found by their content, and
the clock that maps the recording to the wall clock.
"""

import array
import re
import sys
import wave


RATE = 44100
FRAME_BYTES = 4
LEAD_IN_FRAMES = 150 * 588  # track 1 starts at 2000 ms
SECTOR_FRAMES = 588
CAPTION = re.compile(r'^\[(\d\d)\] (\d\d):(\d\d)( - Paused| - Looping)?$')
AMPLITUDE_SHIFT = 2  # a quarter of full scale: loud enough, far from clipping when mixed


def write_wav(path, samples):
    """Writes interleaved 16-bit stereo samples as a 44.1 kHz WAV file."""
    if sys.byteorder != 'little':
        samples.byteswap()
    with wave.open(path, 'wb') as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())


def left_channel(rec):
    samples = array.array('h', rec[:len(rec) // FRAME_BYTES * FRAME_BYTES])
    if sys.byteorder != 'little':
        samples.byteswap()
    return samples[0::2]


class Disc:
    """The generated disc: its samples, track starts and an index of where samples occur."""

    STRIDE = 32  # one key every 32 frames: a stretch of 34 recorded frames is always found

    def __init__(self, folder):
        with wave.open(f'{folder}/disc.wav', 'rb') as w:
            self.data = w.readframes(w.getnframes())
        self.frames = len(self.data) // FRAME_BYTES
        self.track_starts = []
        for line in open(f'{folder}/disc.cue'):
            if line.strip().startswith('INDEX 01'):
                m, s, f = (int(v) for v in line.split()[2].split(':'))
                self.track_starts.append(LEAD_IN_FRAMES + ((m * 60 + s) * 75 + f) * SECTOR_FRAMES)
        self.end = LEAD_IN_FRAMES + self.frames
        self.index = {}
        for k in range(0, self.frames - 1, self.STRIDE):
            key = self.data[k * FRAME_BYTES:(k + 2) * FRAME_BYTES]
            self.index.setdefault(key, k)  # a repeated key is ambiguous: never trusted below


def segments_of(disc, rec):
    """Splits the recording into stretches that are the disc itself, silence, or neither.

    Returns (kind, first recorded frame, frames, first disc frame) tuples; kind is 'disc',
    'silence' or 'other'.
    """
    n = len(rec) // FRAME_BYTES
    out = []
    zero = bytes(FRAME_BYTES * 256)
    i = 0

    def add(kind, first, count, disc_frame=None):
        if out and out[-1][0] == kind and kind != 'disc':
            k, f, c, d = out[-1]
            out[-1] = (k, f, c + count, d)
        else:
            out.append((kind, first, count, disc_frame))

    while i < n:
        if rec[i * FRAME_BYTES:(i + 1) * FRAME_BYTES] == zero[:FRAME_BYTES]:
            j = i + 1
            while j < n:
                chunk = rec[j * FRAME_BYTES:(j + 256) * FRAME_BYTES]
                if chunk == zero[:len(chunk)]:
                    j += len(chunk) // FRAME_BYTES
                    continue
                while rec[j * FRAME_BYTES:(j + 1) * FRAME_BYTES] == zero[:FRAME_BYTES]:
                    j += 1
                break
            add('silence', i, j - i)
            i = j
            continue
        found = None
        for j in range(i, min(i + Disc.STRIDE + 1, n - 1)):
            k = disc.index.get(rec[j * FRAME_BYTES:(j + 2) * FRAME_BYTES])
            if k is None:
                continue
            s = k - (j - i)
            if s >= 0 and rec[i * FRAME_BYTES:(i + 8) * FRAME_BYTES] == disc.data[s * FRAME_BYTES:(s + 8) * FRAME_BYTES]:
                found = s
                break
        if found is None:
            add('other', i, 1)
            i += 1
            continue
        # Longest run that matches, by doubling then halving the compared length.
        length, step = 8, 8
        limit = min(n - i, disc.frames - found)
        while length < limit:
            step = min(step * 2, limit - length)
            if rec[(i + length) * FRAME_BYTES:(i + length + step) * FRAME_BYTES] == \
                    disc.data[(found + length) * FRAME_BYTES:(found + length + step) * FRAME_BYTES]:
                length += step
            else:
                while step > 1:
                    step //= 2
                    if rec[(i + length) * FRAME_BYTES:(i + length + step) * FRAME_BYTES] == \
                            disc.data[(found + length) * FRAME_BYTES:(found + length + step) * FRAME_BYTES]:
                        length += step
                break
        add('disc', i, length, LEAD_IN_FRAMES + found)
        i += length
    return out


class Clock:
    """When each recorded frame was captured, on the wall clock.

    A read returns some time after its last frame was captured, never before, so the earliest
    returns bound the capture times from above. The sink's clock need not run at exactly 44100
    frames to the wall clock's second (a null sink here runs several hundred ppm fast), so the
    bound is a line through the earliest return of each second of recording, fitted by least
    squares over the whole run: a late read here and there does not move it.
    """

    def __init__(self, reads):
        nominal = 1_000_000_000 / RATE
        windows = {}
        for total, stamp in reads:
            early = stamp - total * nominal
            w = total // RATE
            if w not in windows or early < windows[w][1]:
                windows[w] = (total, early)
        points = sorted(windows.values())
        if len(points) < 3:
            self.t0, self.ns_per_frame = min(e for _, e in points), nominal
            return
        n = len(points)
        mx = sum(x for x, _ in points) / n
        my = sum(y for _, y in points) / n
        sxx = sum((x - mx) ** 2 for x, _ in points)
        slope = sum((x - mx) * (y - my) for x, y in points) / sxx
        # The line, lowered until no read returns before it.
        t0 = min(y - slope * x for x, y in ((total, stamp - total * nominal) for total, stamp in reads))
        self.t0, self.ns_per_frame = t0, nominal + slope

    def wall_ns(self, frame):
        return self.t0 + frame * self.ns_per_frame

    def frame_at(self, stamp):
        return int((stamp - self.t0) // self.ns_per_frame)

    def ppm(self):
        return (1_000_000_000 / RATE / self.ns_per_frame - 1) * 1e6
