#!/usr/bin/env bash
# --export-audio of the real program, with no display: a passage of a made image, across a
# track's start, written as WAV and as FLAC, holds the image's own samples over exactly the frames
# its two times name (read back with sox and compared in python); what will not do is refused in
# one line with a non-zero status, and leaves nothing behind.
set -euo pipefail
TONEWELL=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
T=$(mktemp -d /tmp/tonewell-audio.XXXXXX)
trap 'rm -rf "$T"' EXIT
cd "$T"

# A made image: 12 s of seeded noise as two tracks, the second from 5 s.
python3 - <<'PY'
import random, struct, wave
r = random.Random(7)
w = wave.open("disc.wav", "wb"); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(struct.pack("<%dh" % (2 * 44100 * 12), *(r.randint(-20000, 20000) for _ in range(2 * 44100 * 12))))
w.close()
open("disc.cue", "w").write('FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n'
                            '  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n')
PY
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME="$T/config" "$@"; }

# [01] 00:03.3 is 3.3 s into the disc's audio, [02] 00:01.25 reads as the tenth [02] 00:01.3,
# 6.3 s: the first frames at or after them are 145530 and 277830.
for out in part.wav part.flac; do
  said=$(run "$TONEWELL" --export-audio "$out" disc.cue "[01] 00:03.3" "[02] 00:01.25") || fail "$out: exited $?"
  [[ $said == "[01] 00:03.3 - [02] 00:01.3 (132300 frames) written to $out" ]] || fail "$out: said $said"
  sox "$out" -t raw -e signed -b 16 -L "$out.raw" || fail "sox cannot read $out"
  [[ $(soxi -r "$out") == 44100 && $(soxi -c "$out") == 2 && $(soxi -b "$out") == 16 ]] || fail "$out: $(soxi "$out")"
done
python3 - <<'PY' || fail "the samples differ"
import wave
w = wave.open("disc.wav"); w.setpos(145530); own = w.readframes(277830 - 145530)
for name in ("part.wav.raw", "part.flac.raw"):
    got = open(name, "rb").read()
    assert got == own, "%s: %d bytes, the disc's %d" % (name, len(got), len(own))
PY

# The refusals: one line each, status 1, nothing written.
mkdir folder.wav
ln -s nowhere/x.flac dangling.flac
refused() { # expected-message args...
  local want=$1; shift
  set +e
  err=$(run "$TONEWELL" --export-audio "$@" 2>&1 >/dev/null); rc=$?
  set -e
  [[ $rc -eq 1 && $err == "$want" ]] || fail "--export-audio $*: $rc, said: $err"
}
refused "tonewell: out.mp3: the file name must end in .wav or .flac" out.mp3 disc.cue "[01] 00:01.0" "[01] 00:02.0"
refused "tonewell: folder.wav: it is a folder, not a regular file" folder.wav disc.cue "[01] 00:01.0" "[01] 00:02.0"
refused "tonewell: dangling.flac: it is a link to $T/nowhere/x.flac, which does not exist" \
  dangling.flac disc.cue "[01] 00:01.0" "[01] 00:02.0"
refused "tonewell: gone.cue: no such file or drive" out.wav gone.cue "[01] 00:01.0" "[01] 00:02.0"
refused "tonewell: [03] 00:01.0: the disc has no track 3, only tracks 1 to 2" out.wav disc.cue "[03] 00:01.0" "[03] 00:02.0"
refused "tonewell: [02] 00:08.0 is past the end of the disc, which ends at [02] 00:07.0" \
  out.wav disc.cue "[02] 00:01.0" "[02] 00:08.0"
refused "tonewell: the end, [01] 00:01.0, is not after the start, [01] 00:02.0" out.wav disc.cue "[01] 00:02.0" "[01] 00:01.0"
[[ ! -e out.wav && ! -e out.mp3 && -d folder.wav && -L dangling.flac ]] || fail "a refusal left a file: $(ls -A)"
[[ $(ls -A | grep -vc -E '^(disc\.(wav|cue)|part\.(wav|flac)(\.raw)?|folder\.wav|dangling\.flac|config)$') == 0 ]] \
  || fail "something was left behind: $(ls -A)"
echo "PASS"
