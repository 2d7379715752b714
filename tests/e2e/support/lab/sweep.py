"""The sweep disc, whose frequency tells where on the disc it is, and the checks of what was
heard of it: second by second against the speeds played, one typed track, and the delays
from key to sound.
"""

import bisect
import json
import os
import subprocess
import sys

from .base import RATE, LEAD_IN_FRAMES, CAPTION, left_channel, Clock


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
    # A rising crossing counts once the wave has gone from below -1500 through 0 to above
    # +1500 within a quarter of the slowest period: where the sound stops short on its way up
    # (the end of the disc), the step to the silence after it is no crossing, whatever sound
    # comes after the silence, and no false long period lowers the window's frequency.
    rise_limit = RATE // int(SWEEP_LO_HZ) // 4
    crossings, armed, pending = [], False, None
    for i in range(1, len(left)):
        v = left[i]
        if v < -1500:
            armed, pending = True, None
        elif armed and v >= 0:
            prev = left[i - 1]
            pending = i - 1 + (-prev) / (v - prev) if v != prev else float(i)
            armed = False
        if pending is not None:
            if v > 1500:
                crossings.append(pending)
                pending = None
            elif i - pending > rise_limit:
                pending = None
    # A period longer than the sweep's slowest tone or shorter than its fastest is none of its
    # tones: the seam where the sound stopped and began again (a speed change starts the stream
    # anew) in a window with only a few periods, whose median it would otherwise be. It is left
    # out, and a window left with fewer than two periods holds nothing.
    longest, shortest = RATE / SWEEP_LO_HZ * 1.25, RATE / SWEEP_HI_HZ / 1.25
    heard, quiet = [], []
    c = 0
    for w in range(len(left) // window):
        a, b = w * window, (w + 1) * window
        while c < len(crossings) and crossings[c] < a:
            c += 1
        d = c
        while d < len(crossings) and crossings[d] < b:
            d += 1
        periods = sorted(p for p in (y - x for x, y in zip(crossings[c:d], crossings[c + 1:d]))
                         if shortest <= p <= longest)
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
                first = (walls[lo] - phase['from']) * 1000
                failures.append(f'{name}: {len(got)} windows of sound where none was due, the first'
                                f' {first:.0f} ms into it, of {got[0][1]:.0f} ms of the disc')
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
    # key itself: only a monitor that keeps time can tell sound before the key. A window is
    # placed at its middle, so sound that begins just after the key may stand in a window placed
    # up to half its width (10 ms) before it; with the few ms the wall clock is known to, sound
    # placed more than 15 ms before the key came before it.
    early = key - walls[lo - 1] if lo > 0 else None
    if compare and early is not None and 0.015 < early < 0.5:
        failures.append(f'sound {early * 1000:.0f} ms before the key')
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
