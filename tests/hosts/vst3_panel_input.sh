#!/usr/bin/env bash
# The built VST3 in JUCE's plug-in hosting under a private Xvfb, used with
# real X input: a knob dragged on the Reverb page, then the Delay page chosen
# in the chain view and a note-value pill clicked. Each must change its
# hosted parameter inside exactly one change gesture that the host sees
# begin and end; choosing the page changes no parameter.
# Usage: vst3_panel_input.sh <brimlet_hosted_window> <Brimlet.vst3> <work dir>
set -euo pipefail
host="$1"; bundle="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/home"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
start_window_test "$work"

export TARVEN_THEME=0 TARVEN_LANG=en HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
start_hosted_window "$host" "$bundle" "$work/show" "$work/host.log"
[ "$ew x $eh" = "800 x 624" ] || { echo "the window is $ew x $eh, not 800 x 624"; exit 1; }
sleep 2.5 # the intro splash plays first

# A point of the panel (design units, 1000 x 780) on the screen at 100 %.
at() { echo $((ex + $1 * 8 / 10)) $((ey + $2 * 8 / 10)); }

waitFor() {
    for _ in $(seq 100); do grep -qxF "$1" "$work/host.log" && return 0; sleep 0.05; done
    echo "never saw: $1"; cat "$work/host.log"; exit 1
}
count() { grep -cxF "$1" "$work/host.log" || true; }

# The Decay knob of the Reverb page (its dial's centre at 556, 288): 40
# pixels upwards in small steps.
read -r kx ky <<<"$(at 556 288)"
xdotool mousemove "$kx" "$ky" mousedown 1
for step in 5 10 15 20 25 30 35 40; do xdotool mousemove "$kx" $((ky - step)); sleep 0.02; done
xdotool mouseup 1
waitFor "Reverb time gesture ends"

# The Delay card of the chain view, then the 1/16 triplet pill.
sleep 0.6 # past the double-click time
read -r cx cy <<<"$(at 146 314)"
xdotool mousemove "$cx" "$cy" click 1
sleep 0.3
read -r px py <<<"$(at 914 524)"
xdotool mousemove "$px" "$py" click 1
waitFor "Echo time = 1/16 triplet"
waitFor "Echo time gesture ends"
sleep 0.3

touch "$work/show/quit"
wait "$app" || { echo "the host failed"; cat "$work/host.log"; exit 1; }
cat "$work/host.log"

fail() { echo "$1"; exit 1; }
[ "$(count "Reverb time gesture begins")" = 1 ] || fail "the knob drag is not one gesture"
[ "$(count "Reverb time gesture ends")" = 1 ] || fail "the knob drag's gesture does not end once"
grep -q "^Reverb time = " "$work/host.log" || fail "the knob drag did not change the parameter"
grep -q "^Reverb time = 1.80 s$" "$work/host.log" && fail "the knob did not move away from its default"
[ "$(count "Echo time gesture begins")" = 1 ] || fail "the pill click is not one gesture"
[ "$(count "Echo time gesture ends")" = 1 ] || fail "the pill click's gesture does not end once"
others=$(grep -E " gesture (begins|ends)$" "$work/host.log" | grep -vE "^(Reverb time|Echo time) " || true)
[ -z "$others" ] || fail "gestures on other parameters: $others"
echo "vst3 panel input ok"
