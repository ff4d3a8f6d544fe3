#!/usr/bin/env bash
# Speaks a short demo with espeak-ng and renders it through a plug-in bundle
# (default: the installed VST3) with the offline renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

plugin="${1:-$HOME/.vst3/Brimlet.vst3}"
out=build/demo
mkdir -p "$out"

espeak-ng -v en-us -s 150 -w "$out/voice-raw.wav" \
    "Here is a short spoken demo. The voice stays dry and clear, while the reverb, the echo and the space open up in the gaps."
sox -q "$out/voice-raw.wav" -r 48000 -b 24 "$out/voice.wav" norm -3 pad 0.25 0

build/tools/render/brimlet_render --plugin "$plugin" --in "$out/voice.wav" --out "$out/brimlet-demo.wav" \
    --block 512 --tempo 120 --tail 4
echo "Demo input:  $(pwd)/$out/voice.wav"
echo "Demo output: $(pwd)/$out/brimlet-demo.wav"
