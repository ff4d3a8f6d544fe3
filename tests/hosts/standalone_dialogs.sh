#!/usr/bin/env bash
# The preset box's dialogs in the Standalone under a private Xvfb, with real X
# input: the save dialog opens from the box, takes a typed name and closes,
# writing the preset; the export chooser opens and closes on Escape; a second
# export writes the file and its message box opens and closes on Return.
# Screenshots (X window dumps) are left in the work folder.
# Usage: standalone_dialogs.sh <Standalone binary> <work dir>
set -euo pipefail
app_bin="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work/home/Desktop"
presets="$work/home/.config/Tarven/presets/Tarven Brimlet"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

source "$(dirname "$0")/../support/private_xvfb.sh"
start_private_xvfb "$work/xvfb.log"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TARVEN_LANG=en TARVEN_THEME=0 \
    "$app_bin" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

# The names of the top-level windows on the display, one a line.
windows() { xwininfo -root -tree | sed -n 's/^ *0x[0-9a-f]* "\([^"]*\)".*/\1/p'; }
count() { windows | grep -cxF "$1" || true; }
waitCount() { # name, wanted count, what it shows
    for _ in $(seq 100); do [ "$(count "$1")" -eq "$2" ] && return 0; sleep 0.05; done
    xwd -root -silent -out "$work/failed.xwd"
    echo "expected $2 window(s) named '$1' ($3); on the display:"; windows; cat "$work/app.log"; exit 1
}
waitFile() {
    for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.05; done
    echo "no file $1"; exit 1
}

waitCount "Brimlet" 1 "the Standalone"
main=$(xdotool search --name '^Brimlet$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$main")"
sleep 0.5 # the splash may still paint; the box does not need it gone

# The preset box, at 100 % (800 x 624): the editor sits at the bottom of the
# Standalone's window inside its 4 px border, below its title bar and the
# muted-input notice; the box's centre is at (446, 86) design units, 0.8 px each.
left=$(( (WIDTH - 800) / 2 )); top=$(( HEIGHT - 4 - 624 ))
box_x=$((X + left + 357)); box_y=$((Y + top + 69))

# Opens the box and picks an item with the keys given; the list opens on the
# current preset, and the arrows skip separators and wrap around.
pickAction() {
    xdotool mousemove "$box_x" "$box_y" click 1
    waitCount "menu" 1 "the preset list"
    sleep 0.3 # mapped is not yet taking keys
    xdotool key --delay 60 "$@" Return
    waitCount "menu" 0 "the preset list, closed"
}

pickAction Up Up Up # from the first preset: the third action from the end, Save
waitCount "Save my preset" 1 "the save dialog"
xwd -root -silent -out "$work/save-dialog.xwd"
xdotool type --delay 40 "  Vox  "
xdotool key Return
waitCount "Save my preset" 0 "the save dialog, closed"
waitFile "$presets/Vox.json"

pickAction Down Down # from Vox, the last user preset: Save, then Export
waitCount "Export the preset" 1 "the export chooser"
xwd -root -silent -out "$work/export-chooser.xwd"
xdotool key Escape
waitCount "Export the preset" 0 "the export chooser, cancelled"
[ -z "$(ls "$work/home/Desktop")" ] || { echo "a cancelled export wrote a file"; exit 1; }

pickAction Down Down
waitCount "Export the preset" 1 "the export chooser, again"
xdotool key Return # the proposed name
waitFile "$work/home/Desktop/Brimlet - Vox.json"
waitCount "Export the preset" 1 "the export's message box"
xwd -root -silent -out "$work/export-done.xwd"
xdotool key Return
waitCount "Export the preset" 0 "the message box, closed"

kill -0 "$app" || { echo "the app quit"; cat "$work/app.log"; exit 1; }
head -c 200 "$work/home/Desktop/Brimlet - Vox.json" | grep -q '"_plugin": "Brimlet"' || { echo "not an export"; exit 1; }
echo "dialogs ok; screenshots in $work"
