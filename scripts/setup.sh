#!/usr/bin/env bash
# Command (1): installs the dependencies, builds, installs the LV2 and VST3
# bundles in the user's folders and renders a short spoken demo through the
# installed plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

artefacts=build/plugin/Brimlet_artefacts/Release
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/Brimlet.lv2" "$HOME/.vst3/Brimlet.vst3"
cp -r "$artefacts/LV2/Brimlet.lv2" "$HOME/.lv2/"
cp -r "$artefacts/VST3/Brimlet.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.lv2/Brimlet.lv2 and $HOME/.vst3/Brimlet.vst3"

scripts/render-demo.sh "$HOME/.vst3/Brimlet.vst3"
