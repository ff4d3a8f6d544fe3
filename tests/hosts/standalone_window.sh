#!/usr/bin/env bash
# The Standalone starts under a private Xvfb and shows its window; a
# screenshot (X window dump) is left in the work folder.
# Usage: standalone_window.sh <Standalone binary> <work dir>
set -euo pipefail
app="$1"; work="$2"
mkdir -p "$work/home"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

source "$(dirname "$0")/../support/private_xvfb.sh"
start_private_xvfb "$work/xvfb.log"

# A private home keeps the app's own settings away from the user's.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$app" >"$work/app.log" 2>&1 &
pids+=($!)

for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Brimlet"' && break
    sleep 0.1
done
xwininfo -root -tree | grep '"Brimlet"' || { echo "no Brimlet window"; cat "$work/app.log"; exit 1; }

window=$(xwininfo -root -tree | grep '"Brimlet"' | head -1 | awk '{ print $1 }')
size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
echo "window $window, $size"
xwd -root -silent -out "$work/standalone.xwd"
echo "screenshot: $work/standalone.xwd"
kill -0 "${pids[1]}" || { echo "the app quit"; exit 1; }
