#!/usr/bin/env bash
# Files dropped on the playing program as a file manager drops them (support/xdnd_drop.c, a
# small XDND drag source). A folder, or a file that is no disc, leaves the playing disc, its
# position and its unsaved list as they were, and says why in a box that comes only after the
# drop has finished. A disc that opens is taken: the unsaved list is offered first, while the
# old disc is still shown, and the caption goes from the old disc's position to "No Disc" and
# on to the new disc with nothing in between.
TONEWELL=$1
HERE=$(dirname "$0")
source "$HERE/lib.sh"

mkdir -p "$E2E_TMP/folder"
e2e_own_copy
cc -O1 -o "$E2E_TMP/xdnd_drop" "$HERE/support/xdnd_drop.c" -lX11 || e2e_fail "cannot build the drag source"
printf 'shopping list\n' >"$E2E_TMP/notes.txt"
sox -n -r 44100 -c 2 -b 16 "$E2E_TMP/tone.wav" synth 6 sine 440

e2e_start_desktop
e2e_start_program # the demo disc
e2e_wait_caption '^\[01\] 00:00$' 15

# Play from track 3 (64 to 88 s of the 119 s disc) and store the marks under F1: the list now
# has an unsaved entry.
e2e_click_ruler 70000 119000
e2e_wait_caption '^\[03\] ' 5
xdotool key --clearmodifiers shift+F1

# Every caption the window shows while a phase runs, polled faster than the status passes.
watch_captions() {
  : >"$1"
  (while :; do xdotool getwindowname "$E2E_WID" 2>/dev/null || true; sleep 0.02; done) >"$1" &
  WATCH_PID=$!
  E2E_PIDS+=($WATCH_PID)
  # On a loaded machine the watcher may start late: the phase begins once it has seen a caption.
  e2e_wait_for "the caption watcher to start" 30 test -s "$1"
}
stop_watching() { kill "$WATCH_PID" 2>/dev/null || true; wait "$WATCH_PID" 2>/dev/null || true; }

# Drops the file, and checks that the drop was accepted and finished at once.
drop() {
  local out
  out=$("$E2E_TMP/xdnd_drop" "$E2E_WID" 300 60 "file://$1" 3000) || true
  echo "drop $(basename "$1"): $(tr '\n' ' ' <<<"$out")"
  grep -q '^status accepted=1' <<<"$out" || e2e_fail "the window did not take the drop of $1: $out"
  local ms
  ms=$(sed -n 's/^finished accepted=1 ms=//p' <<<"$out")
  [[ -n "$ms" ]] || e2e_fail "the drop of $1 was not finished (the drag source was kept waiting): $out"
  ((ms < 1000)) || e2e_fail "the drop of $1 took $ms ms to finish"
}

# The box that comes after a drop (a message box copies no text here, so what it is shows in
# what answering it does: Return is OK for a message, Yes for the save question).
wait_box() {
  local _
  BOX=""
  for _ in $(seq 50); do
    BOX=$(xdotool search --onlyvisible --name '^CD Player$' 2>/dev/null | head -n1 || true)
    [[ -n "$BOX" ]] && return 0
    sleep 0.1
  done
  e2e_fail "no box after the drop"
}

for bad in "$E2E_TMP/folder" "$E2E_TMP/notes.txt"; do
  before=$(e2e_caption)
  watch_captions "$E2E_TMP/captions"
  drop "$bad"
  wait_box
  # The reason, as the box gives it, also goes to standard error.
  grep -F "$bad" "$E2E_TMP/program.err" || e2e_fail "no reason given for $bad: $(cat "$E2E_TMP/program.err")"
  xdotool windowactivate --sync "$BOX" key Return
  sleep 1 # what is tested: the disc plays on through this second
  stop_watching
  # The disc played on: only its positions were shown, and the time moved on.
  shown=$(sort -u "$E2E_TMP/captions")
  grep -qv '^\[03\] [0-9][0-9]:[0-9][0-9]$' <<<"$shown" && e2e_fail "after the drop of $bad the caption showed: $(grep -v '^\[03\] ' <<<"$shown" | head -3)"
  after=$(e2e_caption)
  [[ "$after" != "$before" ]] || e2e_fail "the disc stopped: still '$after'"
  echo "playing on: '$before' -> '$after'"
done
# Return on a save question would have saved the list: each box was the message.
[[ -f "$E2E_INI" ]] && grep -q ' F1' "$E2E_INI" && e2e_fail "a refused drop asked to save the list"

# A disc that opens: the list is offered while the old disc is still shown.
watch_captions "$E2E_TMP/captions"
drop "$E2E_TMP/tone.wav"
wait_box
asked_over=$(e2e_caption)
[[ "$asked_over" =~ ^\[03\]\  ]] || e2e_fail "the question came over '$asked_over', not over the old disc"
echo "asked over '$asked_over'"
xdotool windowactivate --sync "$BOX" key Return # Yes
e2e_wait_caption '^\[01\] 00:00$' 5
sleep 0.5 # what is tested: no old position comes back after the new disc is in
stop_watching
# The old disc's positions, then the new disc (by way of "No Disc" and "Reading TOC...", which a
# pass may show for only a moment): nothing else on the way, and no old position after it left.
path=$(uniq "$E2E_TMP/captions" | awk '!/^\[03\] / { left = 1 } left' | uniq)
echo "then: $(tr '\n' '|' <<<"$path")"
grep -qvE '^(No Disc|Reading TOC\.\.\.|\[01\] 00:00)$' <<<"$path" && e2e_fail "the change showed: $(tr '\n' '|' <<<"$path")"
grep -q '^[0-9]\{3\}=.* F1' "$E2E_INI" || e2e_fail "the list was not offered, or Yes did not save it: $(cat "$E2E_INI" 2>/dev/null)"

xdotool windowactivate --sync "$E2E_WID" key alt+F4
e2e_expect_exit "the program did not close (a question left?)"
echo PASS
