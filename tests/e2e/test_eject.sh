#!/usr/bin/env bash
# EJECT while a zoomed view plays: the status pass that finds the door open still shows where
# the disc was (caption and ruler), then the caption says "No Disc" and the ruler goes blank.
# Nothing in between: no position at the start of the disc in the caption, no zoomed ruler on
# track 1.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy '[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\n'

e2e_start_desktop
e2e_start_program # the demo disc: track 3 from 64 to 88 s of 119 s
e2e_wait_caption '^\[01\] 00:00$' 15
width=$(xwininfo -id "$E2E_WID" | sed -n 's/^ *Width: *//p')
e2e_click_ruler 68000 119000
e2e_wait_caption '^\[03\] ' 5

# The ruler's middle, where the zoomed view names its track: what it shows before the eject.
label() { import -window "$E2E_WID" -crop 60x16+$((width / 2 - 30))+7 +repage "$1"; }
dark_pixels() { convert "$1" -threshold 50% -negate -format '%[fx:mean*w*h]' info:; }
# Labelled, and the same in two pictures running: the zoomed view has been drawn.
zoomed=""
labelled() {
  local dark was=$zoomed
  label "$E2E_TMP/zoomed.png"
  zoomed=$(convert "$E2E_TMP/zoomed.png" -format '%#' info:)
  dark=$(dark_pixels "$E2E_TMP/zoomed.png")
  ((${dark%.*} > 5)) && [[ "$zoomed" == "$was" ]]
}
e2e_click_control ZOOM
e2e_wait_for "the zoomed ruler to show a track label" "$E2E_WAIT" labelled

(while :; do xdotool getwindowname "$E2E_WID" 2>/dev/null || true; sleep 0.01; done) >"$E2E_TMP/captions" &
captions=$!
E2E_PIDS+=($captions)
(for i in $(seq -w 40); do label "$E2E_TMP/after-$i.png"; done) &
shots=$!
E2E_PIDS+=($shots)
e2e_wait_file "$E2E_TMP/captions"
e2e_wait_file "$E2E_TMP/after-01.png"
last=$(e2e_caption)
e2e_click_control EJECT
e2e_wait_caption '^No Disc$' 5
wait "$shots"
sleep 0.3 # what is tested: nothing else is shown after "No Disc"; the watcher goes on a moment
kill "$captions"
wait "$captions" 2>/dev/null || true

seen=$(uniq "$E2E_TMP/captions" | grep -vxF "$last" | grep -v '^\[03\] ' | uniq)
echo "after '$last': $(tr '\n' '|' <<<"$seen")"
[[ "$(head -n1 <<<"$seen")" == "No Disc" ]] || e2e_fail "before 'No Disc' the caption showed: $(tr '\n' '|' <<<"$seen")"

# Every picture of the ruler's middle is the zoomed track 3 or the blank ruler.
blank=$(convert "$E2E_TMP/after-40.png" -format '%#' info:)
[[ "$blank" != "$zoomed" ]] || e2e_fail "the ruler never went blank"
bad=0
for f in "$E2E_TMP"/after-*.png; do
  h=$(convert "$f" -format '%#' info:)
  if [[ "$h" != "$zoomed" && "$h" != "$blank" ]]; then
    bad=$((bad + 1))
    cp "$f" "$E2E_TMP/flash.png"
  fi
done
((bad == 0)) || { [[ -n "${E2E_SHOTS:-}" ]] && cp "$E2E_TMP/flash.png" "$E2E_SHOTS/"; e2e_fail "$bad pictures of the ruler showed something between the zoomed track and the blank ruler"; }
echo PASS
