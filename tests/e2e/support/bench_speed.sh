#!/usr/bin/env bash
# CPU time of playing at another speed than normal, side by side: A is the drive and its sound
# path alone (play_at_speed, built with `cmake --build build --target play_at_speed`), B is mpv
# with its default pitch-keeping filter, or a second play_at_speed (another build of the
# program); both play DISC for SECONDS of wall time into the null sink of ../lib.sh, PAIRS times
# in turn, A B A B, each under /usr/bin/time. Prints each run and the medians; the ratio is taken
# pair by pair. PITCH (semitones, 0 unless set) transposes A, and B: mpv through its rubberband
# filter by the same interval, a second play_at_speed by B_PITCH when that is set (so that one
# build can be set against itself untransposed).
#   [PITCH=N [B_PITCH=M]] bench_speed.sh PLAY_AT_SPEED DISC.cue SPEED SECONDS PAIRS [OTHER_PLAY_AT_SPEED]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
a=$1 disc=$2 speed=$3 secs=$4 pairs=$5 b=${6:-}
pitch=${PITCH:-0} b_pitch=${B_PITCH:-${PITCH:-0}}
source "$here/../lib.sh"
e2e_start_sound

# B's command line. mpv stops at a place in the file, so it is told how much of the file SECONDS
# of play at the speed covers.
if [[ -n "$b" ]]; then
  b_run=("$b" "--pitch=$b_pitch" "$disc" "$speed" "$secs")
  b_name="$(basename "$(dirname "$(dirname "$b")")")/play_at_speed at $b_pitch st"
else
  audio=$(dirname "$disc")/$(sed -n 's/^FILE "\(.*\)" .*/\1/p' "$disc" | head -n1)
  end=$(awk -v s="$secs" -v p="$speed" 'BEGIN { printf "%.3f", s * p / 100 }')
  rate=$(awk -v p="$speed" 'BEGIN { printf "%.2f", p / 100 }')
  b_run=(mpv --no-config --no-video --ao=pulse --really-quiet "--speed=$rate" "--end=$end")
  b_name="mpv --speed=$rate"
  if [[ "$pitch" != 0 ]]; then
    scale=$(awk -v n="$pitch" 'BEGIN { printf "%.5f", 2 ^ (n / 12) }')
    b_run+=("--af=rubberband=pitch-scale=$scale")
    b_name+=" --af=rubberband=pitch-scale=$scale"
  fi
  b_run+=("$audio")
fi

run() { # label command...: prints "label cpu_seconds wall_seconds peak_kib"
  local label=$1; shift
  /usr/bin/time -f "%U %S %e %M" -o "$E2E_TMP/time" "$@" >/dev/null 2>"$E2E_TMP/err" \
    || { echo "bench_speed: $label failed: $(cat "$E2E_TMP/err")" >&2; exit 1; }
  awk -v l="$label" '{ printf "%s %.3f %.2f %d\n", l, $1 + $2, $3, $4 }' "$E2E_TMP/time"
}

echo "A: $a at $speed % $pitch st; B: $b_name; $secs s each, $pairs pairs"
: >"$E2E_TMP/runs"
for i in $(seq "$pairs"); do
  run A "$a" "--pitch=$pitch" "$disc" "$speed" "$secs" | tee -a "$E2E_TMP/runs"
  run B "${b_run[@]}" | tee -a "$E2E_TMP/runs"
done
python3 - "$E2E_TMP/runs" <<'PY'
import statistics, sys
runs = [line.split() for line in open(sys.argv[1])]
a = [float(r[1]) for r in runs if r[0] == "A"]
b = [float(r[1]) for r in runs if r[0] == "B"]
ratios = [x / y for x, y in zip(a, b)]
def row(name, v): print(f"{name}: median {statistics.median(v):.3f} (min {min(v):.3f}, max {max(v):.3f})")
row("A cpu s", a); row("B cpu s", b); row("A/B cpu, pair by pair", ratios)
PY
