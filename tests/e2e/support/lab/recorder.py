"""The recorder: the null sink's monitor to a file, with the reads, the caption changes and the
program's reported position logged beside it.
"""

import ctypes
import json
import os
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

from .base import RATE, FRAME_BYTES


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
