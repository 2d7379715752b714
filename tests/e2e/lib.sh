# Shared set-up for the end-to-end tests: a private X display with a window manager and a
# private PulseAudio server with a null sink, so a test can use the real program with the
# mouse and keys, take screenshots and record what it played. Source it; it cleans up on exit.
#
#   e2e_own_copy [--bare] [INI]
#                            the program (and its help document, unless --bare) copied into a
#                            folder of the test's own, $TONEWELL pointed there, INI (printf
#                            format) beside it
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
#
# Waiting: a test waits for what it needs, never for a fixed time. Each helper below polls and
# fails the test, naming what it waited for, once SECONDS (default $E2E_WAIT, 30) have passed.
#   e2e_wait_for WHAT SECONDS CMD...   until CMD succeeds
#   e2e_wait_window REGEX [SECONDS]    prints the program's visible window whose name matches
#   e2e_wait_box [SECONDS]             prints the program's message box ("CD Player")
#   e2e_answer_box KEY [SECONDS]       waits for that box and answers it with KEY
#   e2e_wait_gone PID WHAT [SECONDS]   until the process PID has ended
#   e2e_wait_file FILE [SECONDS]       until FILE exists and is not empty
#   e2e_wait_bus_name NAME [SECONDS]   until NAME has an owner on the session bus
#   e2e_wait_height_change OLD [SECONDS]  until the window's client height is no longer OLD
#   e2e_clipboard_clear                puts a marker on the clipboard and waits until it holds it
#   e2e_wait_clipboard [SECONDS]       until something other than that marker is on it
#   e2e_popup                          opens the popup menu on the free surface and waits for it
#   e2e_input_taken                    until the program has handled the input sent so far
#
# Controls, by name (see E2E_CONTROLS below): e2e_control_xy NAME prints its client pixel,
# e2e_click_control NAME [BUTTON] clicks it; e2e_ruler_x MS DISC_MS is the ruler's pixel for a
# disc time, e2e_click_ruler MS DISC_MS [BUTTON] clicks there.

set -euo pipefail

# The program hands its disc to a ToneWell already running on the session bus: a test must never
# reach the developer's own session. Tests that need a bus start a private one.
unset DBUS_SESSION_BUS_ADDRESS

E2E_TMP=$(mktemp -d /tmp/tonewell-e2e.XXXXXX)
E2E_PIDS=()

# The program keeps its edit lists in $XDG_CONFIG_HOME/tonewell/ (unless a tonewell.ini stands
# beside it), a list it could not save under $XDG_STATE_HOME and what it measured of a disc under
# $XDG_CACHE_HOME: never the developer's own.
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_STATE_HOME="$E2E_TMP/state" XDG_CACHE_HOME="$E2E_TMP/cache"
export XDG_DATA_HOME="$E2E_TMP/data" # where each disc was found (discs.ini)
E2E_INI="$XDG_CONFIG_HOME/tonewell/tonewell.ini"

# True while process PID runs (a zombie has ended).
e2e_running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [[ -n "$state" && "$state" != Z && "$state" != X ]]
}

e2e_cleanup() {
  local rc=$? pid _ left
  # A sound server that died under a failing test takes its reason with the folder: show it.
  if (( rc != 0 )) && [[ -n "${E2E_PULSE_PID:-}" ]] && ! e2e_running "$E2E_PULSE_PID"; then
    echo "the sound server had ended; the end of its log:" >&2
    tail -n 20 "$E2E_TMP/pulse.log" >&2 || true
  fi
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  # What has not ended two seconds after the polite signal gets the hard one.
  for _ in $(seq 20); do
    left=
    for pid in "${E2E_PIDS[@]}"; do e2e_running "$pid" && { left=$pid; break; }; done
    [[ -z "$left" ]] && break
    sleep 0.1
  done
  for pid in "${E2E_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  if [[ -n "${PULSE_RUNTIME_PATH:-}" ]]; then pulseaudio --kill 2>/dev/null || true; fi
  if [[ "${E2E_KEEP:-}" == 1 ]]; then echo "kept: $E2E_TMP" >&2; else rm -rf "$E2E_TMP"; fi
}
trap e2e_cleanup EXIT

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# A tonewell.ini beside the program is the one it keeps: a test that gives the program settings of
# its own (or must find them again) runs a copy in a folder of its own.
e2e_own_copy() {
  local dir help=true
  [[ "${1:-}" == --bare ]] && { help=false; shift; }
  dir=$(dirname "$TONEWELL")
  mkdir -p "$E2E_TMP/bin"
  cp "$TONEWELL" "$E2E_TMP/bin/"
  if $help && [[ -e "$dir/tonewell.html" ]]; then cp "$dir/tonewell.html" "$E2E_TMP/bin/"; fi
  TONEWELL="$E2E_TMP/bin/tonewell"
  if [[ $# -gt 0 ]]; then printf "$1" >"$E2E_TMP/bin/tonewell.ini"; fi
  return 0
}

e2e_start_desktop() {
  # Xvfb picks a free display itself and writes its number: tests run side by side, and
  # checking for a free lock file first would let two of them race for the same one.
  # -noreset: by default the server starts over each time its last client leaves, and a client
  # that connects while it does so is refused. xdpyinfo below is such a last client, and openbox
  # came in during the reset now and then on a busy machine (5 refusals in 600 connections made
  # straight after another left, two servers at once on two cores; none with -noreset).
  local d _ wm
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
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
  wm=$!
  E2E_PIDS+=($wm)
  # A window mapped before the window manager runs would go undecorated and unmanaged. An openbox
  # that has ended will never manage it: say why at once rather than wait out the time.
  e2e_wait_for "openbox to manage the screen" 30 e2e_wm_manages "$wm"
  E2E_WM_PID=$wm
  unset QT_QPA_PLATFORM
}

# True once the window manager has taken window WID in: it has given it its frame. Openbox
# claims the screen before it grabs its keys, so until it has taken in a window alt+F4 may
# reach the program itself, where it stores an entry "F4".
e2e_wm_has() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

e2e_start_sound() {
  export PULSE_RUNTIME_PATH="$E2E_TMP/pulse"
  export PULSE_STATE_PATH="$E2E_TMP/pulse-state"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # --enable-memfd=no: clients share POSIX memory with the server instead. Under two suites at
  # once on two cores this server aborted in its memfd blocks (its log: "non-registered memfd"),
  # taking a test's sound with it. (All sound over the socket instead left a seek's refill late
  # by a few ms under load, so the shared memory stays.)
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false --enable-memfd=no \
    -L "module-native-protocol-unix" \
    -L "module-null-sink sink_name=capture rate=44100 channels=2" \
    -L "module-always-sink" >"$E2E_TMP/pulse.log" 2>&1 &
  E2E_PULSE_PID=$!
  E2E_PIDS+=($E2E_PULSE_PID)
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || e2e_fail "pulseaudio did not start: $(cat "$E2E_TMP/pulse.log")"
  pactl set-default-sink capture
  # An idle null sink stalls; keep silence flowing so the monitor is exact. With pacat's
  # default two-second buffer the sink would render that far ahead and every new stream would
  # be heard only after it: ask for the small latency of a desktop sound card instead.
  pacat --device=capture --rate=44100 --channels=2 --latency-msec=10 \
    --client-name=e2e-silence --stream-name=e2e-silence /dev/zero &
  E2E_SILENCE_PID=$!
  E2E_PIDS+=($E2E_SILENCE_PID)
  e2e_wait_for "the silence stream to reach the sink" 30 e2e_silence_flows
  # Before the stream asked for its small latency the sink had rendered its default two seconds
  # ahead: wait for that to have drained, or a sound would be heard that long after it played.
  e2e_wait_for "the sink to come down to a small latency" 30 e2e_sink_settled
}

# True once the window manager WM_PID has taken the screen; fails the test if it has ended.
e2e_wm_manages() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
  e2e_running "$1" || e2e_fail "openbox ended: $(cat "$E2E_TMP/openbox.log")"
  return 1
}

# True once the sink renders less than 50 ms ahead.
e2e_sink_settled() {
  local us
  us=$(pactl list sinks 2>/dev/null | sed -n 's/^\s*Latency: \([0-9]*\) usec.*/\1/p' | head -n1)
  [[ -n "$us" ]] && (( us < 50000 ))
}

# True while the silence stream plays into the sink.
e2e_silence_flows() { pactl list sink-inputs 2>/dev/null | grep -q 'media.name = "e2e-silence"'; }

e2e_stop_silence() {
  kill "$E2E_SILENCE_PID" 2>/dev/null || true
  wait "$E2E_SILENCE_PID" 2>/dev/null || true
  e2e_wait_for "the silence stream to leave the sink" 30 eval '! e2e_silence_flows'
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
    if [[ -n "$E2E_WID" ]]; then
      [[ -z "${E2E_WM_PID:-}" ]] || e2e_wait_for "openbox to take the window in" "$E2E_WAIT" e2e_wm_has "$E2E_WID"
      return 0
    fi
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

# --- Waiting ----------------------------------------------------------------------------------
# How long a wait may take before it counts as a fault. Generous: a slow or loaded machine must
# never fail a test, only a program that never gets there.
E2E_WAIT=${E2E_WAIT:-30}

# e2e_wait_active [SECONDS]: until the window manager has made the program's window the active one
# again and given it the keyboard's focus (after a dialog or box of its own has closed, say): keys
# typed before then are lost.
e2e_is_active() {
  [[ "$(xdotool getactivewindow 2>/dev/null || true)" == "$E2E_WID" ]] \
    && [[ "$(xdotool getwindowfocus -f 2>/dev/null || true)" == "$E2E_WID" ]]
}
e2e_wait_active() { e2e_wait_for "the window to be active again" "${1:-$E2E_WAIT}" e2e_is_active; }

# e2e_wait_for WHAT SECONDS CMD...: runs CMD every tenth of a second until it succeeds; fails
# the test with "timed out waiting for WHAT" after SECONDS.
e2e_wait_for() {
  local what=$1 secs=$2 deadline
  shift 2
  deadline=$(( $(date +%s%N) + secs * 1000000000 ))
  until "$@"; do
    (( $(date +%s%N) < deadline )) || e2e_fail "timed out after ${secs} s waiting for $what"
    sleep 0.1
  done
}

# The first visible window of the program's whose name matches REGEX, if any.
e2e_window_named() {
  xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible --name "$1" 2>/dev/null | head -n1 || true
}

# e2e_wait_window REGEX [SECONDS]: prints the id of the program's visible window named REGEX.
e2e_wait_window() {
  local re=$1 secs=${2:-$E2E_WAIT} w deadline
  deadline=$(( $(date +%s%N) + secs * 1000000000 ))
  while :; do
    w=$(e2e_window_named "$re")
    [[ -n "$w" ]] && { echo "$w"; return 0; }
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "the program ended while a window '$re' was awaited"
    (( $(date +%s%N) < deadline )) || e2e_fail "timed out after ${secs} s waiting for a window '$re' (caption '$(e2e_caption)')"
    sleep 0.1
  done
}

# The program's message boxes and questions are all named "CD Player".
e2e_wait_box() { e2e_wait_window '^CD Player$' "${1:-$E2E_WAIT}"; }
e2e_box_up() { [[ -n "$(e2e_window_named '^CD Player$')" ]]; }

# e2e_press_in_box BOX KEY [SECONDS]: makes window BOX the active one and presses KEY, again
# while BOX is still shown 3 s later, until it is gone or the program has ended. A key that comes
# before the window manager has given a new box the focus goes to the window behind it, which
# the box blocks, and is lost.
e2e_press_in_box() {
  local box=$1 key=$2 secs=${3:-$E2E_WAIT} deadline _
  deadline=$(( $(date +%s%N) + secs * 1000000000 ))
  while :; do
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers "$key" 2>/dev/null || true
    for _ in $(seq 30); do
      e2e_running "$E2E_PROGRAM_PID" || return 0
      xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
      sleep 0.1
    done
    (( $(date +%s%N) < deadline )) || e2e_fail "the box '$(xdotool getwindowname "$box" 2>/dev/null || true)' did not take $key in ${secs} s"
    echo "note: the box did not take $key in 3 s; pressed again" >&2
  done
}

# e2e_answer_box KEY [SECONDS]: waits for the box and presses KEY in it (e2e_press_in_box).
e2e_answer_box() {
  local box
  box=$(e2e_wait_box "${2:-$E2E_WAIT}")
  e2e_press_in_box "$box" "$1" "${2:-$E2E_WAIT}"
}

# e2e_wait_gone PID WHAT [SECONDS]: until process PID has ended.
e2e_wait_gone() {
  e2e_wait_for "$2" "${3:-$E2E_WAIT}" eval "! e2e_running $1"
}

# e2e_wait_file FILE [SECONDS]: until FILE exists and holds something.
e2e_wait_file() {
  e2e_wait_for "$1 to be written" "${2:-$E2E_WAIT}" test -s "$1"
}

# e2e_wait_bus_name NAME [SECONDS]: until NAME has an owner on the session bus.
e2e_bus_name_owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}
e2e_wait_bus_name() {
  e2e_wait_for "$1 on the session bus" "${2:-$E2E_WAIT}" e2e_bus_name_owned "$1"
}

# The window's client height in pixels; e2e_wait_height_change OLD [SECONDS] waits until it is
# another (EDIT folds the edit list out or away).
e2e_height() { xwininfo -id "$E2E_WID" | sed -n 's/^ *Height: *//p'; }
e2e_height_is_not() { [[ "$(e2e_height)" != "$1" ]]; }
e2e_wait_height_change() {
  e2e_wait_for "the window to change its height from $1 px" "${2:-$E2E_WAIT}" e2e_height_is_not "$1"
}

# The clipboard: a marker put there first tells a copy that has happened from one still to come.
E2E_CLIP_MARK="tonewell-e2e: nothing copied yet"
e2e_clipboard() { xclip -selection clipboard -o 2>/dev/null || true; }
e2e_clipboard_is() { [[ "$(e2e_clipboard)" == "$1" ]]; }
e2e_clipboard_copied() { ! e2e_clipboard_is "$E2E_CLIP_MARK" && [[ -n "$(e2e_clipboard)" ]]; }
e2e_clipboard_clear() {
  printf '%s' "$E2E_CLIP_MARK" | xclip -selection clipboard
  e2e_wait_for "the clipboard to take the marker" "$E2E_WAIT" e2e_clipboard_is "$E2E_CLIP_MARK"
}
e2e_wait_clipboard() {
  e2e_wait_for "something to be copied to the clipboard" "${1:-$E2E_WAIT}" e2e_clipboard_copied
}

# The program's visible windows of any name (a popup menu or a tooltip has none).
e2e_program_windows() { xdotool search --all --pid "$E2E_PROGRAM_PID" --onlyvisible '' 2>/dev/null | sort || true; }
e2e_new_window_since() { [[ -n "$(comm -13 <(echo "$1") <(e2e_program_windows))" ]]; }

# e2e_popup: a right click on the free surface, then waits for the menu to be up.
e2e_popup() {
  local before
  before=$(e2e_program_windows)
  e2e_click_control SURFACE 3
  e2e_wait_for "the popup menu" "$E2E_WAIT" e2e_new_window_since "$before"
}

# e2e_input_taken: returns once the program has handled every key and click sent to it so far.
# Its input is handled in order: a popup menu opened after them has seen them through, and is
# closed again at once. For what sends the program no reply of its own (a hot key stored, say)
# before something outside its input (a signal) must find it done.
e2e_input_taken() {
  local before
  before=$(e2e_program_windows)
  e2e_popup
  xdotool key --clearmodifiers Escape
  e2e_wait_for "the popup menu to close" "$E2E_WAIT" eval '! e2e_new_window_since "$before"'
}

# --- Controls ---------------------------------------------------------------------------------
# Where the window's controls stand, as its layout puts them: NAME FROM X Y, in twips (15 to
# the pixel) of the client area. FROM "left" counts X from the client area's left edge; "strip"
# from the transport strip's left edge, which follows the window's width: the strip ends where
# the ruler ends, 160 twips short of the window's outer width. The two picture strips stand
# 435 twips down, their cells 34 px (510 twips) apart with the face in the top 21 rows: a
# click 600 twips down (40 px) is on a face. The left strip starts 60 twips in.
E2E_CONTROLS=(
  "HELP     left   315  600"  # left strip, cell 0
  "ZOOM     left   825  600"  # left strip, cell 1
  "EDIT     left  1335  600"  # left strip, cell 2
  "SURFACE  left  2700  600"  # bare window between the two strips: the popup menu's place
  "PLAY     strip  255  600"  # transport strip, cells 0 to 6
  "JUMP     strip  765  600"
  "LOOP     strip 1275  600"
  "PAUSE    strip 1785  600"
  "SKIPBACK strip 2295  600"
  "SKIPNEXT strip 2805  600"
  "EJECT    strip 3315  600"
  "ENTRY1   left   900 1590"  # the edit list's first entry (the list starts 1500 twips down)
  "MARKS    left   600 1260"  # the mark label, the edit list's top left (expanded window)
)
# The ruler: 60 twips in and 90 down, 270 high, its width the outer width less 220 twips; inside
# its one-pixel border the disc runs from 5 px to 17 px short of the outer width.
E2E_RULER_Y=225

# The window's outer width in pixels, frame included (what its layout is computed from).
e2e_outer_width() {
  local WIDTH fl fr _ X Y HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$E2E_WID")"
  IFS=', ' read -r fl fr _ _ <<<"$(xprop -id "$E2E_WID" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  echo $((WIDTH + fl + fr))
}

e2e_px() { echo $(( ($1 + 7) / 15 )); } # twips to pixels, rounded

# e2e_control_xy NAME: the control's client pixel, "x y".
e2e_control_xy() {
  local row name from x y
  for row in "${E2E_CONTROLS[@]}"; do
    read -r name from x y <<<"$row"
    [[ "$name" == "$1" ]] || continue
    if [[ "$from" == strip ]]; then
      # The strip's left edge: 60 + outer - 220 - 3555 twips, rounded to a pixel as the window does.
      x=$(( $(e2e_outer_width) - 248 + $(e2e_px "$x") ))
    else
      x=$(e2e_px "$x")
    fi
    echo "$x $(e2e_px "$y")"
    return 0
  done
  e2e_fail "no control named '$1' in E2E_CONTROLS"
}

# e2e_click_control NAME [BUTTON]: clicks the control with BUTTON (1 left, 2 middle, 3 right).
e2e_click_control() {
  local xy
  xy=$(e2e_control_xy "$1")
  e2e_click ${xy} "${2:-1}"
}

# e2e_ruler_x MS DISC_MS: the ruler's pixel for MS into a disc DISC_MS long.
e2e_ruler_width() { echo $(( $(e2e_outer_width) - 17 )); }
e2e_ruler_x() {
  local inner
  inner=$(e2e_ruler_width)
  echo $((5 + ($1 * inner + $2 / 2) / $2))
}
e2e_click_ruler() { e2e_click "$(e2e_ruler_x "$1" "$2")" "$(e2e_px $E2E_RULER_Y)" "${3:-1}"; }
