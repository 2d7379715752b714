# Shared set-up for the end-to-end tests: a private X display with a window manager and a
# private PulseAudio server with a null sink, so a test can use the real program with the
# mouse and keys, take screenshots and record what it played. Source it; it cleans up on exit.
#
#   e2e_own_copy [INI]       the program (and its help document) copied into a folder of the
#                            test's own, $TONEWELL pointed there, INI (printf format) beside it
#   e2e_start_desktop        Xvfb + openbox on a free display; exports DISPLAY
#   e2e_start_sound          pulseaudio with sink "capture", silence kept flowing into it
#   e2e_stop_silence         stops that flow: the sink idles whenever the program does not play
#   e2e_start_bus            a session bus of the test's own; exports DBUS_SESSION_BUS_ADDRESS
#   e2e_record FILE          records the sink's monitor to FILE (wav) in the background
#   e2e_start_program ARGS   starts the program (path in $TONEWELL) and waits for its window
#   e2e_window_id            the program's window id
#   e2e_caption              the program's window caption
#   e2e_wait_caption REGEX [SECONDS]
#   e2e_shot FILE            a screenshot of the whole screen
#   $E2E_INI                 where the program keeps its settings unless one is beside it

set -euo pipefail

# The program hands its disc to a ToneWell already running on the session bus: a test must never
# reach the developer's own session. Tests that need a bus start a private one.
unset DBUS_SESSION_BUS_ADDRESS

E2E_TMP=$(mktemp -d /tmp/tonewell-e2e.XXXXXX)
E2E_PIDS=()

# The program keeps its edit lists in $XDG_CONFIG_HOME/tonewell/ (unless a tonewell.ini stands
# beside it) and a list it could not save under $XDG_STATE_HOME: never the developer's own.
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_STATE_HOME="$E2E_TMP/state"
E2E_INI="$XDG_CONFIG_HOME/tonewell/tonewell.ini"

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  sleep 0.2
  for pid in "${E2E_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  if [[ -n "${PULSE_RUNTIME_PATH:-}" ]]; then pulseaudio --kill 2>/dev/null || true; fi
  [[ "${E2E_KEEP:-}" == 1 ]] || rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# A tonewell.ini beside the program is the one it keeps: a test that gives the program settings of
# its own (or must find them again) runs a copy in a folder of its own.
e2e_own_copy() {
  local dir
  dir=$(dirname "$TONEWELL")
  mkdir -p "$E2E_TMP/bin"
  cp "$TONEWELL" "$E2E_TMP/bin/"
  [[ -e "$dir/tonewell.html" ]] && cp "$dir/tonewell.html" "$E2E_TMP/bin/"
  TONEWELL="$E2E_TMP/bin/tonewell"
  if [[ $# -gt 0 ]]; then printf "$1" >"$E2E_TMP/bin/tonewell.ini"; fi
  return 0
}

e2e_start_desktop() {
  # Xvfb picks a free display itself and writes its number: tests run side by side, and
  # checking for a free lock file first would let two of them race for the same one.
  local d _
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 100); do
    d=$(tr -dc 0-9 <"$E2E_TMP/display" 2>/dev/null || true)
    [[ -n "$d" ]] && grep -q $'\n' "$E2E_TMP/display" && break
    sleep 0.05
  done
  [[ -n "$d" ]] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$d"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || e2e_fail "Xvfb did not start"
  openbox >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  sleep 0.5
  unset QT_QPA_PLATFORM
}

e2e_start_sound() {
  export PULSE_RUNTIME_PATH="$E2E_TMP/pulse"
  export PULSE_STATE_PATH="$E2E_TMP/pulse-state"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false \
    -L "module-native-protocol-unix" \
    -L "module-null-sink sink_name=capture rate=44100 channels=2" \
    -L "module-always-sink" >"$E2E_TMP/pulse.log" 2>&1 &
  E2E_PIDS+=($!)
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || e2e_fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse.log")"
  pactl set-default-sink capture
  # An idle null sink stalls; keep silence flowing so the monitor is exact. With pacat's
  # default two-second buffer the sink would render that far ahead and every new stream would
  # be heard only after it: ask for the small latency of a desktop sound card instead.
  pacat --device=capture --rate=44100 --channels=2 --latency-msec=10 /dev/zero &
  E2E_SILENCE_PID=$!
  E2E_PIDS+=($E2E_SILENCE_PID)
  sleep 0.3
}

e2e_stop_silence() {
  kill "$E2E_SILENCE_PID" 2>/dev/null || true
  wait "$E2E_SILENCE_PID" 2>/dev/null || true
  sleep 0.3
}

e2e_start_bus() {
  local info
  info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || e2e_fail "no session bus"
  E2E_PIDS+=("$(sed -n 2p <<<"$info")")
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
}

e2e_record() {
  parecord --device=capture.monitor --rate=44100 --channels=2 --format=s16le --file-format=wav \
    --latency-msec=10 "$1" &
  E2E_RECORD_PID=$!
  E2E_PIDS+=($E2E_RECORD_PID)
}

e2e_stop_record() {
  kill -INT "$E2E_RECORD_PID" 2>/dev/null || true
  wait "$E2E_RECORD_PID" 2>/dev/null || true
}

e2e_start_program() {
  "$TONEWELL" "$@" >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" &
  E2E_PROGRAM_PID=$!
  E2E_PIDS+=($E2E_PROGRAM_PID)
  local _
  for _ in $(seq 100); do
    E2E_WID=$(xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name '.' 2>/dev/null | head -n1 || true)
    [[ -n "$E2E_WID" ]] && return 0
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "program exited: $(cat "$E2E_TMP/program.err")"
    sleep 0.1
  done
  e2e_fail "no program window"
}

e2e_window_id() { echo "$E2E_WID"; }
e2e_caption() { xdotool getwindowname "$E2E_WID"; }

e2e_wait_caption() {
  local re=$1 secs=${2:-10} _
  for _ in $(seq $((secs * 10))); do
    [[ "$(e2e_caption)" =~ $re ]] && return 0
    sleep 0.1
  done
  e2e_fail "caption '$(e2e_caption)' never matched '$re'"
}

e2e_shot() { import -window root "$1"; }

# Clicks at window-client pixel (x, y) with button b (1 left, 2 middle, 3 right).
e2e_click() {
  xdotool mousemove --window "$E2E_WID" "$1" "$2" click "${3:-1}"
}

# Waits up to SECONDS (default 10) for the program to end. If it does not, fails with what is
# needed to tell a lost close from a hang: its windows that are still up, the end of its stderr
# and where each of its threads is.
e2e_expect_exit() {
  local what=$1 secs=${2:-10} _ wins
  for _ in $(seq $((secs * 10))); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || return 0; sleep 0.1; done
  wins=$(for w in $(xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name '.' 2>/dev/null); do
    printf '"%s" ' "$(xdotool getwindowname "$w" 2>/dev/null)"; done)
  gdb -batch -p "$E2E_PROGRAM_PID" -ex "thread apply 1 bt 30" -ex "thread apply all bt 14" \
    >"$E2E_TMP/stuck.txt" 2>&1 || true
  e2e_fail "$what; windows still up: ${wins:-none}; stderr: $(tail -c 800 "$E2E_TMP/program.err")
threads:
$(grep -E '^#|^Thread' "$E2E_TMP/stuck.txt" | head -80)"
}
