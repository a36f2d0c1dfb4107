#!/usr/bin/env bash
# Plays the game: a window when there is a display, otherwise a headless run.
set -euo pipefail
bin="$1"; shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$bin" --help | grep -q -- '--window'; then
  exec "$bin" --window "$@"
fi
echo "No display here (or no window backend yet): running headless for 600 frames."
exec "$bin" --headless --frames 600 "$@"
