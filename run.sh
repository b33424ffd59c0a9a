#!/usr/bin/env bash
# Builds Pixlo and starts it in its program directory (default ~/Pixlo, or
# $PIXLO_HOME), where pixlo.ini, pixlo.txt and the first pictures live.
set -euo pipefail
repo="$(cd "$(dirname "$0")" && pwd)"
cd "$repo"
./scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target pixlo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: Pixlo is a desktop program and needs a graphical session (DISPLAY or WAYLAND_DISPLAY)." >&2
  exit 1
fi

home="${PIXLO_HOME:-$HOME/Pixlo}"
mkdir -p "$home"
home="$(cd "$home" && pwd)"
cp -u "$repo/pixlo.txt" "$home/pixlo.txt"
exec "$repo/build/pixlo" --directory "$home"
