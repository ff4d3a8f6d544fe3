#!/usr/bin/env bash
# The Standalone starts under a private Xvfb with the automation drawer open.
# A real click on the drawer's "Advanced view" opens the timeline editor over
# the whole panel: a screenshot shows the window as the editor paints itself
# headless, and not the panel it covers.
# Usage: timeline_window.sh <Standalone binary> <brimlet_window_shot> <work dir>
set -euo pipefail
app="$1"; shot="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/home"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
start_window_test "$work"

export TARVEN_THEME=0 TARVEN_LANG=en TARVEN_AUTO_DRAWER=1
start_at_home "$work/home" "$work/app.log" "$app"

window=$(wait_for_window "Brimlet")
[ -n "$window" ] || { echo "no Brimlet window"; cat "$work/app.log"; exit 1; }
echo "window $window, $(window_size "$window")"
sleep 1 # the first paint
check_screenshot "$shot" "$work" drawer
read -r fx fy < <(awk '/^frame at/ { print $3, $4 }' "$work/drawer.txt")

# The drawer sits right of the 1000-unit panel; its "Advanced view" button is
# at (24, 694, 140, 32) in its units, 0.8 of that on the screen.
xdotool mousemove $((fx + (1000 + 24 + 70) * 8 / 10)) $((fy + 710 * 8 / 10)) click 1
sleep 0.3
xdotool mousemove $((fx + (1000 + 145) * 8 / 10)) $((fy + 30 * 8 / 10)) # the drawer's title: no hover, no tooltip
sleep 0.7
check_screenshot "$shot" "$work" timeline timeline
kill -0 "${pids[1]}" || { echo "the app quit"; exit 1; }
echo "timeline window ok"
