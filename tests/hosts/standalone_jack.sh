#!/usr/bin/env bash
# The Standalone, set to JACK, registers with a private JACK server (dummy
# backend) under its own name, "Brimlet", and offers its ports there.
# Usage: standalone_jack.sh <Standalone binary> <work dir>
set -euo pipefail
app="$1"; work="$2"
rm -rf "$work"
mkdir -p "$work/home/.config"

here="$(dirname "$0")"
source "$here/../support/private_jackd.sh"
source "$here/../support/private_xvfb.sh"

pids=()
app_pid=""
jackd_pid=""
cleanup() {
    # The client first, so that the server sees it go; the server last, so
    # that it unregisters cleanly.
    stop_within "$app_pid" 10
    for p in "${pids[@]}"; do stop_within "$p" 10; done
    stop_private_jackd
}
trap cleanup EXIT

# A server of this run's own: other tests or users may run theirs.
start_private_jackd "$work/jackd.log" brimlet_standalone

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
app_pid=$!

# At most 45 s for the Standalone to offer its ports; each look at the
# server's ports at most 5 s.
deadline=$((SECONDS + 45))
until timeout 5 jack_lsp >"$work/ports.txt" 2>"$work/lsp.log" && grep -q '^Brimlet:out_' "$work/ports.txt"; do
    kill -0 "$jackd_pid" 2>/dev/null || { echo "the JACK server quit"; cat "$work/jackd.log"; exit 1; }
    kill -0 "$app_pid" 2>/dev/null || { echo "the Standalone quit"; cat "$work/app.log"; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "the Standalone offered no ports within 45 s"; cat "$work/lsp.log" "$work/app.log"; break; }
    sleep 0.2
done
cat "$work/ports.txt"

clients=$(sed -n 's/^\([^:]*\):.*/\1/p' "$work/ports.txt" | grep -v '^system$' | sort -u)
[ "$clients" = "Brimlet" ] || { echo "expected one client named Brimlet, got: ${clients:-none}"; cat "$work/app.log"; exit 1; }
grep -q '^Brimlet:out_1$' "$work/ports.txt" || { echo "Brimlet offers no output port"; exit 1; }
echo "the Standalone is the JACK client Brimlet"
