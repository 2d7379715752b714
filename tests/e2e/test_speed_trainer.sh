#!/usr/bin/env bash
# The speed trainer in the real program: set from its dialog (70 % to 100 % in steps of 10, one
# pass at each speed), it starts at 70 %; a short passage looped with LOOP then climbs 80 %, 90 %
# and 100 % pass by pass, as the caption shows, and goes on looping at 100 %; a speed key ends it.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy
python3 "$(dirname "$0")/support/soundlab.py" make-sweep-disc "$E2E_TMP" 20 4 44100 16 wav >/dev/null
e2e_start_desktop
e2e_start_sound
e2e_start_program "$E2E_TMP/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"

# Speed is the eighth line to choose from the top of the popup menu; Speed Trainer… is the last
# line of its submenu.
e2e_popup
menu_up=$(e2e_program_windows)
xdotool key Down Down Down Down Down Down Down Down Right
e2e_wait_for "the Speed submenu" "$E2E_WAIT" e2e_new_window_since "$menu_up"
xdotool key Up Return
dialog=$(e2e_wait_window '^Speed Trainer$')
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
field() { xdotool key --clearmodifiers ctrl+a; xdotool type "$1"; }
field 70; xdotool key Tab; field 100; xdotool key Tab; field 10; xdotool key Tab; field 1
xdotool key Return
e2e_wait_caption ' · 70%$' 10

# A passage of about a second from 5 s of the disc, looped.
xdotool windowactivate --sync "$E2E_WID"
e2e_click_ruler 5000 22000
sleep 1
e2e_click_control LOOP
e2e_wait_caption ' - Looping · 70%$' 5

# The speeds the caption shows, in the order they come, until 100 % (the caption then names no
# speed) has held for three seconds.
speeds=()
held=0
for _ in $(seq 300); do
  c=$(e2e_caption)
  [[ "$c" == *" - Looping"* ]] || e2e_fail "the loop ended: '$c'"
  s=100% # normal speed shows no speed in the caption
  [[ "$c" == *" · "* ]] && s=${c##* · }
  if [[ ${#speeds[@]} -eq 0 || "${speeds[-1]}" != "$s" ]]; then speeds+=("$s"); fi
  if [[ "$s" == "100%" ]]; then held=$((held + 1)); [[ $held -ge 30 ]] && break; fi
  sleep 0.1
done
[[ "${speeds[*]}" == "70% 80% 90% 100%" ]] || e2e_fail "the caption's speeds were: ${speeds[*]}"

# Another speed ends the trainer: ] gives 105 %, which holds over the next passes.
xdotool key --clearmodifiers --window "$E2E_WID" bracketright
e2e_wait_caption ' - Looping · 105%$' 5
for _ in $(seq 30); do
  [[ "$(e2e_caption)" == *" - Looping · 105%" ]] || e2e_fail "after ] the caption is '$(e2e_caption)'"
  sleep 0.1
done
echo PASS
