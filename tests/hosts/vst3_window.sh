#!/usr/bin/env bash
# The built VST3 in JUCE's plug-in hosting under a private Xvfb: its window
# opens at 800 x 624 (100 %) and a screenshot shows it; a click on BYPASS
# with real X input reaches the parameter and the overlay; then, in another
# process, the window is opened and closed 200 times (every other time with
# a bypass fade running) without a crash or a growing heap.
# Usage: vst3_window.sh <brimlet_hosted_window> <Brimlet.vst3> <brimlet_window_shot> <work dir>
set -euo pipefail
host="$1"; bundle="$2"; shot="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work/home"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
start_window_test "$work"

export TARVEN_THEME=0 TARVEN_LANG=en HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
start_hosted_window "$host" "$bundle" "$work/show" "$work/host.log"
echo "editor at $ex,$ey, $ew x $eh"
[ "$ew x $eh" = "800 x 624" ] || { echo "the window is not 800 x 624"; exit 1; }
sleep 2.5 # the intro splash plays first

check_screenshot "$shot" "$work" vst3
xdotool mousemove $((ex + 800 * 8 / 10)) $((ey + 86 * 8 / 10)) click 1
for _ in $(seq 100); do grep -qx "bypass on" "$work/host.log" && break; sleep 0.05; done
grep -qx "bypass on" "$work/host.log" || { echo "the click did not reach the bypass parameter"; cat "$work/host.log"; exit 1; }
sleep 1
xdotool mousemove $((ex + 400)) $((ey + 600))
sleep 0.3
check_screenshot "$shot" "$work" vst3-bypassed bypassed
touch "$work/show/quit"
wait "$app" || { echo "the host failed"; cat "$work/host.log"; exit 1; }

# The display keeps a few kilobytes per window it ever had (host and plug-in
# side alike): the growth is compared with that of plain windows. An open
# plug-in window holds about 3.8 MB of components and pictures, so one left
# behind would show as megabytes. What the display keeps varies from run to
# run and grows with the machine's load (Xlib keeps its event queue's high
# water mark, JUCE its glyph cache): 4.7 to 9.3 kB a window more than a plain
# one has been seen, so the limit stands well above that and far below a
# window.
growth() {
    "$host" "$bundle" "$work/$1" "$1" 200 >"$work/$1.log" 2>&1 || { echo "$1 cycles failed"; cat "$work/$1.log"; exit 1; }
    awk '/^cycles 200, heap growth/ { print $5 }' "$work/$1.log"
}
plugin_growth=$(growth cycles)
plain_growth=$(growth plain)
[ -n "$plugin_growth" ] && [ -n "$plain_growth" ] || { echo "the cycles did not finish"; exit 1; }
echo "heap growth over 190 windows: $plugin_growth bytes, plain windows $plain_growth bytes"
extra=$(( (plugin_growth - plain_growth) / 190 ))
[ "$extra" -lt 32768 ] || { echo "each window leaves $extra bytes more than a plain one"; exit 1; }
echo "vst3 window ok"
