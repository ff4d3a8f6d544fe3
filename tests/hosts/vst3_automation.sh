#!/usr/bin/env bash
# The automation drawer end to end: the built VST3 in JUCE's plug-in hosting
# under a private Xvfb with a playing transport. With real X input REC is
# armed on the drawer and a knob is moved while the song plays; after the stop
# the drawer's list shows a curve in its first row and the saved state holds
# the control's lane; played again, the parameter follows the recorded move.
# Usage: vst3_automation.sh <brimlet_hosted_automation> <Brimlet.vst3> <work dir>
set -euo pipefail
host="$1"; bundle="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/home" "$work/show"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
start_window_test "$work"

# Reads the screen: "curve" counts the pixels of the list's curve colour
# (theme 0's accent) in the first row's curve area; "plate" says what the REC
# plate shows: "armed" (red), "idle" (grey metal) or "none" (not painted yet).
screen() {
    xwd -root -silent -out "$work/$2.xwd"
    python3 - "$1" "$work/$2.xwd" "$ex" "$ey" <<'PY'
import struct, sys
what, path = sys.argv[1], sys.argv[2]
ex, ey = int(sys.argv[3]), int(sys.argv[4])
data = open(path, 'rb').read()
h = struct.unpack('>25I', data[:100])
header, width, height, order, bpp, stride, ncolours = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
masks = h[14:17]
pixels = header + ncolours * 12
def channel(v, m):
    shift = (m & -m).bit_length() - 1
    return (v & m) >> shift
def rgb(x, y):
    o = pixels + y * stride + x * (bpp // 8)
    v = int.from_bytes(data[o:o + bpp // 8], 'little' if order == 0 else 'big')
    return tuple(channel(v, m) for m in masks)
if what == 'curve':
    count = 0
    for y in range(ey + 215, ey + 245):
        for x in range(ex + 830, ex + 960):
            r, g, b = rgb(x, y)
            count += r > 200 and 150 < g < 230 and b < 150
    print(count)
else:
    # The plate spans 819..992 x 48..84 of the window; the REC word and its
    # dot sit left of 875.
    red = grey = 0
    for y in range(ey + 52, ey + 81):
        for x in range(ex + 880, ex + 980):
            r, g, b = rgb(x, y)
            red += r > 100 and r > 2 * g and r > 2 * b
            grey += 35 < r < 100 and max(r, g, b) - min(r, g, b) < 16
    total = 29 * 100
    print('armed' if red > total // 2 else 'idle' if grey > total // 2 else 'none')
PY
}
curve_pixels() { screen curve "$1"; }

# Waits (at most 10 s) until the REC plate shows the state.
plate_shows() {
    for _ in $(seq 50); do
        [ "$(screen plate plate)" = "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

# A click on the REC plate that turns it to the state. On a loaded machine an
# X click now and then never reaches the window at all; such a click, and
# only such a one (the plate still shows the old state), is sent again.
click_rec() {
    local want="$1" tries
    for tries in 1 2 3; do
        xdotool mousemove $((ex + 800 + 110)) $((ey + 66)) click 1
        plate_shows "$want" && return 0
        echo "REC click $tries: the plate does not show $want within 10 s: sent again"
    done
    echo "the REC plate never showed $want"; cat "$work/host.log"; exit 1
}

# Waits (at most the seconds given, else 10) until the host has printed a
# line starting with the text.
host_said() {
    for _ in $(seq $((${2:-10} * 20))); do
        grep -q "^$1" "$work/host.log" && return 0
        kill -0 "$app" 2>/dev/null || break
        sleep 0.05
    done
    echo "the host never said: $1"; cat "$work/host.log"; exit 1
}

export TARVEN_THEME=0 TARVEN_LANG=en TARVEN_AUTO_DRAWER=1 HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
"$host" "$bundle" "$work/show" rev_mix >"$work/host.log" 2>&1 &
app=$!
pids+=($app)

wait_for_ready "$work/show/window-ready.txt" "$app" "$work/host.log" "the host"
read -r _ ex ey ew eh < <(tr -d '\r' <"$work/show/window-ready.txt")
echo "editor at $ex,$ey, $ew x $eh"
[ "$ew x $eh" = "1032 x 624" ] || { echo "the window with the drawer open is not 1032 x 624"; exit 1; }
# The plug-in's window painted: the REC plate shows, not armed.
plate_shows idle || { echo "the drawer's REC plate does not show"; cat "$work/host.log"; exit 1; }

before=$(curve_pixels before)
echo "curve pixels before: $before"
[ "$before" -lt 5 ] || { echo "the list shows a curve before anything was recorded"; exit 1; }

# REC, at the plate's middle (design 137, 82 in the drawer, at 80 %).
click_rec armed
cp "$work/plate.xwd" "$work/armed.xwd"   # kept for a look when the test fails
touch "$work/show/play"
host_said playing
# The Reverb page's mix knob, moved up and down while the song plays.
kx=$((ex + 320)); ky=$((ey + 240))
xdotool mousemove "$kx" "$ky" mousedown 1
for dy in $(seq 0 4 80) $(seq 80 -4 -40) $(seq -40 4 0); do
    xdotool mousemove "$kx" $((ky - dy))
    if [ "$dy" = 80 ]; then xwd -root -silent -out "$work/moving.xwd"; fi
    sleep 0.03
done
xdotool mouseup 1
sleep 0.6
touch "$work/show/stop"
host_said "lanes listed"
cat "$work/host.log"
grep -q "^lane " "$work/host.log" || { echo "the saved state holds no lane"; exit 1; }
grep -q "^lane rev_mix [1-9]" "$work/host.log" || { echo "the knob's lane was not recorded"; exit 1; }
sleep 0.5

after=$(curve_pixels after)
echo "curve pixels after: $after"
[ "$after" -ge 20 ] || { echo "the drawer's list shows no curve after recording"; exit 1; }

# Disarmed, played again from the start: the parameter follows the recording.
click_rec idle
xdotool mousemove $((ex + 400)) $((ey + 600))
touch "$work/show/replay"
host_said "playing back"
sleep 1.4
xwd -root -silent -out "$work/replaying.xwd"   # kept for a look when the test fails
host_said replayed 30
touch "$work/show/quit"
status=0
wait "$app" || status=$?
cat "$work/host.log"
[ "$status" -eq 0 ] || { echo "play-back does not follow the recorded move"; exit 1; }
echo "vst3 automation ok"
