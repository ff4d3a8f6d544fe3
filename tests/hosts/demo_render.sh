#!/usr/bin/env bash
# The README's main job: the spoken demo rendered through the built VST3 by
# the offline renderer carries the effects. In the two seconds after the
# voice ends the output must stand clearly above the input's silence there.
# Usage: demo_render.sh <repository> <brimlet_render> <Brimlet.vst3> <work dir>
set -euo pipefail
repo="$1"; render="$2"; plugin="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work/home" "$work/config"
# No per-user file of the machine's user is read or written. The renderer
# needs no display; without one JUCE tries :0, which may be another test's
# private X server about to go away, so it is pointed at none.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" DISPLAY=":none"

BRIMLET_RENDER="$render" BRIMLET_DEMO_DIR="$work" "$repo/scripts/render-demo.sh" "$plugin"

rms() { sox "$1" -n trim "$2" "$3" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
voice_end=$(soxi -D "$work/voice.wav")
input_end=$(rms "$work/voice.wav" "$(awk -v e="$voice_end" 'BEGIN { print e - 0.25 }')" 0.25)
tail=$(rms "$work/brimlet-demo.wav" "$voice_end" 2)
echo "input's last 0.25 s: RMS $input_end; output's 2 s after the voice: RMS $tail"

# At least -60 dBFS, and 40 dB above whatever the input has there.
awk -v t="$tail" -v s="$input_end" 'BEGIN { exit !(t > 0.001 && t > 100 * s) }' \
    || { echo "the effects are not heard after the voice"; exit 1; }
