#!/usr/bin/env bash
# Installs the Debian packages Pixlo needs to build, run and test, when any is
# missing. Safe to run again: with everything present it does nothing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins
  # Native Wayland, and a headless compositor for its test.
  qt6-wayland weston
  # TGA reading for the tests that read pictures back (PCX has a reader of the
  # tests' own: no Qt 6 plug-in for it in Debian 12).
  qt6-image-formats-plugins
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # Decoders for common files (H.264 in MP4) and network cameras (RTSP, H.265).
  gstreamer1.0-libav gstreamer1.0-plugins-bad
  libimagequant-dev libturbojpeg0-dev libisal-dev zlib1g-dev libxcb1-dev
  xvfb xauth xdotool openbox fonts-dejavu-core
  # ximagesink, the peer the live view's CPU is measured against (bench/live_view_cpu.sh).
  gstreamer1.0-x
  desktop-file-utils appstream groff-base
  # The screen reader test reads the program over AT-SPI on a D-Bus session of its own.
  python3-pyatspi at-spi2-core dbus dbus-x11
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
