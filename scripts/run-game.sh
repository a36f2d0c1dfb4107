#!/usr/bin/env bash
# Plays the game: a window when there is a display; otherwise one headless run with the autoplay
# bot that prints the state road and where it ended.
#
# The bot's demo plays in a data folder of its own, removed afterwards: it must never play on
# (and move on) the player's real save. Give --data-dir in ARGS to watch it play a save of yours.
set -euo pipefail
bin="$1"; shift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi

has() {  # has OPTION ARGS...: whether OPTION (or OPTION=...) is among ARGS
  local want="$1" a; shift
  for a in "$@"; do
    case "$a" in "$want" | "$want"=*) return 0 ;; esac
  done
  return 1
}

work="$(mktemp -d -t throng-demo.XXXXXX)"
trap 'rm -rf "$work"' EXIT
extra=()
has --autoplay "$@" || extra+=(--autoplay)
has --frames "$@" || extra+=(--frames 3600)
has --data-dir "$@" || extra+=(--data-dir "$work/data")
trace="$work/trace.jsonl"
if has --trace "$@"; then trace=""; else extra+=(--trace "$trace"); fi

echo "No display here: the bot plays headless in a fresh data folder (your own save is not touched)."
status=0
"$bin" --headless "${extra[@]}" "$@" || status=$?
if [ -n "$trace" ] && [ -s "$trace" ]; then
  echo "The state road:"
  grep '"kind":"state"' "$trace" | sed -E 's/.*"frame":([0-9]+).*"state":"([A-Za-z]+)".*/  frame \1: \2/'
  last="$(grep '"kind":"state"' "$trace" | tail -n 1 | sed -E 's/.*"state":"([A-Za-z]+)".*/\1/')"
  echo "It ended in: ${last:-no state at all}"
fi
exit "$status"
