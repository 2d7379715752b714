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

import sys

from lab.noise import make_disc, analyse, check, error_report
from lab.tone import make_tone_disc, speed_check, exact_check
from lab.recorder import record
from lab.sweep import make_sweep_disc, sweep_check, typed_check, delay_check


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
