#!/usr/bin/env bash
# What a desktop's sound menu shows of a cdrdao TOC with CD-Text as cdrdao writes it (binary
# packs, a language map, octal escapes, an escaped quote and backslash) and a title of 5,000
# characters: the disc opens, and the session bus's metadata hold each field decoded once, the
# long one cut to 160 characters.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_TMP/disc"
e2e_own_copy

# Two tracks of 4 s in one raw file of CD audio (little-endian, as the TOC's FILE holds it).
sox -n -t raw -r 44100 -c 2 -b 16 -e signed -L "$E2E_TMP/disc/album.raw" synth 8 sine 440 vol 0.1 \
  || e2e_fail "sox could not write the audio"
long=$(printf 'y%.0s' $(seq 5000))
cat >"$E2E_TMP/disc/album.toc" <<TOC
CD_DA

CD_TEXT {
  LANGUAGE_MAP {
    0 : EN
  }

  LANGUAGE 0 {
    TITLE "Caf\\351 \\"Live\\""
    PERFORMER "Les \\\\ Autres"
    GENRE { 0, 14,  0}
    SIZE_INFO { 0,  1,  2,  0, 10,  6,  0,  0,  0,  0,  0,  0,
                0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0}
  }
}

// Track 1
TRACK AUDIO
NO COPY
CD_TEXT {
  LANGUAGE 0 {
    TITLE "\\377\\376 Ouverture"
  }
}
FILE "album.raw" 0 00:04:00

// Track 2
TRACK AUDIO
CD_TEXT {
  LANGUAGE 0 {
    TITLE "$long"
  }
}
FILE "album.raw" 00:04:00 00:04:00
TOC

e2e_start_desktop
e2e_start_bus

service=org.mpris.MediaPlayer2.tonewell
call() { gdbus call --session --dest "$service" --object-path /org/mpris/MediaPlayer2 --method "$@"; }
meta() { call org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Metadata; }
expect() { # expect WHAT ACTUAL FIXED-TEXT
  grep -qF -- "$3" <<<"$2" || e2e_fail "$1: '$2' does not hold '$3'"
  echo "ok: $1"
}

e2e_start_program "$E2E_TMP/disc/album.toc"
e2e_wait_caption '^\[01\] 00:00$' 15 || e2e_fail "the disc did not open: caption '$(e2e_caption)', $(cat "$E2E_TMP/program.err")"
e2e_wait_bus_name "$service"

m=$(meta)
echo "track 1: $m"
expect "album: octal escape and escaped quotes" "$m" "'xesam:album': <'Café \"Live\"'>"
expect "performer: an escaped backslash" "$m" "'xesam:albumArtist': <['Les \\\\ Autres']>"
expect "genre: the code of the binary pack" "$m" "'xesam:genre': <['Jazz']>"
expect "title: 0xFF 0xFE as Latin-1" "$m" "'xesam:title': <'ÿþ Ouverture'>"

# Track 2 while playing (on the clock: no sound server is needed to read the metadata).
call org.mpris.MediaPlayer2.Player.PlayPause >/dev/null
e2e_wait_caption '^\[01\] 00:0[1-3]' 10
call org.mpris.MediaPlayer2.Player.Next >/dev/null
e2e_wait_caption '^\[02\] ' 10
m=$(meta)
expect "the long title, cut" "$m" "'xesam:title': <'${long:0:160}'>"
grep -qF -- "${long:0:161}" <<<"$m" && e2e_fail "the long title was not cut at 160 characters"
echo "ok: the long title holds 160 characters"

call org.mpris.MediaPlayer2.Quit >/dev/null
echo PASS
