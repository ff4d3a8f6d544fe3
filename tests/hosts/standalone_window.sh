#!/usr/bin/env bash
# The Standalone starts under a private Xvfb and shows its window: the
# plug-in's window at 800 x 624 (100 %) below the app's own bar. A click on
# BYPASS with real X input turns the window's bypass overlay on. Screenshots
# (X window dumps) and the matching parts as PNG are left in the work folder.
# Usage: standalone_window.sh <Standalone binary> <brimlet_window_shot> <work dir>
set -euo pipefail
app="$1"; shot="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/home"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
start_window_test "$work"

export TARVEN_THEME=0 TARVEN_LANG=en
start_at_home "$work/home" "$work/app.log" "$app"

window=$(wait_for_window "Brimlet")
[ -n "$window" ] || { echo "no Brimlet window"; cat "$work/app.log"; exit 1; }
echo "window $window, $(window_size "$window") with the app's bar and border"
sleep 3 # the intro splash (2.3 s) plays first
check_screenshot "$shot" "$work" standalone
read -r fx fy < <(awk '/^frame at/ { print $3, $4 }' "$work/standalone.txt")
expect_inside "$window" "$fx" "$fy"

# BYPASS lies at (738, 69, 124, 34) in panel units, 0.8 of that on the screen.
xdotool mousemove $((fx + 800 * 8 / 10)) $((fy + 86 * 8 / 10)) click 1
sleep 1 # the fade and the blurred picture
xdotool mousemove $((fx + 400)) $((fy + 600)) # away from the button's hover face
sleep 0.3
check_screenshot "$shot" "$work" standalone-bypassed bypassed
kill -0 "${pids[1]}" || { echo "the app quit"; exit 1; }
echo "standalone window ok"
