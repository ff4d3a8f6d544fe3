#!/usr/bin/env bash
# The frame in a real window under a private Xvfb, with the key-source strip
# and the voice scan shown, used with real X input (xdotool): the other
# instance is picked in the source box and keys this one, DUCK and the help
# message, a pitch typed as a note name, a scan of the window's 196 Hz input,
# and a second scan left running when the window closes, which must end the
# capture. The window program writes its own picture and a screenshot of the
# screen is taken; both are left in the work folder.
# Usage: frame_window.sh <brimlet_frame_window> <work dir>
set -euo pipefail
app_bin="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work/home"

source "$(dirname "$0")/../support/private_xvfb.sh"
source "$(dirname "$0")/../support/window_check.sh"
start_window_test "$work"

TARVEN_LANG=en TARVEN_THEME=0 start_at_home "$work/home" "$work/app.log" "$app_bin" "$work"
app=$!

wait_for_ready "$work/widgets" "$app" "$work/app.log" "the window program"
xwininfo -root -tree | grep -q '"Brimlet frame"' || { echo "no Brimlet frame window on the display"; exit 1; }
xwd -root -silent -out "$work/screen.xwd"
echo "screenshot: $work/screen.xwd, the window's own picture: $work/frame.png"
cat "$work/widgets"

centre() { awk -v n="$1" '$1 == n { printf "%d %d", $2 + $4 / 2, $3 + $5 / 2 }' "$work/widgets"; }
clickOn() { read -r x y <<<"$(centre "$1")"; xdotool mousemove "$x" "$y" click 1; }

# Waits up to 30 s (a loaded machine is slow) until the program's state holds
# the line (it writes it every 60 ms), or until a count in it reaches a value.
waitFor() {
    for _ in $(seq 600); do grep -qxF "$1" "$work/state" 2>/dev/null && return 0; sleep 0.05; done
    echo "never saw: $1"; cat "$work/state"; exit 1
}
waitAtLeast() {
    for _ in $(seq 600); do
        [ "$(awk -F= -v k="$1" '$1 == k { print $2 }' "$work/state" 2>/dev/null || echo 0)" -ge "$2" ] 2>/dev/null && return 0
        sleep 0.05
    done
    echo "never saw $1 reach $2"; cat "$work/state"; exit 1
}

waitFor "sources=Kick · Brimlet"
waitFor "key_status=0"

# The source box's menu: the no-source entry, then the other instance.
clickOn sources
for _ in $(seq 600); do xwininfo -root -tree | grep -q '"menu"' && break; sleep 0.05; done
read -r mx my mw mh <<<"$(xwininfo -root -tree | awk '/"menu"/ { split ($0, a, " "); for (i in a) if (a[i] ~ /^[0-9]+x[0-9]+\+/) { split (a[i], g, /[x+]/); print g[3], g[4], g[1], g[2]; exit } }')"
[ -n "${mh:-}" ] || { echo "the source box opened no menu"; exit 1; }
sleep 0.4 # a menu takes no click in its first moments
xdotool mousemove $((mx + mw / 2)) $((my + mh * 3 / 4)) click 1
waitFor "key_source=Kick · Brimlet"
waitFor "key_status=2"

clickOn duck
waitFor "duck=On"

clickOn voice
waitFor "modal=1" # the label's editor is open
xdotool type --delay 50 "Do#3"
xdotool key Return
waitFor "voix_hz=138.6"
waitFor "modal=0"

clickOn help
waitFor "modal=1"
xwininfo -root -tree | grep -q '"TARVEN LINK"' || { echo "no help message on the display"; exit 1; }
xdotool key Return
waitFor "modal=0"

clickOn scan
waitFor "scanning=1"
waitFor "capturing=1"
waitAtLeast voiced 40
clickOn scan
waitFor "scanning=0"
waitFor "capturing=0"
waitFor "voix_hz=196.0"
grep -q '"trames_voisees"' "$work/home/.config/Tarven/voice_profile.json" || { echo "no voice profile written"; exit 1; }

clickOn scan
waitFor "capturing=1"
quit_window_program "$app" "$work" "$work/app.log" 5
cat "$work/state"
grep -qxF "window=0" "$work/state" && grep -qxF "capturing=0" "$work/state" \
    || { echo "the capture outlived the window"; exit 1; }
echo "window ok"
