#!/usr/bin/env bash
# Speaks a short demo with espeak-ng and renders it through a plug-in bundle
# (default: the installed VST3) with the offline renderer.
# BRIMLET_RENDER and BRIMLET_DEMO_DIR name another renderer and output folder.
set -euo pipefail
cd "$(dirname "$0")/.."

plugin="${1:-$HOME/.vst3/Brimlet.vst3}"
render="${BRIMLET_RENDER:-build/tools/render/brimlet_render}"
out="${BRIMLET_DEMO_DIR:-build/demo}"
mkdir -p "$out"

espeak-ng -v en-us -s 150 -w "$out/voice-raw.wav" \
    "Here is a short spoken demo. The voice stays dry and clear, while the reverb, the echo and the space open up in the gaps."
sox -q "$out/voice-raw.wav" -r 48000 -b 24 "$out/voice.wav" norm -3 pad 0.25 0

"$render" --plugin "$plugin" --in "$out/voice.wav" --out "$out/brimlet-demo.wav" \
    --block 512 --tempo 120 --tail 4
echo "Demo input:  $(realpath "$out/voice.wav")"
echo "Demo output: $(realpath "$out/brimlet-demo.wav")"
