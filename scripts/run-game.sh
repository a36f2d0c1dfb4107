#!/usr/bin/env bash
# Plays the game: a window when there is a display; otherwise one headless run (with the
# autoplay bot when this build has it) that prints the state road and where it ended.
set -euo pipefail
bin="$1"; shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
extra=()
if "$bin" --help 2>/dev/null | grep -q -- '--autoplay'; then extra+=(--autoplay); fi
trace="$(mktemp -t throng-trace.XXXXXX.jsonl)"
echo "No display here: playing headless for 3600 frames (trace in $trace)."
"$bin" --headless --frames 3600 --trace "$trace" "${extra[@]}" "$@"
echo "The state road:"
grep '"kind":"state"' "$trace" | sed -E 's/.*"frame":([0-9]+).*"state":"([A-Za-z]+)".*/  frame \1: \2/'
