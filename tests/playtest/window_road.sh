#!/usr/bin/env bash
# The game played in a shown window under a virtual X display, with the X server's own
# pointer moved and pressed by xdotool: from the first start to the first stage cleared.
#   tests/playtest/window_road.sh [PLAYTEST]   (default: the release build's)
# Skips, saying so, only where no X server can start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
playtest=${1:-$here/../../build/release/bin/mabrel-playtest}
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "window road skipped: $tool is not installed"
        exit 0
    fi
done
scratch=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
# The server picks a free display and writes its number on descriptor 5.
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp 5>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if ! [ -s "$scratch/display" ]; then
    echo "window road skipped: no X server could start ($(tail -n 1 "$scratch/xvfb.log"))"
    xvfb=
    exit 0
fi
export DISPLAY=":$(cat "$scratch/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# The game takes a TERM as a request to quit, which a stuck script may not reach: KILL follows.
timeout -k 10 300 "$playtest" --window --data-dir "$scratch/data" script "$here/scripts/window_road.txt"
