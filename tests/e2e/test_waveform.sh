#!/usr/bin/env bash
# The waveform in the real program: Show Waveform in the popup menu draws the disc's loudness on
# the ruler where the disc is loud (track 1, a tone) and nowhere it is silent (track 2); the choice
# and the measurement are kept, so the next start shows it without measuring again; a changed
# image is measured again; turning it off gives back the ruler as it was.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

e2e_own_copy
DISC="$E2E_TMP/disc"
mkdir -p "$DISC"
# Track 1 (2 .. 12 s of the disc): a tone at half scale; track 2 (12 .. 22 s): silence.
sox -D -n -r 44100 -b 16 -c 2 "$DISC/loud.wav" synth 10 sine 440 vol 0.5
sox -D -n -r 44100 -b 16 -c 2 "$DISC/quiet.wav" trim 0 10
sox "$DISC/loud.wav" "$DISC/quiet.wav" "$DISC/disc.wav"
printf 'FILE "disc.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n' >"$DISC/disc.cue"
DISC_MS=22000

e2e_start_desktop
e2e_start_program "$DISC/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
xdotool windowactivate --sync "$E2E_WID"

# The ruler's middle row, one pixel a column, as "r,g,b" words.
ruler_row() {
  local y
  y=$(e2e_px $E2E_RULER_Y)
  import -window "$E2E_WID" -crop "$(e2e_ruler_width)x1+5+$y" +repage -depth 8 rgb:- \
    | od -An -v -tu1 -w3 | tr -s ' ' ',' | sed 's/^,//'
}
# How many columns between disc times FROM and TO ms differ between two rows.
changed() {
  local from to
  from=$(e2e_ruler_x "$3" $DISC_MS) to=$(e2e_ruler_x "$4" $DISC_MS)
  paste -d' ' <(echo "$1") <(echo "$2") | sed -n "$((from - 5 + 1)),$((to - 5 + 1))p" \
    | awk '$1 != $2 { n++ } END { print n + 0 }'
}
columns() { echo $(( $(e2e_ruler_x "$2" $DISC_MS) - $(e2e_ruler_x "$1" $DISC_MS) + 1 )); }
# Loud: 2.5 .. 11.5 s, clear of track 1's line and number; silent: 13 .. 21.5 s.
LOUD=(3500 11500) QUIET=(13500 21500)
shows_waveform() {
  local now
  now=$(ruler_row)
  [[ $(changed "$PLAIN" "$now" "${LOUD[@]}") -ge $(( $(columns "${LOUD[@]}") * 9 / 10 )) ]]
}

# A background drawn again shows without the position line until the next status pass: the
# rows compared whole are taken once the red line is back.
lined_row() {
  local row _
  for _ in $(seq 30); do
    row=$(ruler_row)
    [[ "$row" == *"255,0,0"* ]] && break
    sleep 0.1
  done
  echo "$row"
}
PLAIN=$(lined_row)
[[ $(echo "$PLAIN" | wc -l) -eq $(e2e_ruler_width) ]] || e2e_fail "the ruler's row was not read"

e2e_popup
xdotool key --clearmodifiers w
e2e_wait_for "the waveform on the ruler" 20 shows_waveform
WAVE=$(lined_row)
[[ $(changed "$PLAIN" "$WAVE" "${QUIET[@]}") -eq 0 ]] || e2e_fail "the waveform shows where the disc is silent"
grep -q 'Waveform=1' "$E2E_INI" || e2e_fail "the choice was not kept"
cache=$(ls "$XDG_CACHE_HOME"/tonewell/* 2>/dev/null | head -n1)
[[ -n "$cache" ]] || e2e_fail "nothing kept in $XDG_CACHE_HOME/tonewell"
[[ $(stat -c %s "$cache") -le 1048576 ]] || e2e_fail "the kept measurement is over 1 MB"
kept=$(stat -c %Y.%s "$cache")

# The next start shows it from what was kept; nothing is measured again.
close_window() {
  xdotool windowactivate --sync "$E2E_WID"
  xdotool key --clearmodifiers alt+F4
}
close_window
e2e_expect_exit "the close" 15
e2e_start_program "$DISC/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
e2e_wait_for "the kept waveform" 10 shows_waveform
[[ "$(stat -c %Y.%s "$cache")" == "$kept" ]] || e2e_fail "the kept measurement was measured again"
AGAIN=$(lined_row)
[[ "$AGAIN" == "$WAVE" ]] || e2e_fail "the kept waveform differs from the measured one: $(diff <(echo "$WAVE") <(echo "$AGAIN") | head -5)"

# Off again: the ruler as it was.
xdotool windowactivate --sync "$E2E_WID"
e2e_popup
xdotool key --clearmodifiers w
plain_again() { [[ "$(ruler_row)" == "$PLAIN" ]]; }
e2e_wait_for "the ruler as it was, with the waveform off" 10 plain_again
close_window
e2e_expect_exit "the close" 15

# A changed image (the silent half now loud) is measured again: its silent columns fill in.
sox "$DISC/loud.wav" "$DISC/loud.wav" "$DISC/disc.wav"
touch -d '+1 minute' "$DISC/disc.wav"
sed -i 's/Waveform=0/Waveform=1/' "$E2E_INI"
e2e_start_program "$DISC/disc.cue"
e2e_wait_caption '^\[01\] 00:00$' 15
track2_loud() {
  [[ $(changed "$PLAIN" "$(ruler_row)" "${QUIET[@]}") -ge $(( $(columns "${QUIET[@]}") * 9 / 10 )) ]]
}
e2e_wait_for "the changed image's waveform" 20 track2_loud
echo PASS
