#!/usr/bin/env bash
# jalv.gtk3 shows the plug-in's window under a private Xvfb and JACK server and
# dumps every message between the plug-in and the window. At the start the
# host hears every value as it is (and once more in answer to jalv's request);
# after that nothing is sent while nothing changes. (jalv 1.6.6 offers no way
# to the "enabled" port; the lilv host tests drive that one.)
# Usage: jalv_ui_messages.sh <LV2 folder holding Brimlet.lv2> <plug-in URI> <work dir>
set -euo pipefail
lv2dir="$1"; uri="$2"; work="$3"
mkdir -p "$work/home"

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

source "$(dirname "$0")/../support/private_xvfb.sh"
start_private_xvfb "$work/xvfb.log"

# A server of this run's own: another test may be running one.
export JACK_DEFAULT_SERVER="brimlet_ui_$$"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait -w -t 10 >/dev/null

messages() { grep -c '^## Plugin => UI' "$1" || true; }

# Runs jalv.gtk3 for a while with the given extra options; its dump goes to
# $1. Sets `settled` (messages two seconds after the first) and `later` (three
# seconds after that). Not in a subshell: that would run the EXIT trap.
run_jalv() {
    local log="$1"; shift
    local name; name="brimlet_ui_$$_$(basename "$log" .log)"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LV2_PATH="$lv2dir" \
        stdbuf -oL jalv.gtk3 -d -n "$name" "$@" "$uri" >"$log" 2>&1 &
    local pid=$!
    pids+=($pid)
    for _ in $(seq 100); do
        grep -q 'Plugin => UI' "$log" 2>/dev/null && break
        sleep 0.1
    done
    sleep 2
    settled=$(messages "$log")
    sleep 3
    later=$(messages "$log")
    # The window reaches JUCE's instance through instance access: jalv is still there.
    kill -0 "$pid" 2>/dev/null || { echo "jalv quit with the window open"; tail -20 "$log"; exit 1; }
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The server lets the client go before the next one comes.
    for _ in $(seq 50); do
        jack_lsp 2>/dev/null | grep -q "^$name:" || break
        sleep 0.1
    done
}

run_jalv "$work/plain.log"
echo "enabled: $settled messages after start, $later three seconds later"
[ "$settled" -ge 41 ] || { echo "the values were not all sent"; head -40 "$work/plain.log"; exit 1; }
[ "$later" -eq "$settled" ] || { echo "messages while nothing changes"; tail -20 "$work/plain.log"; exit 1; }
# The host hears real values, not zeros: the reverb time's default of 1.8 s, the echo's quarter note (3).
value_of() { grep -A1 "patch:property <$uri:$1>" "$work/plain.log" | sed -n 's/.*patch:value "\([^"]*\)".*/\1/p' | head -1; }
awk -v v="$(value_of rev_time)" 'BEGIN { exit !(v > 1.79 && v < 1.81) }' || { echo "rev_time announced as '$(value_of rev_time)'"; exit 1; }
awk -v v="$(value_of dly_time)" 'BEGIN { exit !(v == 3) }' || { echo "dly_time announced as '$(value_of dly_time)'"; exit 1; }
grep -q "^UI: *$uri:UI" "$work/plain.log" || { echo "the plug-in's window was not shown"; head "$work/plain.log"; exit 1; }

echo "ok"
