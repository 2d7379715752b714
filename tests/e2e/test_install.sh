#!/usr/bin/env bash
# The installed program: `cmake --install` into a fresh prefix puts the program, its help
# document, its manual page, a valid desktop entry, the icons and a valid AppStream file (with
# screenshots, the project's addresses and this version's release) in their places; the
# installed program finds its help document and keeps its settings under $XDG_CONFIG_HOME,
# writing nothing beside itself.
TONEWELL=$1
source "$(dirname "$0")/lib.sh"
id=io.github.tonewell.ToneWell

build_dir=$(dirname "$TONEWELL")
[[ -f "$build_dir/CMakeCache.txt" ]] || e2e_fail "no build tree at $build_dir"
# The icons are drawn by the build (target tonewell_icons, part of the default build).
[[ -d "$build_dir/icons/hicolor" ]] || e2e_fail "no icons in $build_dir: build the whole tree first"
prefix=$E2E_TMP/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 \
  || e2e_fail "install failed: $(cat "$E2E_TMP/install.log")"

for f in bin/tonewell share/tonewell/tonewell.html share/applications/$id.desktop share/metainfo/$id.metainfo.xml; do
  [[ -f "$prefix/$f" ]] || e2e_fail "$f not installed"
done
[[ -x "$prefix/bin/tonewell" ]] || e2e_fail "bin/tonewell is not executable"
desktop-file-validate "$prefix/share/applications/$id.desktop" || e2e_fail "desktop entry does not validate"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || e2e_fail "metainfo does not validate"
# Pedantic too: the one remark allowed is on the capitals of the id, which the desktop entry, the
# icons and the bus name all carry.
pedantic=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1 | grep -E '^[EWIP]: ' \
  | grep -v ': cid-contains-uppercase-letter ' || true)
[[ -z "$pedantic" ]] || e2e_fail "metainfo, pedantic: $pedantic"
version=$("$prefix/bin/tonewell" --version | cut -d' ' -f2)
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || e2e_fail "metainfo has no release $version"
grep -q '<url type="homepage">https://' "$metainfo" && grep -q '<url type="bugtracker">https://' "$metainfo" \
  || e2e_fail "metainfo names no home page or bug tracker"
# A screenshot for each picture of the README, each with a caption.
src=$(dirname "$0")/../..
shots=$(grep -c '<screenshot[ >]' "$metainfo")
(( shots == $(grep -c '<caption>[^<]' "$metainfo") )) || e2e_fail "a screenshot has no caption"
for png in $(grep -o 'docs/screenshots/[a-z-]*\.png' "$src/README.md" | sort -u); do
  grep -q "<image>https://[^<]*/$png</image>" "$metainfo" || e2e_fail "metainfo shows no $png"
done
for png in $(grep -o 'docs/screenshots/[a-z-]*\.png' "$metainfo"); do
  [[ -f "$src/$png" ]] || e2e_fail "metainfo shows $png, which the tree does not have"
done

# The manual page: compressed, rendered by man with every option --help lists, and the sections
# a manual page has.
man_page=$prefix/share/man/man1/tonewell.1.gz
[[ -f "$man_page" ]] || e2e_fail "no manual page"
gzip -t "$man_page" || e2e_fail "the manual page is no gzip file"
rendered=$(MANWIDTH=100 man -l "$man_page" 2>"$E2E_TMP/man.err" | col -b)
[[ ! -s "$E2E_TMP/man.err" ]] || e2e_fail "man: $(cat "$E2E_TMP/man.err")"
options=$("$prefix/bin/tonewell" --help | grep -oE '^  -[^ ]*( --[a-z-]+)?' | grep -oE -- '--?[a-z][a-z-]*')
[[ $(wc -l <<<"$options") -ge 8 ]] || e2e_fail "--help lists too few options: $options"
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$rendered" || e2e_fail "the manual page does not render $option"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -qx "$section" <<<"$rendered" || e2e_fail "the manual page has no $section"
done
grep -q -- '-platform' <<<"$rendered" || e2e_fail "the manual page does not say Qt's options are taken"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || e2e_fail "desktop entry names another icon"
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -f "$png" ]] || e2e_fail "no ${size}px icon"
  got=$(identify -format '%wx%h' "$png")
  [[ "$got" == "${size}x${size}" ]] || e2e_fail "${size}px icon is $got"
  # The disc is drawn, not an empty square: its silver ring, between hub and rim, is opaque.
  alpha=$(convert "$png" -alpha extract -format '%[fx:p{w*14/32,h*10/32}]' info:)
  [[ "$alpha" != 0 ]] || e2e_fail "${size}px icon is empty"
done
# The scalable icon is the same drawing as vectors: no picture embedded, the design's square.
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
[[ -f "$svg" ]] || e2e_fail "no scalable icon"
grep -q 'viewBox="0 0 32 32"' "$svg" || e2e_fail "the scalable icon has another view box"
grep -q '<image' "$svg" && e2e_fail "the scalable icon holds a raster picture"
(( $(grep -c '<path' "$svg") > 100 )) || e2e_fail "the scalable icon holds no drawing"
# The program reads cdda: and file: addresses, so an inserted CD reaches it as one.
grep -qx 'Exec=tonewell %U' "$prefix/share/applications/$id.desktop" || e2e_fail "desktop entry's Exec is not 'tonewell %U'"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/$id.metainfo.xml" \
  || e2e_fail "metainfo names no project licence"
grep -q '<mediatype>x-content/audio-cdda</mediatype>' "$prefix/share/metainfo/$id.metainfo.xml" \
  || e2e_fail "metainfo does not offer audio CDs"
cmp -s "$prefix/share/doc/tonewell/LICENSE" "$(dirname "$0")/../../LICENSE" || e2e_fail "LICENSE not installed"
grep -q "GNU GENERAL PUBLIC LICENSE" "$prefix/share/doc/tonewell/LICENSE" && grep -q "Version 3, 29 June 2007" "$prefix/share/doc/tonewell/LICENSE" || e2e_fail "LICENSE is not the GPL 3"
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"

# A system prefix is not the user's to write. Root may write anywhere, so the program then runs
# as an ordinary user, for whom the prefix is read-only as it would be after a real install.
chmod 755 "$E2E_TMP"
chmod -R a-w "$prefix"
trap 'chmod -R u+w "$prefix" 2>/dev/null; e2e_cleanup' EXIT
run_as=()
if [[ $(id -u) -eq 0 ]]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  user=nobody
else
  user=$(id -un)
fi
home=$E2E_TMP/home
mkdir -p "$home" "$E2E_TMP/runtime-user"
chmod 700 "$E2E_TMP/runtime-user"
[[ $user == nobody ]] && chown nobody:nogroup "$home" "$E2E_TMP/runtime-user"

e2e_start_desktop
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$E2E_TMP/runtime-user
unset DBUS_SESSION_BUS_ADDRESS
TONEWELL=$prefix/bin/tonewell
"${run_as[@]}" "$TONEWELL" >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" &
E2E_PROGRAM_PID=$!
E2E_PIDS+=($E2E_PROGRAM_PID)
for _ in $(seq 100); do
  E2E_WID=$(xdotool search --onlyvisible --name '^\[01\] ' 2>/dev/null | head -n1 || true)
  [[ -n "$E2E_WID" ]] && break
  kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "installed program exited: $(cat "$E2E_TMP/program.err")"
  sleep 0.1
done
[[ -n "$E2E_WID" ]] || e2e_fail "no window from the installed program: $(cat "$E2E_TMP/program.err")"

e2e_click_control HELP
help=""
for _ in $(seq 50); do
  help=$(xdotool search --onlyvisible --name '^ToneWell Help$' 2>/dev/null | head -n1 || true)
  [[ -n "$help" ]] && break
  sleep 0.1
done
[[ -n "$help" ]] || e2e_fail "HELP opened no help window: $(cat "$E2E_TMP/program.err")"
echo "help window $help"

xdotool windowactivate --sync "$E2E_WID"
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "installed program did not exit on close"

ini=$home/config/tonewell/tonewell.ini
[[ -f "$ini" ]] || e2e_fail "no settings in \$XDG_CONFIG_HOME: $(find "$home" | head -20)"
grep -q '^\[Window\]' "$ini" || e2e_fail "settings hold no window geometry: $(cat "$ini")"
extra=$(ls -A "$prefix/bin" | grep -vx tonewell || true)
[[ -z "$extra" ]] || e2e_fail "the program wrote into the prefix's bin: $extra"
echo PASS
