#!/usr/bin/env bash
# The real program under a window manager: it opens at the stored position and width with the
# compact height, shows the disc's position in its caption, and writes its geometry back when
# it is closed.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

# A tonewell.ini beside the program is the one it keeps: give it a directory of its own.
e2e_own_copy '[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\ndY=9999\r\n'

e2e_start_desktop
e2e_start_program
e2e_wait_caption '^\[01\] 00:0[0-9]$' 15

# Outer frame: 9000 x 1350 twips = 600 x 90 px at 1500, 900 twips = (100, 60) px.
# xwininfo, not xdotool: the latter counts a reparenting window manager's frame in twice.
info=$(xwininfo -id "$E2E_WID")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info"); Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info"); HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
frame=$(xprop -id "$E2E_WID" _NET_FRAME_EXTENTS | sed 's/.*= //')
IFS=', ' read -r fl fr ft fb <<<"$frame"
outer_w=$((WIDTH + fl + fr)); outer_h=$((HEIGHT + ft + fb))
outer_x=$((X - fl)); outer_y=$((Y - ft))
echo "client ${WIDTH}x${HEIGHT}+${X}+${Y}, frame $frame, outer ${outer_w}x${outer_h}+${outer_x}+${outer_y}"
[[ $outer_w -eq 600 && $outer_h -eq 90 ]] || e2e_fail "outer size ${outer_w}x${outer_h}, want 600x90"
[[ $outer_x -eq 100 && $outer_y -eq 60 ]] || e2e_fail "outer position ${outer_x},${outer_y}, want 100,60"
e2e_shot "$E2E_TMP/startup.png"
[[ -n "${E2E_SHOTS:-}" ]] && cp "$E2E_TMP/startup.png" "$E2E_SHOTS/"

# Move it, then close it the desktop's way.
client_at() { xwininfo -id "$E2E_WID" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' '; }
placed=$(client_at)
settled() { local a; a=$(client_at); sleep 0.2; [[ "$a" != "$placed" && "$(client_at)" == "$a" ]]; }
xdotool windowmove "$E2E_WID" 200 120
e2e_wait_for "the window to move" "$E2E_WAIT" settled
xdotool windowactivate --sync "$E2E_WID" key alt+F4
e2e_expect_exit "program did not exit on close"

ini=$(tr -d '\r' <"$E2E_TMP/bin/tonewell.ini")
echo "$ini"
grep -qx 'dX=9000' <<<"$ini" || e2e_fail "width not written back"
grep -qx 'dY=1350' <<<"$ini" || e2e_fail "height not written back"
x=$(sed -n 's/^X=//p' <<<"$ini"); y=$(sed -n 's/^Y=//p' <<<"$ini")
# The window manager may place the frame a pixel or so differently from the request.
(( x >= 200*15 - 150 && x <= 200*15 + 150 )) || e2e_fail "X=$x, want about 3000"
(( y >= 120*15 - 450 && y <= 120*15 + 450 )) || e2e_fail "Y=$y, want about 1800"
echo PASS
