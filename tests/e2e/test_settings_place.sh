#!/usr/bin/env bash
# Where the lists live: a program in a folder of its own (as build/tonewell is) keeps them in
# $XDG_CONFIG_HOME/tonewell/tonewell.ini and writes nothing beside itself, and the next start
# finds them there; a tonewell.ini that stands beside the program is the one used (portable
# use), and the one in the config folder is left alone.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy --bare # nothing beside the program, so that what it writes there shows
BIN="$E2E_TMP/bin"

close_saying_yes() {
  xdotool windowactivate --sync "$E2E_WID" key alt+F4
  local box="" _
  if [[ "${1:-}" == ask ]]; then
    for _ in $(seq 30); do
      box=$(xdotool search --onlyvisible --name '^CD Player$' 2>/dev/null | head -n1 || true)
      [[ -n "$box" ]] && break
      sleep 0.1
    done
    [[ -n "$box" ]] || e2e_fail "the close did not offer the list"
    xdotool windowactivate --sync "$box" key Return
  fi
  for _ in $(seq 50); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "the program did not close"
  return 0
}

e2e_start_desktop
e2e_start_program # the demo disc
e2e_wait_caption '^\[01\] 00:00$' 15
# Play from track 3 and store there as F1.
e2e_click_ruler 70000 119000
e2e_wait_caption '^\[03\] ' 5
xdotool key --clearmodifiers shift+F1 # taken before the close that follows: input is in order
close_saying_yes ask

[[ -f "$E2E_INI" ]] || e2e_fail "no $E2E_INI: $(find "$E2E_TMP" -name tonewell.ini)"
grep -q '^\[Window\]' "$E2E_INI" || e2e_fail "no window geometry in $E2E_INI"
grep -q '^000=\[03\] .* F1' "$E2E_INI" || e2e_fail "the list is not in $E2E_INI: $(cat "$E2E_INI")"
extra=$(ls -A "$BIN" | grep -vx tonewell || true)
[[ -z "$extra" ]] || e2e_fail "the program wrote beside itself: $extra"
echo "kept in \$XDG_CONFIG_HOME: $(grep -c '^[0-9]\{3\}=' "$E2E_INI") entry"

# The next start finds the list: F1 plays it.
e2e_start_program
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID" key F1
e2e_wait_caption '^\[03\] ' 3
echo "F1 after a restart: '$(e2e_caption)'"
close_saying_yes

# A file beside the program is used there; the config folder's stays as it was.
before=$(md5sum <"$E2E_INI")
: >"$BIN/tonewell.ini"
e2e_start_program
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID" key F1 # nothing stored beside the program: nothing plays
sleep 0.5 # what is tested: nothing starts playing in this while
[[ "$(e2e_caption)" == "[01] 00:00" ]] || e2e_fail "the lists came from the config folder: '$(e2e_caption)'"
close_saying_yes
grep -q '^\[Window\]' "$BIN/tonewell.ini" || e2e_fail "the file beside the program was not written: $(cat "$BIN/tonewell.ini")"
[[ "$(md5sum <"$E2E_INI")" == "$before" ]] || e2e_fail "the config folder's file changed"
echo PASS
