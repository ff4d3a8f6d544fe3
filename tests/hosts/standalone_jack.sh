#!/usr/bin/env bash
# The Standalone, set to JACK, registers with a private JACK server (dummy
# backend) under its own name, "Brimlet", and offers its ports there.
# Usage: standalone_jack.sh <Standalone binary> <work dir>
set -euo pipefail
app="$1"; work="$2"
rm -rf "$work"
mkdir -p "$work/home/.config"

# A server of this run's own: other tests or users may run theirs.
export JACK_DEFAULT_SERVER="brimlet_standalone_$$"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1

pids=()
jackd_pid=""
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    # The server last, so that it unregisters cleanly.
    if [ -n "$jackd_pid" ]; then
        kill "$jackd_pid" 2>/dev/null || true
        for _ in $(seq 20); do kill -0 "$jackd_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$jackd_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
}
trap cleanup EXIT

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait -w -t 10 >/dev/null

source "$(dirname "$0")/../support/private_xvfb.sh"
start_private_xvfb "$work/xvfb.log"

# The audio settings a user picks in the Standalone's options: JACK, the
# server's own ports for input and output.
cat >"$work/home/.config/Brimlet.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
XML

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$app" >"$work/app.log" 2>&1 &
pids+=($!)

for _ in $(seq 150); do
    jack_lsp 2>/dev/null | grep -q '^Brimlet:' && break
    sleep 0.1
done
jack_lsp >"$work/ports.txt" 2>&1 || true
cat "$work/ports.txt"

clients=$(sed -n 's/^\([^:]*\):.*/\1/p' "$work/ports.txt" | grep -v '^system$' | sort -u)
[ "$clients" = "Brimlet" ] || { echo "expected one client named Brimlet, got: ${clients:-none}"; cat "$work/app.log"; exit 1; }
grep -q '^Brimlet:out_1$' "$work/ports.txt" || { echo "Brimlet offers no output port"; exit 1; }
echo "the Standalone is the JACK client Brimlet"
