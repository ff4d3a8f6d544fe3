#!/usr/bin/env bash
# The preset box's dialogs in the Standalone under a private Xvfb, with real X
# input: the save dialog opens from the box, takes a typed name and closes,
# writing the preset; the export chooser opens and closes on Escape; a second
# export writes the file and its message box opens and closes on Return.
# Screenshots (X window dumps) are left in the work folder.
# Usage: standalone_dialogs.sh <Standalone binary> <brimlet_window_shot> <work dir>
set -euo pipefail
app="$1"; shot="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/home/Desktop"
presets="$work/home/.config/Tarven/presets/Tarven Brimlet"

here="$(dirname "$0")"
source "$here/../support/private_xvfb.sh"
source "$here/../support/window_check.sh"
start_window_test "$work"

export TARVEN_THEME=0 TARVEN_LANG=en
start_at_home "$work/home" "$work/app.log" "$app"

# The names of the top-level windows on the display, one a line.
windows() { xwininfo -root -tree | sed -n 's/^ *0x[0-9a-f]* "\([^"]*\)".*/\1/p'; }
count() { windows | grep -cxF "$1" || true; }
# Waits up to 5 s for n windows of that name; false when they never came.
waitCount() {
    for _ in $(seq 100); do [ "$(count "$1")" -eq "$2" ] && return 0; sleep 0.05; done
    return 1
}
expectCount() { # name, count, what it shows
    waitCount "$1" "$2" && return 0
    xwd -root -silent -out "$work/failed.xwd"
    echo "expected $2 window(s) named '$1' ($3); on the display:"; windows; exit 1
}
waitFile() {
    for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.05; done
    echo "no file $1"; exit 1
}

window=$(wait_for_window "Brimlet")
[ -n "$window" ] || { echo "no Brimlet window"; cat "$work/app.log"; exit 1; }
sleep 1 # the first paint
check_screenshot "$shot" "$work" standalone >/dev/null
read -r fx fy < <(awk '/^frame at/ { print $3, $4 }' "$work/standalone.txt")

# The preset box lies at (321, 69, 250, 34) in panel units, 0.8 of that on the screen.
box_x=$((fx + 446 * 8 / 10)); box_y=$((fy + 86 * 8 / 10))

# Opens the box and clicks the n-th action from the end of the list (1
# import, 2 export, 3 save), the list's last rows, until the window named
# comes. The list follows the mouse on a timer: on a busy machine a quick
# click can still pick the row that was lit, the current preset, which
# changes nothing here; then it is tried again.
pickAction() {
    local menu x y w h
    for _ in 1 2 3; do
        xdotool mousemove "$box_x" "$box_y" click 1
        waitCount "menu" 1 || continue
        menu=$(wait_for_window "menu")
        read -r x y w h < <(window_box "$menu")
        # Rows of about 19.6 px, the last one ending 1 px above the bottom edge.
        xdotool mousemove $((x + w / 2)) $((y + h - 13 - ($1 - 1) * 196 / 10))
        sleep 0.3
        xdotool mousemove $((x + w / 2)) $((y + h - 11 - ($1 - 1) * 196 / 10))
        sleep 0.3
        xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
        expectCount "menu" 0 "the preset list, closed"
        waitCount "$2" 1 && return 0
    done
    expectCount "$2" 1 "$3"
}

pickAction 3 "Save my preset" "the save dialog"
sleep 0.3
xwd -root -silent -out "$work/save-dialog.xwd"
xdotool type --delay 40 "  Vox  "
xdotool key Return
expectCount "Save my preset" 0 "the save dialog, closed"
waitFile "$presets/Vox.json"

pickAction 2 "Export the preset" "the export chooser"
sleep 0.3
xwd -root -silent -out "$work/export-chooser.xwd"
xdotool key Escape
expectCount "Export the preset" 0 "the export chooser, cancelled"
[ -z "$(ls "$work/home/Desktop")" ] || { echo "a cancelled export wrote a file"; exit 1; }

pickAction 2 "Export the preset" "the export chooser, again"
sleep 0.3
xdotool key Return # the proposed name
waitFile "$work/home/Desktop/Brimlet - Vox.json"
expectCount "Export the preset" 1 "the export's message box"
sleep 0.3
xwd -root -silent -out "$work/export-done.xwd"
xdotool key Return
expectCount "Export the preset" 0 "the message box, closed"

kill -0 "${pids[1]}" || { echo "the app quit"; cat "$work/app.log"; exit 1; }
head -c 200 "$work/home/Desktop/Brimlet - Vox.json" | grep -q '"_plugin": "Brimlet"' || { echo "not an export"; exit 1; }
echo "dialogs ok; screenshots in $work"
