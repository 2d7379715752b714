#!/usr/bin/env bash
# Installs the Debian packages ToneWell needs to build, test and run.
# Only missing packages are installed; uses sudo when not run as root.
set -euo pipefail

build_pkgs=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libqt6opengl6-dev libgl-dev
  libcdio-dev libcdio-paranoia-dev libiso9660-dev libcue-dev libsndfile1-dev
  libpulse-dev libuchardet-dev libsoxr-dev libsoundtouch-dev
)
# Runtime pieces: the sound server's client library and the X11 platform plugin.
run_pkgs=(
  qt6-qpa-plugins
  libpulse0 libsoundtouch1
)
# What the tests need: a headless X server with a window manager, a sound server with a null sink,
# and the tools that drive the desktop as a person would.
test_pkgs=(
  xvfb openbox xdotool x11-utils xclip imagemagick libx11-dev
  pulseaudio pulseaudio-utils sox
  libcdio-utils cdrdao flac bc python3
  dbus-daemon dbus-bin libglib2.0-bin desktop-file-utils appstream playerctl python3-pyatspi
)

# Only for `make fuzz`: clang with libFuzzer and its sanitizer runtimes.
fuzz_pkgs=(clang libclang-rt-14-dev)
# Only for the benchmarks of docs/BENCHMARKS.md: the other time stretcher measured against the
# one the program uses, and the players the figures are set beside.
bench_pkgs=(librubberband-dev mpv audacious)

want=("${build_pkgs[@]}" "${run_pkgs[@]}")
if [[ "${1:-}" == "--test" ]]; then
  want+=("${test_pkgs[@]}")
fi
if [[ "${1:-}" == "--fuzz" ]]; then
  want+=("${test_pkgs[@]}" "${fuzz_pkgs[@]}")
fi
if [[ "${1:-}" == "--bench" ]]; then
  want+=("${test_pkgs[@]}" "${bench_pkgs[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
