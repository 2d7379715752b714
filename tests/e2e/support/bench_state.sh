#!/usr/bin/env bash
# One run of the steady-state benchmark: a player is brought to STATE, left SETTLE seconds (2)
# to settle, and its CPU time and each thread's wakeups are read from /proc over SECONDS:
# schedstat gives each thread's nanoseconds on a processor, the voluntary context switches its
# wakeups (a thread that sleeps and is woken switches once). One line of JSON goes to OUT. Needs
# the desktop and sound server of ../lib.sh running (DISPLAY, PULSE_RUNTIME_PATH exported).
#   bench_state.sh tonewell PATH DISC STATE SECONDS OUT   STATE: playing, paused, nodisc (EJECT)
#   bench_state.sh mpv DISC STATE SECONDS OUT             STATE: playing, paused, nodisc (--idle)
#   bench_state.sh audacious FILE STATE SECONDS OUT       STATE: playing, paused, nodisc (FILE unused, -)
#   bench_state.sh floor SECONDS OUT                      idle_floor.cpp: a Qt window woken 5 times a second
# WAVEFORM=1 runs ToneWell with the waveform on its ruler. Audacious runs without its window
# (-H), with a settings folder of its own (an empty playlist), and is paused through audtool,
# so it needs a session bus too: $BENCH_BUS (as bench_pairs.sh sets it) or the session's own.
set -euo pipefail
player=$1
if [[ $player == tonewell ]]; then
  program=$2 disc=$3 state=$4 secs=$5 out=$6
elif [[ $player == floor ]]; then
  secs=$2 out=$3 state=idle
else
  disc=$2 state=$3 secs=$4 out=$5
fi
settle=${SETTLE:-2}
dir=$(mktemp -d /tmp/tonewell-bench.XXXXXX)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# Lines of "tid name nanoseconds-on-cpu voluntary-switches" for every thread of $1.
sample() {
  local t name run vol
  for t in /proc/"$1"/task/*; do
    read -r run _ <"$t/schedstat" || continue
    name=$(tr ' ' '_' <"$t/comm")
    vol=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status")
    echo "${t##*/} $name $run $vol"
  done
}

case $player in
tonewell)
  cp "$program" "$dir/" # its own directory, so it keeps its settings there
  printf '[Window]\r\nX=0\r\nY=0\r\ndX=9000\r\ndY=1350\r\n' >"$dir/tonewell.ini"
  # WAVEFORM=1: with the waveform on the ruler (measured once into $XDG_CACHE_HOME, then kept).
  [[ "${WAVEFORM:-0}" == 1 ]] && printf '[Options]\r\nWaveform=1\r\n' >>"$dir/tonewell.ini"
  "$dir/tonewell" "$disc" >/dev/null 2>"$dir/err" &
  pid=$!
  wid=
  for _ in $(seq 150); do
    wid=$(xdotool search --all --pid "$pid" --onlyvisible --name '^\[01\] 00:00$' 2>/dev/null | head -n1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || { echo "bench_state: no window: $(cat "$dir/err")" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The transport strip ends where the ruler ends (outer width - 15 px): cell n of 7.
  cell() { xdotool mousemove --window "$wid" $((WIDTH - 248 + $1 * 237 / 7 + 17)) 45 click 1; }
  caption() { xdotool getwindowname "$wid"; }
  # A press that comes before the window takes input is lost: press again until it plays.
  for _ in $(seq 20); do
    cell 0
    sleep 1
    [[ "$(caption)" != '[01] 00:00' ]] && break
  done
  [[ "$(caption)" != '[01] 00:00' ]] || { echo "bench_state: PLAY did not play" >&2; exit 1; }
  case $state in
  playing) ;;
  paused) cell 3 ;;
  nodisc) cell 6 ;;
  *) echo "bench_state: no state $state" >&2; exit 2 ;;
  esac
  ;;
floor)
  floor=/tmp/tonewell-idle-floor
  [[ -x $floor ]] || g++ -O2 -fPIC "$(dirname "$0")/idle_floor.cpp" -o "$floor" \
    $(pkg-config --cflags --libs Qt6Widgets)
  "$floor" >/dev/null 2>&1 &
  pid=$!
  sleep 1
  ;;
mpv)
  args=(--no-config --no-video --ao=pulse --really-quiet)
  case $state in
  playing) mpv "${args[@]}" "$disc" >/dev/null 2>&1 & ;;
  paused) mpv "${args[@]}" --pause "$disc" >/dev/null 2>&1 & ;;
  nodisc) mpv "${args[@]}" --idle >/dev/null 2>&1 & ;;
  *) echo "bench_state: no state $state" >&2; exit 2 ;;
  esac
  pid=$!
  sleep 1
  ;;
audacious)
  export XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" XDG_DATA_HOME="$dir/data"
  export DBUS_SESSION_BUS_ADDRESS=${BENCH_BUS:-${DBUS_SESSION_BUS_ADDRESS:-}}
  [[ -n "$DBUS_SESSION_BUS_ADDRESS" ]] || { echo "bench_state: audacious needs a session bus" >&2; exit 2; }
  status() { audtool playback-status 2>/dev/null || true; }
  case $state in
  playing | paused) audacious -H "$disc" >/dev/null 2>"$dir/err" & ;;
  nodisc) audacious -H >/dev/null 2>"$dir/err" & ;;
  *) echo "bench_state: no state $state" >&2; exit 2 ;;
  esac
  pid=$!
  want=playing
  [[ $state == nodisc ]] && want=stopped
  for _ in $(seq 100); do
    [[ "$(status)" == "$want" ]] && break
    sleep 0.1
  done
  [[ "$(status)" == "$want" ]] || { echo "bench_state: audacious is not $want: $(cat "$dir/err")" >&2; exit 1; }
  if [[ $state == paused ]]; then
    sleep 1
    audtool playback-pause
    [[ "$(status)" == paused ]] || { echo "bench_state: audacious did not pause" >&2; exit 1; }
  fi
  ;;
*)
  echo "usage: see the head of $0" >&2; exit 2 ;;
esac

sleep "$settle"
before=$(sample "$pid")
t0=$(date +%s.%N)
sleep "$secs"
after=$(sample "$pid")
t1=$(date +%s.%N)
kill -0 "$pid" 2>/dev/null || { echo "bench_state: the player ended early" >&2; exit 1; }
python3 - "$player" "$state" "$t0" "$t1" "$out" "$pid" <<EOF
import json, sys
player, state, t0, t1, out = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
main = sys.argv[6]
def parse(text):
    rows = {}
    for line in text.strip().splitlines():
        tid, name, run, vol = line.split()
        rows[tid] = (name, int(run), int(vol))
    return rows
a, b = parse("""$before"""), parse("""$after""")
wall = t1 - t0
threads = []
cpu = 0
for tid, (name, run, vol) in b.items():
    run0, vol0 = (a[tid][1], a[tid][2]) if tid in a else (0, 0)
    cpu += run - run0
    # The main thread (its id is the process's) is marked: in ToneWell it shares its name with
    # the reader.
    threads.append({'name': name, 'main': tid == main, 'cpu_s': round((run - run0) / 1e9, 4),
                    'wakeups_per_s': round((vol - vol0) / wall, 1)})
threads.sort(key=lambda t: -t['wakeups_per_s'])
with open(out, 'a') as f:
    f.write(json.dumps({'player': player, 'state': state, 'seconds': round(wall, 3),
                        'cpu_s': round(cpu / 1e9, 4), 'threads': threads}) + '\n')
EOF
