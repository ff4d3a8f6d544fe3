#!/usr/bin/env bash
# lilv sees the built bundle under its absolute URI with stereo main ports,
# and its Turtle description lists the 41 parameters.
# Usage: lv2info_check.sh <LV2 folder holding Brimlet.lv2> <plug-in URI>
set -euo pipefail
lv2dir="$1"; uri="$2"

info=$(LV2_PATH="$lv2dir" lv2info "$uri")
echo "$info" | grep -q "^$uri\$" || { echo "URI not listed: $uri"; exit 1; }
case "$uri" in http://*|https://*) ;; *) echo "URI is not absolute: $uri"; exit 1 ;; esac

for port in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    echo "$info" | grep -q "Symbol: *$port\$" || { echo "missing port $port"; exit 1; }
done
echo "$info" | grep -A6 "Symbol: *audio_out_1\$" | grep -q "port-groups#left" || { echo "audio_out_1 is not the left channel"; exit 1; }
echo "$info" | grep -A6 "Symbol: *audio_out_2\$" | grep -q "port-groups#right" || { echo "audio_out_2 is not the right channel"; exit 1; }

expected="voix_hz bypass duck duck_depth rev_on rev_mix rev_time rev_hf rev_pre rev_duck rev_size rev_lowcut rev_mod rev_clear rev_l1 rev_l2 rev_l3 rev_l4 rev_front rev_soft dly_on dly_mix dly_time dly_fb dly_tone dly_lowcut dly_duck dly_width dly_spread space_on space_level space_duck space_time space_size space_hp space_lp space_pre space_mod space_width mix sortie"
found=$(grep -B1 "a lv2:Parameter" "$lv2dir/Brimlet.lv2/dsp.ttl" | sed -n 's/^plug:\([a-z0-9_]*\)$/\1/p' | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$expected" ] || { echo "parameters differ:"; echo " expected: $expected"; echo " found:    $found"; exit 1; }
echo "ok: $uri, stereo ports, 41 parameters"
