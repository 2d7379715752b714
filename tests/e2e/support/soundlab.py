#!/usr/bin/env python3
"""Tools for the end-to-end sound test, standard library only.

  soundlab.py make-disc DIR SECONDS...   noise disc: DIR/disc.wav + DIR/disc.cue (one track per length)
  soundlab.py record RAW LOG WID         records the null sink's monitor to RAW (s16le stereo) and
                                         logs when each read returned and every caption change of
                                         window WID, until SIGINT or SIGTERM; LOG.ready appears
                                         once it records. With a session bus it also asks the
                                         program for its position (MPRIS) every 50 ms
  soundlab.py analyse DIR RAW LOG        maps the recording back to the disc and prints it as JSON
  soundlab.py check ANALYSIS T1 T2 T3    checks the run of test_sound.sh (ruler clicks at disc
                                         times T1 ms (left), T2 (right), T3 (left, then LOOP))
  soundlab.py error ANALYSIS...          bounds the audible-position error from caption changes
  soundlab.py make-tone-disc DIR SECONDS one track of a steady tone over faint seeded noise, the
                                         tone broken for GAP_MS at every half second of the track
  soundlab.py speed-check DIR RAW LOG PERCENT
                                         checks a recording of the tone disc played at PERCENT:
                                         the tone's pitch, the caption's pace, and the breaks
                                         heard where the program says the disc is
  soundlab.py exact-check DIR RAW        checks that what was heard is the disc's own samples
  soundlab.py make-sweep-disc DIR SECONDS TRACKS [RATE BITS EXT]
                                         a sine sweep whose frequency tells where on the disc it
                                         is, made by sox (44.1 kHz 16-bit WAV unless told), in
                                         TRACKS equal tracks of one CUE sheet
  soundlab.py sweep-check DIR RAW LOG PLAN
                                         what was heard of the sweep disc, second by second of
                                         the wall clock, against the speeds played and the
                                         program's reported position (PLAN: see sweep_check)
  soundlab.py typed-check DIR RAW LOG PLAN
                                         one typed track of the sweep disc: heard from its start,
                                         no jump, captions and position agree (see typed_check)
  soundlab.py delay-check MS REF OTHER...
                                         the median delays from key to sound in OTHER within MS
                                         of REF's (files of typed-check lines)

The disc is seeded white noise, so every few samples of it occur once: with the program mixed
only with silence into the null sink, the recording is the disc's samples themselves, and any
recorded stretch is found on the disc exactly, to the sample. A disc position is a disc frame
(44100 per second) counting the 2-s lead-in before track 1, as the program's positions do.
"""

import array
import bisect
import ctypes
import json
import math
import os
import random
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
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


def make_disc(folder, seconds):
    """Writes a noise disc with one track per length (whole CD sectors)."""
    sectors = [round(float(s) * 75) for s in seconds]
    frames = sum(sectors) * SECTOR_FRAMES
    rng = random.Random(20240611)
    samples = array.array('h', rng.randbytes(frames * FRAME_BYTES))
    samples = array.array('h', (v >> AMPLITUDE_SHIFT for v in samples))
    write_wav(f'{folder}/disc.wav', samples)
    lines = ['FILE "disc.wav" WAVE']
    at = 0
    for n, length in enumerate(sectors, 1):
        m, rest = divmod(at, 75 * 60)
        s, f = divmod(rest, 75)
        lines += [f'  TRACK {n:02d} AUDIO', f'    INDEX 01 {m:02d}:{s:02d}:{f:02d}']
        at += length
    with open(f'{folder}/disc.cue', 'w') as cue:
        cue.write('\r\n'.join(lines) + '\r\n')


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


def left_channel(rec):
    samples = array.array('h', rec[:len(rec) // FRAME_BYTES * FRAME_BYTES])
    if sys.byteorder != 'little':
        samples.byteswap()
    return samples[0::2]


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


class Bus:
    """The least of a D-Bus client that asks a property: the caption rounds the position to
    whole seconds, the media-player interface gives it to the millisecond, and a connection
    kept open answers in well under a millisecond, so each answer is stamped closely."""

    def __init__(self, address):
        kind, _, rest = address.partition(':')
        opts = dict(kv.split('=', 1) for kv in rest.split(',') if '=' in kv)
        if kind != 'unix':
            raise OSError(f'soundlab: cannot reach bus {address}')
        path = '\0' + opts['abstract'] if 'abstract' in opts else opts['path']
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.sock.sendall(b'\0AUTH EXTERNAL ' + str(os.getuid()).encode().hex().encode() + b'\r\n')
        if not self._line().startswith(b'OK'):
            raise OSError('soundlab: the bus refused us')
        self.sock.sendall(b'BEGIN\r\n')
        self.serial = 0
        self.buf = b''
        self.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'Hello', '', b'')

    def _line(self):
        line = b''
        while not line.endswith(b'\r\n'):
            line += self.sock.recv(1)
        return line

    @staticmethod
    def _pad(data, n):
        return data + bytes(-len(data) % n)

    @staticmethod
    def _string(text):
        raw = text.encode()
        return struct.pack('<I', len(raw)) + raw + b'\0'

    def call(self, dest, path, iface, member, signature, body):
        self.serial += 1
        fields = b''
        for code, sig, value in ((1, 'o', path), (2, 's', iface), (3, 's', member), (6, 's', dest)) + \
                (((8, 'g', signature),) if signature else ()):
            raw = value.encode()
            packed = bytes([len(raw)]) + raw + b'\0' if sig == 'g' else self._string(value)
            fields = self._pad(fields, 8) + bytes([code, 1]) + sig.encode() + b'\0' + packed
        head = b'l\x01\x00\x01' + struct.pack('<III', len(body), self.serial, len(fields)) + fields
        self.sock.sendall(self._pad(head, 8) + body)
        while True:
            kind, reply_to, payload = self._message()
            if kind in (2, 3) and reply_to == self.serial:
                if kind == 3:
                    raise OSError(f'soundlab: {member} failed')
                return payload

    def _message(self):
        while True:
            if len(self.buf) >= 16:
                body_len, _, fields_len = struct.unpack_from('<III', self.buf, 4)
                start = 16 + fields_len + (-(16 + fields_len) % 8)
                if len(self.buf) >= start + body_len:
                    break
            chunk = self.sock.recv(65536)
            if not chunk:
                raise OSError('soundlab: the bus went away')
            self.buf += chunk
        kind = self.buf[1]
        fields = self.buf[16:16 + fields_len]
        reply_to = None
        at = 0
        while at < len(fields):
            at += -at % 8
            code, sig_len = fields[at], fields[at + 1]
            sig = fields[at + 2:at + 2 + sig_len]
            at += 3 + sig_len
            if sig in (b'u', b'i'):
                at += -at % 4
                if code == 5:
                    reply_to = struct.unpack_from('<I', fields, at)[0]
                at += 4
            elif sig in (b's', b'o'):
                at += -at % 4
                at += 4 + struct.unpack_from('<I', fields, at)[0] + 1
            elif sig == b'g':
                at += 1 + fields[at] + 1
            else:
                break
        payload = self.buf[start:start + body_len]
        self.buf = self.buf[start + body_len:]
        return kind, reply_to, payload

    def position_us(self):
        body = self._string('org.mpris.MediaPlayer2.Player')
        body = self._pad(body, 4) + self._string('Position')
        reply = self.call('org.mpris.MediaPlayer2.tonewell', '/org/mpris/MediaPlayer2',
                          'org.freedesktop.DBus.Properties', 'Get', 'ss', body)
        # A variant: its signature ("x"), then the 64-bit value at the next multiple of 8.
        if reply[1:2] != b'x':
            raise OSError('soundlab: Position is not an int64')
        return struct.unpack_from('<q', reply, 8)[0]


def record(raw_path, log_path, wid):
    """Records capture.monitor in 10-ms reads, stamping each read with the wall clock."""

    class SampleFormat(ctypes.Structure):
        _fields_ = [('format', ctypes.c_int), ('rate', ctypes.c_uint32), ('channels', ctypes.c_uint8)]

    class BufferAttr(ctypes.Structure):
        _fields_ = [(n, ctypes.c_uint32) for n in ('maxlength', 'tlength', 'prebuf', 'minreq', 'fragsize')]

    pa = ctypes.CDLL('libpulse-simple.so.0')
    pa.pa_simple_new.restype = ctypes.c_void_p
    pa.pa_simple_new.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p,
                                 ctypes.c_char_p, ctypes.POINTER(SampleFormat), ctypes.c_void_p,
                                 ctypes.POINTER(BufferAttr), ctypes.POINTER(ctypes.c_int)]
    pa.pa_simple_read.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                                  ctypes.POINTER(ctypes.c_int)]
    pa.pa_simple_free.argtypes = [ctypes.c_void_p]

    # The monitor's fragment sets the null sink's latency, which is how far the monitor runs
    # ahead of what the sink counts as played: 10 ms unless SOUNDLAB_FRAGMENT_MS says otherwise.
    read_frames = RATE * int(os.environ.get('SOUNDLAB_FRAGMENT_MS', '10')) // 1000
    sample_format = SampleFormat(3, RATE, 2)  # PA_SAMPLE_S16LE
    attr = BufferAttr(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, read_frames * FRAME_BYTES)
    err = ctypes.c_int(0)
    stream = pa.pa_simple_new(None, b'tonewell-e2e', 2, b'capture.monitor', b'record',
                              ctypes.byref(sample_format), None, ctypes.byref(attr), ctypes.byref(err))
    if not stream:
        sys.exit(f'soundlab: cannot record from capture.monitor (error {err.value})')

    stop = threading.Event()
    for sig in (signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda *_: stop.set())

    captions = []
    spy = subprocess.Popen(['stdbuf', '-oL', 'xprop', '-spy', '-id', wid, '_NET_WM_NAME'],
                           stdout=subprocess.PIPE, text=True)

    def watch():
        for line in spy.stdout:
            stamp = time.time_ns()
            text = line.split(' = ', 1)[1].strip() if ' = ' in line else ''
            captions.append((stamp, text[1:-1] if text.startswith('"') else text))

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()

    # The program's own position, to the millisecond, stamped before and after each answer.
    positions = []

    def ask():
        try:
            bus = Bus(os.environ['DBUS_SESSION_BUS_ADDRESS'])
        except (KeyError, OSError) as e:
            print(f'soundlab: no position probe ({e})', file=sys.stderr)
            return
        while not stop.is_set():
            before = time.time_ns()
            try:
                us = bus.position_us()
            except OSError:
                us = None  # the program is not on the bus yet, or has left it
            after = time.time_ns()
            if us is not None:
                positions.append((before, after, us))
            stop.wait(0.05)

    asker = threading.Thread(target=ask, daemon=True)
    asker.start()

    reads = []
    total = 0
    buf = ctypes.create_string_buffer(read_frames * FRAME_BYTES)
    with open(raw_path, 'wb') as out:
        while not stop.is_set():
            if pa.pa_simple_read(stream, buf, len(buf), ctypes.byref(err)) < 0:
                break
            stamp = time.time_ns()
            out.write(buf.raw)
            total += read_frames
            reads.append((total, stamp))
            if total == read_frames:
                open(log_path + '.ready', 'w').close()  # the caller waits for the first read
    pa.pa_simple_free(stream)
    spy.terminate()
    spy.wait()
    watcher.join(timeout=1)
    asker.join(timeout=1)
    with open(log_path, 'w') as log:
        json.dump({'reads': reads, 'captions': captions, 'positions': positions}, log)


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


def analyse(folder, raw_path, log_path):
    disc = Disc(folder)
    with open(raw_path, 'rb') as f:
        rec = f.read()
    log = json.load(open(log_path))
    segs = segments_of(disc, rec)
    clock = Clock(log['reads'])
    late = sorted((stamp - clock.wall_ns(total)) / 1e6 for total, stamp in log['reads'])
    result = {
        'sink_clock_ppm': clock.ppm(),
        'recorded_ms': len(rec) // FRAME_BYTES * 1000 / RATE,
        'read_delay_ms': {'median': late[len(late) // 2], 'p99': late[int(len(late) * 0.99)]},
        'track_starts_ms': [f * 1000 / RATE for f in disc.track_starts],
        'disc_end_ms': disc.end * 1000 / RATE,
        'segments': [
            {'kind': k, 'at_ms': first * 1000 / RATE, 'wall_ms': clock.wall_ns(first) / 1e6,
             'ms': count * 1000 / RATE, **({'disc_ms': d * 1000 / RATE} if d is not None else {})}
            for k, first, count, d in segs],
        'captions': [],
    }
    # Every caption change, with what was heard at that instant.
    starts = [first for _, first, _, _ in segs]
    for stamp, text in log['captions']:
        r = clock.frame_at(stamp)
        heard = None
        at = bisect.bisect_right(starts, r) - 1
        if 0 <= at < len(segs) and segs[at][0] == 'disc' and r < segs[at][1] + segs[at][2]:
            heard = (segs[at][3] + r - segs[at][1]) * 1000 / RATE
        result['captions'].append({'wall_ms': stamp / 1e6, 'text': text, 'heard_ms': heard})
    # Every answer of the position probe, with what was heard at the middle of its round trip.
    # The answer gives the time into the track; the track is the one heard then.
    result['probes'] = []
    for before, after, us in log.get('positions', []):
        mid = (before + after) // 2
        r = clock.frame_at(mid)
        at = bisect.bisect_right(starts, r) - 1
        if not (0 <= at < len(segs) and segs[at][0] == 'disc' and r < segs[at][1] + segs[at][2]):
            continue
        heard = (segs[at][3] + r - segs[at][1]) * 1000 / RATE
        track = bisect.bisect_right(disc.track_starts, heard * RATE / 1000) - 1
        if track < 0:
            continue
        result['probes'].append({
            'wall_ms': mid / 1e6, 'width_ms': (after - before) / 1e6, 'stretch': at,
            'since_start_ms': (r - segs[at][1]) * 1000 / RATE,
            'until_end_ms': (segs[at][1] + segs[at][2] - r) * 1000 / RATE,
            'heard_ms': heard, 'reported_ms': disc.track_starts[track] * 1000 / RATE + us / 1000})
    json.dump(result, sys.stdout, indent=1)
    print()


def natural_crossings(result):
    """Caption changes where the position crossed a rounding edge in steady play.

    The caption rounds the time into the track to whole seconds, so it turns from s - 1 to s
    on the first status pass whose position is at least s - 0.5 s into the track; passes come
    every 200 ms, so that position lies in [s - 500, s - 300) ms. Only changes that follow the
    caption of the second before, in the same heard stretch, are such crossings (the first
    caption after a seek shows wherever the seek landed). Returns, per crossing, the interval
    (lo, hi] the audible-position error (heard - reported) must lie in, with the heard stretch.
    """
    segs = result['segments']
    starts = [s['wall_ms'] for s in segs]
    track_starts = result['track_starts_ms']

    def stretch(wall):
        at = bisect.bisect_right(starts, wall) - 1
        if at < 0 or segs[at]['kind'] != 'disc' or wall >= segs[at]['wall_ms'] + segs[at]['ms']:
            return None
        return at

    out = []
    prev = None
    for c in result['captions']:
        m = CAPTION.match(c['text'])
        cur = (int(m.group(1)), int(m.group(2)) * 60 + int(m.group(3)), m.group(4)) if m else None
        at = stretch(c['wall_ms'])
        if (cur and prev and c['heard_ms'] is not None and at is not None and cur[2] != ' - Paused'
                and prev[0][0] == cur[0] and prev[0][1] + 1 == cur[1] and prev[1] == at
                and 1 <= cur[0] <= len(track_starts)):
            edge = track_starts[cur[0] - 1] + cur[1] * 1000
            off = c['heard_ms'] - edge
            out.append({'wall_ms': c['wall_ms'], 'text': c['text'], 'stretch': at,
                        'lo': off + 300, 'hi': off + 500})
        prev = (cur, at) if cur else None
    return out


def intersect(intervals):
    return max(i['lo'] for i in intervals), min(i['hi'] for i in intervals)


def check(analysis_path, t1, t2, t3):
    result = json.load(open(analysis_path))
    segs = result['segments']
    disc = [s for s in segs if s['kind'] == 'disc' and s['ms'] >= 20]
    fails = []

    def expect(ok, what):
        print(('ok   ' if ok else 'FAIL ') + what)
        if not ok:
            fails.append(what)

    def show(s):
        return f"{s['disc_ms']:.1f}..{s['disc_ms'] + s['ms']:.1f} ms of the disc"

    for s in segs:
        if s['kind'] == 'other':
            expect(False, f"{s['ms']:.1f} ms at {s['at_ms']:.0f} ms of the recording are not the disc nor silence")
    # A stream that starts is mixed in over what the null sink had already sent to its monitor,
    # so the monitor loses up to the sink's latency (10 ms here) of its beginning.
    lost = 20
    # A ruler click lands on a whole pixel; the test computes the time of the pixel it clicks
    # from the layout, to within a pixel (36 ms on this disc).
    pixel = 40
    first = disc[0] if disc else None
    expect(first is not None and segs[0]['kind'] == 'silence' and segs[0]['ms'] > 1500,
           'silence until PLAY')
    if not first:
        return 1
    # (a) PLAY plays from the start mark: the start of track 1, where the disc stands.
    start = result['track_starts_ms'][0]
    expect(start <= first['disc_ms'] <= start + lost and first['ms'] > 3000,
           f"PLAY plays from the start of track 1 ({start:.0f} ms): heard {show(first)}")
    # (b) the left click jumps to the time under the pointer.
    rest = disc[1:]
    left = rest[0] if rest else None
    expect(left is not None and t1 - pixel <= left['disc_ms'] <= t1 + pixel + lost and left['ms'] > 3000,
           f"left click plays from {t1:.0f} ms: heard {show(left) if left else 'nothing'}")
    # (f) the typed track number 2 plays track 2 from its start.
    typed = rest[1] if len(rest) > 1 else None
    track2 = result['track_starts_ms'][1]
    expect(typed is not None and track2 <= typed['disc_ms'] <= track2 + lost and typed['ms'] > 2500,
           f"typed track 2 plays from {track2:.0f} ms: heard {show(typed) if typed else 'nothing'}")
    # (d) the right click plays the 2 s before the end mark, then pauses.
    right = rest[2] if len(rest) > 2 else None
    # (e) the loop: the stretch from the start mark to where LOOP was pressed, again and again.
    loop = rest[3:]
    if len(loop) >= 3:
        base = loop[0]
        expect(t3 - pixel <= base['disc_ms'] <= t3 + pixel + lost,
               f"left click plays from {t3:.0f} ms: heard {show(base)}")
        again = loop[1:]
        mark = base['disc_ms']
        expect(all(mark - lost <= s['disc_ms'] <= mark + lost for s in again),
               'each repeat starts at the start mark: ' + ', '.join(show(s) for s in again))
        # Each repeat runs past the LOOP point by up to one status pass before it wraps.
        whole = again[:-1]  # the last one is cut by the end of the recording
        expect(len(whole) >= 2 and all(base['ms'] - 40 - lost <= s['ms'] <= base['ms'] + 200 + 60 for s in whole),
               f"{len(whole)} whole repeats of {base['ms']:.0f} ms + one pass: "
               + ', '.join(f"{s['ms']:.0f} ms" for s in whole))
    else:
        expect(False, f'the loop wraps back to the start mark ({len(loop)} stretches heard after the last click)')
    # (g) a jump while playing (the click, the typed track, each wrap of the loop) leaves next to
    # no silence between the old sound and the new: the stream is flushed and refilled, not
    # replaced.
    jumps = [(first, left), (left, typed)] + list(zip(loop, loop[1:]))
    for old, new in jumps:
        if old is None or new is None:
            continue
        gap = new['at_ms'] - (old['at_ms'] + old['ms'])
        # Where the new sound follows the old with no silence at all, the sample at the seam may
        # be found in both stretches: a gap a sample or so below zero is a seamless jump.
        expect(-1 <= gap < 5, f"silence between {show(old)} and {show(new)}: {gap:.1f} ms")
    # (h) what is heard is the disc at the position the program reports, asked every 50 ms over
    # its media-player interface: to 10 ms, in every stretch. Answers that took long are not
    # used (the moment asked lies anywhere in the round trip), nor those at the very edges of
    # a stretch, where the reported position has already jumped but the old sound still ends.
    probes = [q for q in result.get('probes', [])
              if q['width_ms'] <= 4 and q['since_start_ms'] >= 20 and q['until_end_ms'] >= 20]
    by_stretch = {}
    for q in probes:
        by_stretch.setdefault(q['stretch'], []).append(q['heard_ms'] - q['reported_ms'])
    for at, errors in sorted(by_stretch.items()):
        where = segs[at]
        errors.sort()
        expect(all(-10 <= e <= 10 for e in errors),
               f"{show(where)}: heard - reported over {len(errors)} answers: "
               f"{errors[0]:.1f} .. {errors[len(errors) // 2]:.1f} .. {errors[-1]:.1f} ms")
    played = {segs.index(s) for s in [left, typed] + loop if s is not None and s['ms'] > 500}
    expect(played and played <= set(by_stretch),
           f"position answers in every stretch after a jump ({len(set(by_stretch) & played)} of {len(played)})")
    # (c) the caption's position against what is heard at the moment it changes.
    crossings = natural_crossings(result)
    tolerance = 30  # 20 ms, plus the null sink's 10 ms of latency the monitor runs ahead by
    for c in crossings:
        expect(c['lo'] < tolerance and c['hi'] > -tolerance,
               f"caption {c['text']!r}: heard - shown position in ({c['lo']:.0f}, {c['hi']:.0f}] ms")
    if crossings:
        lo, hi = intersect(crossings)
        stretches = len({c['stretch'] for c in crossings})
        # A caption change is stamped when xprop reports it, a few ms after the window got
        # it: each bound is that soft, so intervals from many phases may just miss each other.
        expect(len(crossings) >= 5 and stretches >= 3 and lo < hi + 10,
               f"{len(crossings)} caption changes in {stretches} stretches: the error lies in ({lo:.0f}, {hi:.0f}] ms")
    else:
        expect(False, 'caption changes while playing')
    captions = {c['text'] for c in result['captions']}
    expect(any(t.endswith(' - Paused') for t in captions), 'caption shows " - Paused" after the preview')
    expect(any(t.endswith(' - Looping') for t in captions), 'caption shows " - Looping" while looping')
    return 1 if fails else 0


def error_report(paths):
    crossings = []
    for n, p in enumerate(paths):
        for c in natural_crossings(json.load(open(p))):
            c['stretch'] = (n, c['stretch'])
            crossings.append(c)
    per = {}
    for c in crossings:
        lo, hi = per.get(c['stretch'], (-1e9, 1e9))
        per[c['stretch']] = (max(lo, c['lo']), min(hi, c['hi']))
    lo, hi = intersect(crossings)
    mids = sorted((a + b) / 2 for a, b in per.values())
    print(json.dumps({'crossings': len(crossings), 'stretches': len(per),
                      'error_within_ms': [round(lo, 1), round(hi, 1)],
                      'per_stretch_midpoints_ms': [round(m) for m in mids]}, indent=1))


SWEEP_LO_HZ = 200.0
SWEEP_HI_HZ = 2600.0


def make_sweep_disc(folder, seconds, tracks, rate=44100, bits=16, ext='wav'):
    """A linear sine sweep (sox's ':') over the whole program area, in equal tracks (whole sectors)."""
    seconds, tracks = int(seconds), int(tracks)
    name = f'disc.{ext}'
    subprocess.run(['sox', '-n', '-r', str(rate), '-b', str(bits), '-c', '2', f'{folder}/{name}',
                    'synth', str(seconds), 'sine', f'{SWEEP_LO_HZ:g}:{SWEEP_HI_HZ:g}', 'gain', '-8'],
                   check=True)
    kind = 'WAVE' if ext == 'wav' else ext.upper()
    lines = [f'FILE "{name}" {kind}']
    each = seconds * 75 // tracks
    for n in range(tracks):
        m, rest = divmod(n * each, 75 * 60)
        sec, f = divmod(rest, 75)
        lines += [f'  TRACK {n + 1:02d} AUDIO', f'    INDEX 01 {m:02d}:{sec:02d}:{f:02d}']
    with open(f'{folder}/disc.cue', 'w') as cue:
        cue.write('\r\n'.join(lines) + '\r\n')
    with open(f'{folder}/sweep.json', 'w') as info:
        lead_ms = LEAD_IN_FRAMES * 1000 / RATE
        json.dump({'seconds': seconds, 'end_ms': lead_ms + seconds * 1000,
                   'track_starts_ms': [lead_ms + n * each * 1000 / 75 for n in range(tracks)]}, info)


def sweep_positions(folder, left, window_ms=20):
    """(middle recorded frame, disc ms heard) for every window that holds the sweep, and the
    frames of the windows that hold nothing. The sweep's frequency at a moment says where on the
    disc it is: each window's frequency is the median of its periods between rising zero
    crossings, so a splice of the time stretcher in a window moves it by nothing."""
    info = json.load(open(f'{folder}/sweep.json'))
    span_ms = info['seconds'] * 1000
    lead_ms = LEAD_IN_FRAMES * 1000 / RATE
    window = RATE * window_ms // 1000
    crossings, armed = [], False
    for i in range(1, len(left)):
        v = left[i]
        if v < -1500:
            armed = True
        elif armed and v >= 0:
            prev = left[i - 1]
            crossings.append(i - 1 + (-prev) / (v - prev) if v != prev else float(i))
            armed = False
    heard, quiet = [], []
    c = 0
    for w in range(len(left) // window):
        a, b = w * window, (w + 1) * window
        while c < len(crossings) and crossings[c] < a:
            c += 1
        d = c
        while d < len(crossings) and crossings[d] < b:
            d += 1
        periods = sorted(y - x for x, y in zip(crossings[c:d], crossings[c + 1:d]))
        if len(periods) < 2:
            quiet.append(a)
            continue
        hz = RATE / periods[len(periods) // 2]
        heard.append((a + window // 2, lead_ms + (hz - SWEEP_LO_HZ) / (SWEEP_HI_HZ - SWEEP_LO_HZ) * span_ms))
    return heard, quiet


def sweep_check(folder, raw_path, log_path, plan):
    """Checks a recording of the sweep disc. plan is a JSON list of phases (or {"phases": [...],
    "compare_position": false, "slack_ms": ms,
    "pace_floor": fraction of the lowest speed the reported position must keep}), each {"from": wall s, "to": wall s, "speeds": [lowest %,
    highest %]} (wall times since the epoch): in each phase the sound never stops for long, over
    every second of it the disc heard moves on by the wall time at a speed in the range, give or
    take a little (no skip, no repeat, no standing still), and so does the position the program
    reported; and wherever the program was asked for its position, it said what was heard. A
    phase may also say "starts_ms": disc ms (its first sound is heard there), "stopped_at": wall
    s (it plays to the end of the disc, and the program said it had stopped then), "resumes":
    true (its first sound is where the last sound before it left off), "heard":
    false (only the reported position is weighed) or "silent": true (nothing is heard in it).
    Returns the process's exit code."""
    with open(raw_path, 'rb') as f:
        rec = f.read()
    log = json.load(open(log_path))
    clock = Clock(log['reads'])
    left = left_channel(rec)
    heard, quiet = sweep_positions(folder, left)
    walls = [clock.wall_ns(a) / 1e9 for a, _ in heard]
    failures, report = [], []
    plan = json.loads(plan)
    # The stretcher's wander about disc time, the windows' own width, a seam.
    slack_ms = plan.get('slack_ms', 60) if isinstance(plan, dict) else 60
    # Where the sink plays each stretch out late (it renders far ahead), a run of quick changes
    # may be heard at less than the speed; the position must still never run ahead of it.
    floor = plan.get('pace_floor', 1.0) if isinstance(plan, dict) else 1.0
    phases = plan['phases'] if isinstance(plan, dict) else plan
    # A sink that renders far ahead has its monitor run ahead of the listener by as much: there
    # the reported position is weighed against the wall clock only.
    compare = plan.get('compare_position', True) if isinstance(plan, dict) else True
    for phase in phases:
        lo, hi = bisect.bisect_left(walls, phase['from']), bisect.bisect_left(walls, phase['to'])
        got = heard[lo:hi]
        name = phase.get('name', f"{phase['from']:.1f}")
        if phase.get('silent'):
            if got:
                failures.append(f'{name}: {len(got)} windows of sound where none was due')
            continue
        if not phase.get('heard', True):
            continue  # only the reported position is weighed (below)
        if len(got) < 10:
            failures.append(f'{name}: next to nothing heard ({len(got)} windows)')
            continue
        if 'stopped_at' in phase:
            # Played to the end of the disc: the last sound is the disc's end, and the program
            # said it had stopped soon after it was heard (not before).
            last_wall, last_ms = walls[hi - 1], got[-1][1]
            end_ms = json.load(open(f'{folder}/sweep.json'))['end_ms']
            late = (phase['stopped_at'] - last_wall) * 1000
            report.append({'phase': name, 'last_heard_ms': round(last_ms), 'stopped_after_last_ms': round(late)})
            if abs(last_ms - end_ms) > 80:
                failures.append(f'{name}: the last sound is {last_ms:.0f} ms of the disc, not its end ({end_ms:.0f})')
            if not -60 <= late <= 500:
                failures.append(f'{name}: stopped {late:.0f} ms after the last sound (0 .. 500)')
        if phase.get('resumes') and lo > 0 and abs(got[0][1] - heard[lo - 1][1]) > 80:
            failures.append(f"{name}: the first sound is {got[0][1]:.0f} ms of the disc, not where the "
                            f"sound before it stopped ({heard[lo - 1][1]:.0f})")
        if 'starts_ms' in phase and abs(got[0][1] - phase['starts_ms']) > 80:
            failures.append(f"{name}: the first sound is {got[0][1]:.0f} ms of the disc, not {phase['starts_ms']:.0f}")
        # The longest silence inside the phase.
        gaps = [(walls[lo + k + 1] - walls[lo + k]) * 1000 for k in range(len(got) - 1)]
        longest = max(gaps, default=0)
        if longest > 250:
            failures.append(f'{name}: {longest:.0f} ms without sound while playing')
        slow, fast = (s / 100 for s in phase['speeds'])
        worst = 0.0
        # Every second (a quarter of one apart) against the speeds allowed.
        first_wall = walls[lo]
        k = lo
        while True:
            j = bisect.bisect_left(walls, walls[k] + 1.0, lo, hi)
            if j >= hi:
                break
            dt = (walls[j] - walls[k]) * 1000
            moved = heard[j][1] - heard[k][1]
            off = max(slow * dt - slack_ms - moved, moved - fast * dt - slack_ms, 0)
            if off > worst:
                worst = off
                if off > 0:
                    failures.append(f'{name}: at wall +{walls[k] - first_wall:.2f} s the disc moved '
                                    f'{moved:.0f} ms in {dt:.0f} ms ({heard[k][1]:.0f} -> {heard[j][1]:.0f} ms of the disc)')
            k = bisect.bisect_left(walls, walls[k] + 0.25, lo, hi)
            if k >= hi:
                break
        report.append({'phase': name, 'windows': len(got), 'heard_ms': [round(got[0][1]), round(got[-1][1])],
                       'longest_silence_ms': round(longest), 'worst_off_ms': round(worst)})
    # The program's position, asked over the bus: over each phase it moves on at the speeds
    # played, give or take the stretcher's wander and an answer's round trip.
    probes = sorted(((b + a) / 2e9, lead_reported(folder, us)) for b, a, us in log.get('positions', [])
                    if a - b <= 4e6)
    probes = [p for p in probes if p[1] is not None]
    for phase in phases:
        inside = [p for p in probes if phase['from'] + 0.15 <= p[0] <= phase['to']]
        if len(inside) < 2 or phase.get('silent'):
            continue
        (w0, r0), (w1, r1) = inside[0], inside[-1]
        dt = (w1 - w0) * 1000
        slow, fast = (sp / 100 for sp in phase['speeds'])
        moved = r1 - r0
        report.append({'phase': phase.get('name'), 'reported_moved_ms': round(moved), 'wall_ms': round(dt)})
        if not (floor * slow * dt - slack_ms <= moved <= fast * dt + slack_ms):
            failures.append(f"{phase.get('name')}: the reported position moved {moved:.0f} ms in {dt:.0f} ms "
                            f"of wall time at {phase['speeds'][0]}..{phase['speeds'][1]} %")
    # The program's position, asked over the bus, against what was heard then.
    errors = []
    for before, after, us in (log.get('positions', []) if compare else []):
        if after - before > 4e6:
            continue
        mid = (before + after) / 2e9
        at = bisect.bisect_left(walls, mid)
        if at == 0 or at >= len(walls) or walls[at] - walls[at - 1] > 0.03:
            continue  # not inside a stretch of sound
        errors.append(lead_reported(folder, us, heard[at][1]) - heard[at][1])
    if errors:
        errors.sort()
        med = errors[len(errors) // 2]
        far = [e for e in errors if abs(e) > 120]
        report.append({'position_minus_heard_ms': [round(errors[0]), round(med), round(errors[-1])],
                       'answers': len(errors), 'far': len(far)})
        if len(far) > len(errors) // 50 + 1:
            failures.append(f'the reported position was more than 120 ms from what was heard in {len(far)} '
                            f'of {len(errors)} answers (worst {max(errors, key=abs):.0f} ms)')
    json.dump({'report': report, 'failures': failures}, sys.stdout, indent=1)
    print()
    return 1 if failures else 0


def typed_check(folder, raw_path, log_path, plan):
    """Checks one typed track on the sweep disc. plan: {"key": wall s the key went, "to": wall s
    the recording is weighed to, "track": the track typed, "compare_position": false where the
    monitor runs far ahead of the listener}. What is heard first after the key is the track's
    start, the disc then moves on with the wall clock with no jump and no gap, every caption from
    the key on names that track at the time the program's media-player position says, and that
    position is what is heard. Prints the delay from the key to the first sound; returns the
    process's exit code. Where the monitor runs ahead, the start of the sound was rendered
    before the key and is lost to it: there the position is weighed against the wall clock (it
    starts at the track's start, moves on as the wall clock does, stays a constant way behind
    what the monitor has), and the delay is when the position says the sound began."""
    plan = json.loads(plan)
    with open(raw_path, 'rb') as f:
        rec = f.read()
    log = json.load(open(log_path))
    clock = Clock(log['reads'])
    heard, _ = sweep_positions(folder, left_channel(rec))
    walls = [clock.wall_ns(a) / 1e9 for a, _ in heard]
    starts = json.load(open(f'{folder}/sweep.json'))['track_starts_ms']
    track, key, until = plan['track'], plan['key'], plan['to']
    start_ms = starts[track - 1]
    compare = plan.get('compare_position', True)
    failures = []
    lo, hi = bisect.bisect_left(walls, key), bisect.bisect_left(walls, until)
    got, at = heard[lo:hi], walls[lo:hi]
    out = {'windows': len(got)}
    # Where the monitor runs ahead of the listener it may have what the key started before the
    # key itself: only a monitor that keeps time can tell sound before the key.
    if compare and lo > 0 and key - walls[lo - 1] < 0.5:
        failures.append(f'sound {(key - walls[lo - 1]) * 1000:.0f} ms before the key')
    if len(got) < 25:
        failures.append(f'next to nothing heard after the key ({len(got)} windows)')
    else:
        # A window's wall time is its middle: the sound began half a window (10 ms) earlier.
        out['delay_ms'] = round((at[0] - key) * 1000 - 10, 1)
        out['first_heard_ms'] = round(got[0][1] - start_ms)
        out['heard_ms'] = [round(got[0][1]), round(got[-1][1])]
        if compare and abs(got[0][1] - start_ms) > 80 or not 0 <= got[0][1] - start_ms <= 2000:
            failures.append(f'the first sound is {got[0][1]:.0f} ms of the disc, not the start of '
                            f'track {track} ({start_ms:.0f})')
        # From window to window the disc moves on by the wall time between them: a jump, a
        # repeat or a standstill shows at once.
        worst, longest = 0.0, 0.0
        for k in range(1, len(got)):
            dt = (at[k] - at[k - 1]) * 1000
            longest = max(longest, dt)
            off = (got[k][1] - got[k - 1][1]) - dt
            if abs(off) > abs(worst):
                worst = off
        out['worst_step_off_ms'] = round(worst)
        out['longest_silence_ms'] = round(longest)
        if abs(worst) > 60:
            failures.append(f'the sound jumped by {worst:.0f} ms of the disc')
        if longest > 250:
            failures.append(f'{longest:.0f} ms without sound while playing')
        if compare and until - at[-1] > 0.3:
            failures.append(f'the sound stopped {(until - at[-1]) * 1000:.0f} ms before the end')
        drift = (got[-1][1] - got[0][1]) - (at[-1] - at[0]) * 1000
        if compare and abs(drift) > 60:
            failures.append(f'the disc moved {drift:.0f} ms more than the wall clock while playing')
    # The program's position, asked over the bus: from the key on it is in the typed track and,
    # once sound is heard, what is heard.
    probes = sorted(((b + a) / 2e9, us / 1000) for b, a, us in log.get('positions', [])
                    if a - b <= 4e6 and (b + a) / 2e9 >= key + 0.15)
    first = at[0] if got else until
    before = [ms for w, ms in probes if w < first - 0.03]
    ahead = [(w, ms) for w, ms in probes if not -30 <= ms <= (w - key) * 1000 + 80]
    if ahead:
        w, ms = ahead[0]
        failures.append(f'at key +{(w - key) * 1000:.0f} ms the position was {ms:.0f} ms into the track')
    if compare and before and not all(-30 <= ms <= 80 for ms in before):
        failures.append(f'before the first sound the position was {min(before):.0f} .. {max(before):.0f} ms '
                        f'into the track, not its start')
    errors = []
    for w, ms in probes:
        k = bisect.bisect_left(at, w)
        if 0 < k < len(at) and at[k] - at[k - 1] <= 0.03:
            errors.append(start_ms + ms - got[k][1])
    if errors and not compare:
        # The monitor is ahead by the sink's latency; the position keeps one way behind it.
        errors.sort()
        lag = errors[len(errors) // 2]
        out['position_minus_monitor_ms'] = [round(errors[0]), round(lag), round(errors[-1])]
        # It is taken back in rewinds while the sink fills up, so only that is said.
        errors = []
        # When the position says the sound began: the wall time less the position, over the
        # answers of the first second it moved.
        began = sorted(w - ms / 1000 for w, ms in probes if 50 <= ms <= 1000)
        if began:
            out['delay_ms'] = round((began[len(began) // 2] - key) * 1000, 1)
        else:
            failures.append('the position did not move on in the first second')
        moving = [(w, ms) for w, ms in probes if ms >= 50]
        if len(moving) >= 2:
            (w0, r0), (w1, r1) = moving[0], moving[-1]
            if abs((r1 - r0) - (w1 - w0) * 1000) > 120:
                failures.append(f'the position moved {r1 - r0:.0f} ms in {(w1 - w0) * 1000:.0f} ms of wall time')
    if errors:
        errors.sort()
        out['position_minus_heard_ms'] = [round(errors[0]), round(errors[len(errors) // 2]), round(errors[-1])]
        far = [e for e in errors if abs(e) > 120]
        if len(far) > len(errors) // 50 + 1:
            failures.append(f'the position was more than 120 ms from what was heard in {len(far)} of '
                            f'{len(errors)} answers (worst {max(errors, key=abs):.0f} ms)')
    elif compare:
        failures.append('no position answers while the sound was heard')
    # Every caption from the key on: the typed track, at the time the position said then (the
    # caption rounds to the second and is redrawn a pass after the position changed).
    shown = 0
    for stamp, text in log['captions']:
        w = stamp / 1e9
        m = CAPTION.match(text)
        if w < key + 0.05 or w > until or not m:
            continue
        n, sec = int(m.group(1)), int(m.group(2)) * 60 + int(m.group(3))
        if n == 1 and sec == 0 and not shown:
            continue  # the caption from before the key, until the first change
        shown += 1
        near = [(abs(pw - w), ms) for pw, ms in probes if abs(pw - w) < 0.15]
        said = min(near)[1] / 1000 if near else None
        if n != track or (said is not None and not sec - 0.7 <= said <= sec + 0.7):
            failures.append(f'caption {text!r} at key +{(w - key) * 1000:.0f} ms while the position was '
                            f'{said if said is None else round(said, 2)} s into track {track}')
    out['captions'] = shown
    if shown == 0:
        failures.append('the caption never changed after the key')
    out['failures'] = failures
    json.dump(out, sys.stdout)
    print()
    return 1 if failures else 0


def delay_check(limit_ms, files):
    """The delays of typed-check reports (JSON lines in files; the first file is the reference
    disc's): each other file's median within limit_ms of the reference's median."""
    medians = {}
    for path in files:
        delays = sorted(json.loads(line)['delay_ms'] for line in open(path) if line.strip())
        medians[os.path.basename(path)] = (delays[len(delays) // 2], delays)
    ref = medians[os.path.basename(files[0])][0]
    bad = [name for name, (m, _) in medians.items() if m > ref + limit_ms]
    print(json.dumps({name: {'median_ms': m, 'delays_ms': d} for name, (m, d) in medians.items()}))
    for name in bad:
        print(f'soundlab: {name}: a median delay of {medians[name][0]:.0f} ms from the key to the first '
              f'sound, more than {ref:.0f} + {limit_ms:g} ms', file=sys.stderr)
    return 1 if bad else 0


def lead_reported(folder, us, heard_ms=None):
    """The disc ms of a position the program reported (the time into the track it plays): on a
    disc of several tracks, in the track heard at heard_ms."""
    starts = json.load(open(f'{folder}/sweep.json'))['track_starts_ms']
    if len(starts) == 1:
        return starts[0] + us / 1000
    if heard_ms is None:
        return None
    at = max(0, bisect.bisect_right(starts, heard_ms) - 1)
    return starts[at] + us / 1000


def main(argv):
    if len(argv) >= 3 and argv[1] == 'make-disc':
        make_disc(argv[2], argv[3:])
    elif len(argv) == 5 and argv[1] == 'record':
        record(argv[2], argv[3], argv[4])
    elif len(argv) == 5 and argv[1] == 'analyse':
        analyse(argv[2], argv[3], argv[4])
    elif len(argv) == 6 and argv[1] == 'check':
        sys.exit(check(argv[2], *(float(a) for a in argv[3:])))
    elif len(argv) >= 3 and argv[1] == 'error':
        error_report(argv[2:])
    elif len(argv) == 4 and argv[1] == 'make-tone-disc':
        make_tone_disc(argv[2], argv[3])
    elif len(argv) == 6 and argv[1] == 'speed-check':
        sys.exit(speed_check(argv[2], argv[3], argv[4], float(argv[5])))
    elif len(argv) >= 5 and argv[1] == 'make-sweep-disc':
        make_sweep_disc(*argv[2:])
    elif len(argv) == 6 and argv[1] == 'sweep-check':
        sys.exit(sweep_check(*argv[2:]))
    elif len(argv) == 6 and argv[1] == 'typed-check':
        sys.exit(typed_check(*argv[2:]))
    elif len(argv) >= 4 and argv[1] == 'delay-check':
        sys.exit(delay_check(float(argv[2]), argv[3:]))
    elif len(argv) == 4 and argv[1] == 'exact-check':
        sys.exit(exact_check(argv[2], argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
