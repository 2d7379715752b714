#!/usr/bin/env bash
# Only the left button's double click plays an entry of the list: a right or a middle double
# click on it leaves the disc where it was.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy
DEMO_ID=1D0D82CEC0 # the demo disc
printf '[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\n[%s]\r\n000=[03] 00:10.0 - [03] 00:20.0     Third\r\n' "$DEMO_ID" \
  >"$E2E_TMP/bin/tonewell.ini"

e2e_start_desktop
e2e_start_program
e2e_wait_caption '^\[01\] 00:00$' 15
compact=$(e2e_height)
e2e_click_control EDIT
e2e_wait_height_change "$compact"
read -r entry_x entry_y <<<"$(e2e_control_xy ENTRY1)"

for button in 3 2; do
  xdotool mousemove --window "$E2E_WID" "$entry_x" "$entry_y" click --repeat 2 --delay 80 "$button"
  sleep 1.2 # what is tested: nothing starts playing in this while
  [[ "$(e2e_caption)" == "[01] 00:00" ]] || e2e_fail "a double click of button $button played the entry: '$(e2e_caption)'"
  echo "button $button double click: still '$(e2e_caption)'"
done
# A popup menu, had the right button opened one, would be up now: Escape closes it either way.
xdotool key Escape

xdotool mousemove --window "$E2E_WID" "$entry_x" "$entry_y" click --repeat 2 --delay 80 1
e2e_wait_caption '^\[03\] 00:1[0-9]$' 3
echo "left double click: '$(e2e_caption)'"
echo PASS
