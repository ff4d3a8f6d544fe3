#!/usr/bin/env bash
# Command (1): installs the dependencies, builds, installs the LV2 and VST3
# bundles and the Standalone in the user's folders and renders a short spoken
# demo through the installed plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

artefacts=build/plugin/Brimlet_artefacts/Release
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/Brimlet.lv2" "$HOME/.vst3/Brimlet.vst3"
cp -r "$artefacts/LV2/Brimlet.lv2" "$HOME/.lv2/"
cp -r "$artefacts/VST3/Brimlet.vst3" "$HOME/.vst3/"
# The Standalone goes where Debian's login profile puts a user's own programs on the PATH.
install -D -m 755 "$artefacts/Standalone/Brimlet" "$HOME/.local/bin/Brimlet"
echo "Installed $HOME/.lv2/Brimlet.lv2 and $HOME/.vst3/Brimlet.vst3"
echo "Installed the Standalone as $HOME/.local/bin/Brimlet"

scripts/render-demo.sh "$HOME/.vst3/Brimlet.vst3"
