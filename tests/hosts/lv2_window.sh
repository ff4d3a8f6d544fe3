#!/usr/bin/env bash
# jalv.gtk3 hosts the built LV2 with its window under a private Xvfb and a
# private JACK server (dummy backend): the plug-in's window is embedded at
# 800 x 624 (100 %) and a screenshot shows it; with real X input, the mouse
# moved over the header logo turns the title into the eye and a click on
# BYPASS shows the overlay, and the host hears the bypass the window set.
# Screenshots are left in the work folder.
# Usage: lv2_window.sh <LV2 folder holding Brimlet.lv2> <plug-in URI> <brimlet_window_shot> <work dir>
set -euo pipefail
lv2dir="$1"; uri="$2"; shot="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work/home"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
source "$here/../support/private_jackd.sh"
cleanup() {
    pkill -P $$ sleep 2>/dev/null || true
    end_pids
}
start_window_test "$work" cleanup

start_private_jackd "$work/jackd.log" brimlet_lv2_window
pids+=("$jackd_pid")

export TARVEN_THEME=0 TARVEN_LANG=en HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
# jalv reads commands from stdin and stops at its end: keep it open. It dumps
# the messages between the plug-in and the window.
sleep 120 | LV2_PATH="$lv2dir" stdbuf -oL jalv.gtk3 -d -n brimlet "$uri" >"$work/jalv.log" 2>&1 &
pids+=($!)

window=$(wait_for_window "Brimlet")
[ -n "$window" ] || { echo "no Brimlet window"; cat "$work/jalv.log"; exit 1; }
sleep 3 # the plug-in's window is embedded, then plays its intro splash (2.3 s)
xwininfo -id "$window" -tree >"$work/tree.txt"
cat "$work/tree.txt"
# The innermost window is the plug-in's own.
inner=$(awk '/^ *0x[0-9a-f]+ / { match ($0, /^ */); if (RLENGTH > depth) { depth = RLENGTH; id = $1
                                   for (i = 2; i <= NF; ++i) if ($i ~ /^[0-9]+x[0-9]+\+/) size = $i } }
             END { print id, size }' "$work/tree.txt")
echo "plug-in window: $inner"
[ "${inner#* }" = "800x624+0+0" ] || { echo "the plug-in's window is not 800 x 624"; exit 1; }

check_screenshot "$shot" "$work" lv2
read -r fx fy < <(awk '/^frame at/ { print $3, $4 }' "$work/lv2.txt")
expect_inside "${inner% *}" "$fx" "$fy"

# The logo zone starts at (22, 55) in panel units; the eye's intro plays for
# about four and a half seconds before it settles. A busy machine may let a
# move slip by: the mouse leaves and comes back, up to three times.
shown=""
for attempt in 1 2 3; do
    xdotool mousemove $((fx + 300)) $((fy + 300)) sleep 0.3 mousemove $((fx + 80)) $((fy + 66)) \
        sleep 0.2 mousemove $((fx + 90)) $((fy + 70))
    sleep 5
    if screenshot_shows "$shot" "$work" lv2-logo logo; then shown=1; break; fi
done
cat "$work/lv2-logo.txt"
[ -n "$shown" ] || { echo "the eye did not show under the mouse"; exit 1; }

xdotool mousemove $((fx + 800 * 8 / 10)) $((fy + 86 * 8 / 10)) click 1
sleep 1
xdotool mousemove $((fx + 400)) $((fy + 600))
sleep 0.3
check_screenshot "$shot" "$work" lv2-bypassed bypassed

# The window sets the parameter on the plug-in's side; the plug-in tells the
# host, which has only heard it off so far.
bypass_set() { grep -A1 "patch:property <$uri:bypass>" "$work/jalv.log" | grep -q 'patch:value "1'; }
for _ in $(seq 50); do
    bypass_set && break
    sleep 0.1
done
bypass_set || { echo "the host did not hear the window's bypass"; tail -20 "$work/jalv.log"; exit 1; }
echo "lv2 window ok"
