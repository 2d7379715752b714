#!/usr/bin/env bash
# Hostile input through the real program: settings files beside it and CUE sheets as its argument
# (binary garbage, NUL bytes, invalid UTF-8, absurd numbers, broken or overlapping times, 100
# tracks, FILE lines naming a folder, a device or a FIFO, ...). Every case must start, show the
# readable part or "No Disc" in the caption, close on alt+F4 with exit status 0, leave no core
# or sanitizer report, and keep every line of the settings file the window does not own.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
HOSTILE=$(cd "$(dirname "$0")/../hostile" && pwd)

e2e_own_copy
BIN="$E2E_TMP/bin"
DEMO_ID=1D0D82CEC0 # the demo disc: the disc used when no disc is named and there is no drive

# The sheets' folder and the audio they name.
DISCS="$E2E_TMP/discs"
mkdir -p "$DISCS/sub"
sox -n -r 44100 -c 2 -b 16 "$DISCS/tiny.wav" synth 1 sine 440 vol 0.1
sox -n -r 44100 -c 2 -b 16 -t raw -e signed -L "$DISCS/tiny.bin" synth 3 sine 330 vol 0.1
sox -n -r 22050 -c 2 -b 16 "$DISCS/rate22k.wav" synth 1 sine 440
cp "$DISCS/tiny.wav" "$DISCS/sub/"
mkfifo "$DISCS/fifo"
cp "$HOSTILE"/cue/*.cue "$DISCS/"
# Made here rather than kept: too big for the repository.
{ printf 'REM '; head -c 2000000 /dev/zero | tr '\0' 'x'; printf '\nFILE "tiny.wav" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n'; } >"$DISCS/bad-larger-than-a-sheet.cue"
{ printf 'REM '; head -c 900000 /dev/zero | tr '\0' 'x'; printf '\nFILE "tiny.wav" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n'; } >"$DISCS/ok-one-huge-line.cue"

SETTINGS="$E2E_TMP/settings"
mkdir -p "$SETTINGS"
cp "$HOSTILE"/settings/*.ini "$SETTINGS/"
{ printf '[Window]\nX=1500\n[%s]\n' "$DEMO_ID"; for i in $(seq 0 999); do printf '%03d=[0%d] 00:%02d.%d - [0%d] 00:%02d.9 L  entry %d\n' "$i" $((i % 4 + 1)) $((i % 60)) $((i % 10)) $((i % 4 + 1)) $((i % 60)) "$i"; done; } >"$SETTINGS/thousand-entries.ini"
{ printf '[Window]\nX='; head -c 2000000 /dev/zero | tr '\0' '7'; printf '\n[%s]\n000=' "$DEMO_ID"; head -c 300000 /dev/zero | tr '\0' 'c'; printf '\n'; } >"$SETTINGS/huge-lines.ini"

e2e_start_desktop
unset DBUS_SESSION_BUS_ADDRESS # no media-player interface: not what is tested here

windows_of() { xdotool search --pid "$1" 2>/dev/null || true; }
name_of() { xdotool getwindowname "$1" 2>/dev/null || true; }

# Lines of a settings file outside its [Window] sections, line ends ignored.
outside_window() {
  python3 - "$1" <<'PY'
import sys
out, skip = [], False
data = open(sys.argv[1], 'rb').read() if sys.argv[1] != '-' else b''
if data.startswith(b'\xef\xbb\xbf'): data = data[3:]
for line in data.split(b'\n'):
    s = line.lstrip(b' \t')
    if s.startswith(b'['):
        skip = s[1:].split(b']')[0].strip().lower() == b'window'
    if not skip:
        out.append(line.rstrip(b'\r'))
while out and out[-1] == b'': out.pop()
sys.stdout.buffer.write(b'\n'.join(out))
PY
}

CASES=0 OPENED=0 REFUSED=0
# run_case NAME EXPECT ARGS...: EXPECT is "disc" (the caption shows a position) or "nodisc" (a
# message box "CD Player" first, then "No Disc").
run_case() {
  local name=$1 expect=$2; shift 2
  CASES=$((CASES + 1))
  "$TONEWELL" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
  local pid=$! main="" box="" caption="" w _
  for _ in $(seq 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
      local rc=0
      wait "$pid" || rc=$?
      e2e_fail "$name: the program ended by itself (status $rc): $(cat "$E2E_TMP/err")"
    fi
    main="" box=""
    for w in $(windows_of "$pid"); do
      case "$(name_of "$w")" in
        "CD Player") box=$w ;;
        "["[0-9][0-9]"] "*|"No Disc") main=$w ;;
      esac
    done
    if [[ -n $box ]]; then
      [[ $expect == nodisc ]] || e2e_fail "$name: a message box where the disc should open: $(cat "$E2E_TMP/err")"
      xdotool windowactivate --sync "$box" 2>/dev/null || true
      xdotool key --clearmodifiers Return 2>/dev/null || true
      sleep 0.1
      continue
    fi
    if [[ -n $main ]]; then
      caption=$(name_of "$main")
      if [[ $expect == disc && $caption =~ ^\[01\]\ 00:0[0-9]$ ]]; then break; fi
      if [[ $expect == nodisc && $caption == "No Disc" ]]; then break; fi
    fi
    sleep 0.1
  done
  [[ -n $main ]] || e2e_fail "$name: no window"
  e2e_wait_for "$name: openbox to take the window in" "$E2E_WAIT" e2e_wm_has "$main"
  case $expect in
    disc) [[ $caption =~ ^\[01\]\ 00:0[0-9]$ ]] || e2e_fail "$name: caption '$caption', want a position"; OPENED=$((OPENED + 1)) ;;
    nodisc) [[ $caption == "No Disc" ]] || e2e_fail "$name: caption '$caption', want No Disc"; REFUSED=$((REFUSED + 1)) ;;
  esac
  # Closed the desktop's way; once more if the first key came before the window manager had
  # the window.
  local try
  for try in 1 2 3; do
    # Real key strokes to the active window: a key sent to a window id ("key --window") was seen
    # to close the next program's window too, under openbox.
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4 2>/dev/null || true
    for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null || break
  done
  if kill -0 "$pid" 2>/dev/null; then
    # A question on closing ("Save Edit List?") would be a fault: nothing was changed.
    e2e_shot "$E2E_TMP/not-closed.png" 2>/dev/null || true
    e2e_fail "$name: did not exit on close (windows: $(for w in $(windows_of "$pid"); do name_of "$w"; done | tr '\n' ' ')); its messages: $(tail -c 2000 "$E2E_TMP/err")"
  fi
  local rc=0
  wait "$pid" || rc=$?
  [[ $rc -eq 0 ]] || e2e_fail "$name: exit status $rc: $(cat "$E2E_TMP/err")"
  if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|Segmentation|core dumped' "$E2E_TMP/err"; then
    e2e_fail "$name: sanitizer or crash report: $(head -c 3000 "$E2E_TMP/err")"
  fi
  echo "ok: $name -> '$caption'"
}

# Settings files, each as the program's own tonewell.ini, with the demo disc in the drive.
for f in "$SETTINGS"/*.ini; do
  name=settings/$(basename "$f")
  rm -rf "$BIN/tonewell.ini"
  cp "$f" "$BIN/tonewell.ini"
  run_case "$name" disc
  outside_window "$f" >"$E2E_TMP/before"
  outside_window "$BIN/tonewell.ini" >"$E2E_TMP/after"
  cmp -s "$E2E_TMP/before" "$E2E_TMP/after" \
    || e2e_fail "$name: lines outside the window's section changed or were lost"
done
# A settings "file" that is a folder, or a device: the program starts all the same.
rm -rf "$BIN/tonewell.ini"; mkdir "$BIN/tonewell.ini"
run_case "settings/is-a-folder" disc
rm -rf "$BIN/tonewell.ini"; ln -s /dev/null "$BIN/tonewell.ini"
run_case "settings/is-dev-null" disc
rm -rf "$BIN/tonewell.ini"

# CUE sheets and other things named as the disc.
for f in "$DISCS"/*.cue; do
  name=cue/$(basename "$f")
  case $(basename "$f") in
    ok-*) run_case "$name" disc "$f" ;;
    *) run_case "$name" nodisc "$f" ;;
  esac
done
run_case "argument/a-folder" nodisc "$DISCS"
run_case "argument/a-fifo" nodisc "$DISCS/fifo"
run_case "argument/dev-null" nodisc /dev/null
run_case "argument/garbage-named-wav" nodisc "$DISCS/bad-garbage.cue" # content decides, not the name
run_case "argument/text-file" nodisc /etc/passwd

echo "hostile cases: $CASES, opened: $OPENED, refused with a message: $REFUSED"
echo PASS
