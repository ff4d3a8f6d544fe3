#!/usr/bin/env bash
# The built VST3 in JUCE's plug-in hosting under a private Xvfb. With real X input: the drawer's
# "Advanced view" opens the timeline editor, "+ Control" adds a control
# from its menu, the pencil draws three points high up, a point is
# dragged and the drag undone. The saved state must then hold what the
# gestures drew, and the control's value during playback must follow it.
# Usage: timeline_edit.sh <brimlet_hosted_window> <Brimlet.vst3> <brimlet_lane_check> <work dir>
set -euo pipefail
host="$1"; bundle="$2"; check="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work/home"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
start_window_test "$work"

export TARVEN_THEME=0 TARVEN_LANG=en TARVEN_AUTO_DRAWER=1 HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
"$host" "$bundle" "$work/show" play 0 >"$work/host.log" 2>&1 &
app=$!
pids+=($app)

wait_for_ready "$work/show/window-ready.txt" "$app" "$work/host.log" "the host"
read -r _ ex ey ew eh < <(tr -d '\r' <"$work/show/window-ready.txt")
echo "editor at $ex,$ey, $ew x $eh"
sleep 3 # the intro splash (2.3 s) plays first and takes the clicks meanwhile

# Design units of the panel (1000 x 780) to the screen at 100 % (0.8).
sx() { echo $((ex + $1 * 8 / 10)); }
sy() { echo $((ey + $1 * 8 / 10)); }
# A click where the pointer has rested a moment, as a hand would do it.
click_at() { xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click 1; sleep 0.3; }
shot() { xwd -root -silent -out "$work/$1.xwd"; convert "$work/$1.xwd" "$work/$1.png" 2>/dev/null || true; }

# The drawer's "Advanced view" (24, 694, 140, 32 in the drawer right of the panel).
click_at "$(sx 1094)" "$(sy 710)"
xdotool mousemove "$(sx 1145)" "$(sy 30)" # the drawer's title: no tooltip stays up
sleep 0.5
shot editor
# "+ Control" (646, 16, 108, 40), then the second item of its menu (the first
# continuous control), its items about 18 pixels high from just below the press.
click_at "$(sx 700)" "$(sy 36)"
shot menu
click_at "$(($(sx 700) + 30))" "$(($(sy 36) + 31))"
shot added
# The pencil (174, 16, 40, 40); one row 572 units high: values 0..1 from y 720 to 178,
# 48 units a beat from x 196. A stroke at value 0.8 from beat 0.6 to 3.4 writes beats 1, 2 and 3.
click_at "$(sx 194)" "$(sy 36)"
y08=$((178 + 542 - 542 * 8 / 10))
xdotool mousemove "$(sx 225)" "$(sy $y08)"; sleep 0.15; xdotool mousedown 1
for x in 240 260 280 300 320 340 359; do xdotool mousemove "$(sx $x)" "$(sy $y08)"; sleep 0.2; done
xdotool mouseup 1
sleep 0.3
shot drawn
# The arrow (126, 16, 40, 40); drag the point at beat 2 down by 100 units, then undo (894, 16, 40, 40).
click_at "$(sx 146)" "$(sy 36)"
xdotool mousemove "$(sx 292)" "$(sy $y08)"; sleep 0.15; xdotool mousedown 1
for dy in 10 30 60 100; do xdotool mousemove "$(sx 292)" "$(sy $((y08 + dy)))"; sleep 0.2; done
xdotool mouseup 1
sleep 0.3
shot moved
click_at "$(sx 914)" "$(sy 36)"
shot undone

# The transport then loops the first 16 beats about twice, the window still
# open; then the saved state.
touch "$work/show/listen"
sleep 17
touch "$work/show/quit"
wait "$app" || { echo "the host failed"; cat "$work/host.log"; exit 1; }
(cd "$work" && "$check" show/state.bin host.log) >"$work/check.txt"
cat "$work/check.txt"

# Three pencil points at 0.8 (within one screen pixel, 1.25 units), then the two added ones.
awk '
    /^point / { n++; pos[n] = $2; val[n] = $3 }
    END {
        if (n != 5) { print "expected 5 points, found " n; exit 1 }
        for (i = 1; i <= 3; i++)
            if (pos[i] != i || val[i] < 0.795 || val[i] > 0.805) { print "point " i " is at " pos[i] ", " val[i]; exit 1 }
        if (pos[4] != 4 || pos[5] != 12 || val[4] != val[5]) { print "the added points moved: " pos[4] ", " pos[5]; exit 1 }
    }' "$work/check.txt"
read -r _ checked _ off _ < <(grep '^checked' "$work/check.txt")
[ "$checked" -ge 10 ] || { echo "playback changed the control only $checked times"; exit 1; }
[ "$off" -eq 0 ] || { echo "playback left the curve $off times"; exit 1; }
echo "timeline edit ok"
