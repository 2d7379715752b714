"""The noise disc and the run of test_sound.sh: what was heard mapped back to the disc, and the
checks of it and the error bounds from the caption changes.
"""

import array
import bisect
import json
import random
import sys

from .base import RATE, FRAME_BYTES, SECTOR_FRAMES, CAPTION, AMPLITUDE_SHIFT, write_wav, Disc, segments_of, Clock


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
        # Most jumps leave 1-2.5 ms. The refill waits for the reader thread to be
        # scheduled, and two test programs at once on two cores have made it 5.1 ms (a loop's
        # wrap, 2026-12-26) and 7.6 ms (sound over the server's socket); 10 ms is that margin.
        expect(-1 <= gap < 10, f"silence between {show(old)} and {show(new)}: {gap:.1f} ms")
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
