#!/usr/bin/env bash
# Debian's Ardour 7 hosts the built plug-in headless (ardour7-lua, Dummy
# backend): a session with Brimlet as VST3 on one track and as LV2 on the
# other holds the plug-in's defaults after insertion, the values set from the
# script after saving and reopening, and the values of a preset the plug-in
# applied (for the VST3 as Ardour's controls show them, for the LV2 in the
# plug-in state Ardour saves; ardour_session.lua says why); the session
# exported with each track alone carries the effects' tail after the
# recorded burst of noise ends.
# Usage: ardour_session.sh <folder holding Brimlet.vst3 and Brimlet.lv2>
#                          <brimlet_facts> <plug-in URI> <work dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bundles="$1"; facts_tool="$2"; uri="$3"; work="$4"

for tool in ardour7-lua ardour7-export; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (Debian's ardour package; scripts/install-deps.sh installs it)"; exit 77; }
done
scanner=""
for candidate in /usr/lib/ardour7/ardour-vst3-scanner "$(command -v ardour-vst3-scanner || true)"; do
    [ -n "$candidate" ] && [ -x "$candidate" ] && { scanner="$candidate"; break; }
done
[ -n "$scanner" ] || { echo "SKIP: Ardour's VST3 scanner is not installed"; exit 77; }

rm -rf "$work"
mkdir -p "$work/home/.lv2" "$work/home/.vst3" "$work/facts"
# Ardour sees the built bundles only, and nothing of the machine's user is
# read or written: a home, configuration, cache and data folders of its own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       XDG_DATA_HOME="$work/home/.local/share" LV2_PATH="$work/home/.lv2"
unset VST3_PATH LADSPA_PATH LXVST_PATH VST_PATH
# No display for the plug-ins: JUCE would try ":0", which may be another
# test's private X server.
export DISPLAY=:headless
ln -s "$bundles/VST3/Brimlet.vst3" "$HOME/.vst3/Brimlet.vst3"
ln -s "$bundles/LV2/Brimlet.lv2" "$HOME/.lv2/Brimlet.lv2"

# Ardour lists a VST3 only once its scanner has indexed it into the cache.
LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    "$scanner" -q "$HOME/.vst3/Brimlet.vst3" >"$work/scan.log" 2>&1 || { echo "the VST3 scan failed"; cat "$work/scan.log"; exit 1; }
uid=$(grep -rho 'VST3Info uid="[0-9A-F]*"' "$XDG_CACHE_HOME/ardour7/vst" | head -1 | sed 's/.*uid="\([0-9A-F]*\)"/\1/')
[ ${#uid} -eq 32 ] || { echo "the VST3 scan gave no class ID"; cat "$work/scan.log"; exit 1; }

# What the plug-in itself says: its defaults, and one of its factory presets
# as it applies it, handed to Ardour as a preset file per format.
preset="Drill Lead"
"$facts_tool" params >"$work/facts/params.tsv"
"$facts_tool" preset "$preset" "$work/facts/preset.vstpreset" "$uid" "$HOME/.lv2/Brimlet_DrillLead.lv2" "$uri" \
    >"$work/facts/preset.tsv"
base64 -w0 "$work/facts/preset.vstpreset" >"$work/facts/preset.vstpreset.b64"
printf '%s\n' "$preset" >"$work/facts/preset-name"
printf '%s\n' "$uid" >"$work/facts/vst3-uid"
printf '%s\n' "$uri" >"$work/facts/lv2-uri"
[ "$(wc -l <"$work/facts/params.tsv")" -eq 41 ] || { echo "the plug-in lists $(wc -l <"$work/facts/params.tsv") parameters, not 41"; exit 1; }

status=0
for step in create reopen restore; do
    echo "== $step"
    # A step that hangs is a failure of its own, not the test's time-out.
    if timeout 60 ardour7-lua "$here/ardour_session.lua" "$step" "$work/session" "$work/facts" "$facts_tool" \
        >"$work/$step.log" 2>&1; then
        grep -E '^(ok|note|FAIL|burst)' "$work/$step.log" || true
    else
        rc=$?
        grep -E '^(ok|note|FAIL|burst)' "$work/$step.log" || true
        [ $rc -eq 124 ] && echo "FAIL: the $step step did not end within 60 s"
        grep -q '^FAIL' "$work/$step.log" || [ $rc -eq 124 ] || { echo "FAIL: the $step step ended with status $rc"; tail -20 "$work/$step.log"; }
        status=1
        # Later steps need what this one saved.
        [ -f "$work/session/brimlet.ardour" ] || exit 1
    fi
done

rms() { sox "$1" -n trim "$2" "$3" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
burst=$(find "$work/session/interchange" -name '*VST3*%L.wav' | head -1)
[ -n "$burst" ] || { echo "FAIL: nothing was recorded"; exit 1; }
burst_end=$(soxi -D "$burst")
for track in vst3 lv2; do
    out="$work/$track-alone.wav"
    # ardour7-export 7.3 dies now and then (one run in three or four) as it
    # finishes, with or without any plug-in in the session: a run that dies
    # by a signal is tried again, and said so.
    exported=0
    for attempt in 1 2 3 4 5 6 7 8; do
        rc=0
        # (The shell's own word on the dying process is kept out of the log.)
        { timeout 60 ardour7-export -b float -o "$out" "$work/session" "$track-alone" >"$work/export-$track.log" 2>&1; } 2>/dev/null || rc=$?
        if [ $rc -eq 0 ]; then exported=1; break; fi
        [ $rc -gt 128 ] || break
        echo "note: ardour7-export died by signal $((rc - 128)) (try $attempt)"
    done
    [ $exported -eq 1 ] || { echo "FAIL: the export of the $track track failed"; tail -5 "$work/export-$track.log"; status=1; continue; }
    during=$(rms "$out" 0.2 "$(awk -v e="$burst_end" 'BEGIN { print e - 0.4 }')")
    early=$(rms "$out" "$burst_end" 0.5)
    late=$(rms "$out" "$(awk -v e="$burst_end" 'BEGIN { print e + 2 }')" 1)
    echo "$track alone: RMS $during during the burst, $early in the half second after it, $late 2 s later"
    # Sound while the burst plays; after it, where the track plays nothing,
    # the effects' tail: at least -60 dBFS in the first half second, dying
    # away (an input still heard would not; the dry sound alone is silent).
    awk -v d="$during" 'BEGIN { exit !(d > 0.01) }' || { echo "FAIL: $track: no sound during the burst"; status=1; }
    awk -v e="$early" -v l="$late" 'BEGIN { exit !(e > 0.001 && l < e / 4) }' \
        || { echo "FAIL: $track: no effects' tail after the burst"; status=1; }
done
exit $status
