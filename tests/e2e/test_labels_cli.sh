#!/usr/bin/env bash
# The label commands of the real program, with no display: labels imported into one copy of
# the settings, exported, imported into another copy and exported again give the same file; an
# existing file is kept without --force, and nothing but a regular file is replaced even with it;
# an import replaces no entry and counts what it skips; a malformed file adds nothing and says so
# in one short line; lines may end in a lone CR.
set -euo pipefail
TONEWELL=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
T=$(mktemp -d /tmp/tonewell-labels.XXXXXX)
trap 'rm -rf "$T"' EXIT
cd "$T"

# A made image: 30 s of a quiet tone as three tracks of 10 s.
python3 - <<'PY'
import math, struct, wave
w = wave.open("disc.wav", "wb"); w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b"".join(struct.pack("<hh", s, s) for s in (int(800 * math.sin(i / 20)) for i in range(44100 * 30))))
w.close()
open("disc.cue", "w").write('FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n'
                            '  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n  TRACK 03 AUDIO\n    INDEX 01 00:20:00\n')
PY
printf '\xef\xbb\xbf1.5\t3.25\tfirst phrase\r\n12\t12\tpoint\r\n25\t40\tpast the end\r\n100\t101\toutside\r\n' >in.txt

# Two copies of the program, each with its own settings file beside it.
for copy in a b; do
  mkdir -p "$copy" && cp "$TONEWELL" "$copy/" && : >"$copy/tonewell.ini"
done
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME="$T/config" XDG_STATE_HOME="$T/state" "$@"; }

out=$(run a/tonewell --import-labels in.txt disc.cue) || fail "import exited $?"
[[ $out == "3 entries added; labels skipped: 0 already in the list, 1 outside the disc, 0 too short" ]] || fail "import said: $out"
run a/tonewell --export-labels one.txt disc.cue >/dev/null || fail "export exited $?"
expected=$'1.500000\t3.300000\tfirst phrase\n12.000000\t25.000000\tpoint\n25.000000\t30.000000\tpast the end'
[[ "$(cat one.txt)" == "$expected" ]] || fail "exported: $(cat -A one.txt)"

run b/tonewell --import-labels one.txt disc.cue >/dev/null || fail "second import exited $?"
run b/tonewell --export-labels two.txt disc.cue >/dev/null || fail "second export exited $?"
cmp one.txt two.txt || fail "the round trip changed the labels: $(diff one.txt two.txt)"

# An existing file stays without --force, and is replaced with it.
echo mine >keep.txt
set +e
err=$(run a/tonewell --export-labels keep.txt disc.cue 2>&1); rc=$?
set -e
[[ $rc -ne 0 && $(cat keep.txt) == mine && $err == *--force* ]] || fail "an existing file was not kept ($rc: $err)"
run a/tonewell --export-labels keep.txt disc.cue --force >/dev/null || fail "--force exited $?"
cmp one.txt keep.txt || fail "--force did not write the list"

# Not even --force makes a FIFO a file of labels.
mkfifo pipe
set +e
err=$(run a/tonewell --export-labels pipe disc.cue --force 2>&1); rc=$?
set -e
[[ $rc -ne 0 && $err == "tonewell: pipe: it is a FIFO (named pipe), not a regular file" ]] \
  || fail "a FIFO was not refused ($rc: $err)"
[[ -p pipe ]] || fail "the FIFO was replaced"

# Again, with a caption of the user's and the same times in two labels, CR-only line ends and a
# point that runs to a label in the same tenth: nothing is replaced and each skip is counted.
cp a/tonewell.ini before-again.ini
printf '1.5\t3.3\ttheirs\r5\t6\tnew\r5.01\t6\tnew again\r8\t8\tpoint\r8.02\t9\tnext\r' >again.txt
out=$(run a/tonewell --import-labels again.txt disc.cue) || fail "second import into a exited $?"
[[ $out == "2 entries added; labels skipped: 2 already in the list, 0 outside the disc, 1 too short" ]] \
  || fail "import of again.txt said: $out"
run a/tonewell --export-labels three.txt disc.cue >/dev/null || fail "third export exited $?"
grep -q $'^1.500000\t3.300000\tfirst phrase$' three.txt || fail "an entry was replaced: $(cat -A three.txt)"
grep -q $'^5.000000\t6.000000\tnew$' three.txt || fail "the first of two labels did not win: $(cat -A three.txt)"
[[ $(wc -l <three.txt) -eq 5 ]] || fail "exported: $(cat -A three.txt)"
cp before-again.ini a/tonewell.ini

# A malformed 15-MB field: the message quotes a few words of it.
python3 -c 'import sys; sys.stdout.write("1\t2\tok\n" + "7" * (15 * 1024 * 1024) + "x\t3\tlong\n")' >long.txt
set +e
err=$(run a/tonewell --import-labels long.txt disc.cue 2>&1); rc=$?
set -e
[[ $rc -ne 0 && ${#err} -lt 300 && $err == *"line 2: \"7777"*"…\" is not a time in seconds; nothing was added" ]] \
  || fail "a 15-MB field: $rc: ${err:0:300}"

# A malformed line: nothing added, the settings file unchanged, the line named.
cp a/tonewell.ini before.ini
printf '40\t41\tfine\n42\tforty-three\tbad\n' >bad.txt
set +e
err=$(run a/tonewell --import-labels bad.txt disc.cue 2>&1); rc=$?
set -e
[[ $rc -ne 0 && $err == *"line 2"* ]] || fail "a malformed file: $rc: $err"
cmp before.ini a/tonewell.ini || fail "a malformed file changed the settings"
[[ ! -e config/tonewell/tonewell.ini ]] || fail "the commands wrote a settings file other than the one beside the program"
echo PASS
