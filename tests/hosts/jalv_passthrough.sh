#!/usr/bin/env bash
# jalv hosts the built LV2 under a private JACK server (dummy backend); a
# tone is played into it and its output recorded: the plug-in must pass sound.
# Usage: jalv_passthrough.sh <LV2 folder holding Brimlet.lv2> <plug-in URI> <work dir>
set -euo pipefail
lv2dir="$1"; uri="$2"; work="$3"
mkdir -p "$work"

# One fixed server name: JACK keeps a small registry of servers in shared
# memory, and CTest runs this test alone (resource lock), so one name serves.
export JACK_DEFAULT_SERVER="brimlet_jalv"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
# No display for the plug-in inside jalv: with DISPLAY unset JUCE would try
# ":0", which may be another test's private Xvfb, gone a moment later.
export DISPLAY=:headless
jackd_pid=""; jalv_pid=""
# Stops a process, forcibly when it does not end within two seconds.
stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    # jalv ends when its input closes; then the server, so it unregisters cleanly.
    pkill -P $$ sleep 2>/dev/null || true
    stop "$jalv_pid"
    stop "$jackd_pid"
}
trap cleanup EXIT

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait -w -t 10 >/dev/null

# jalv reads commands from stdin and stops at its end: keep it open.
sleep 120 | LV2_PATH="$lv2dir" jalv -n brimlet "$uri" >"$work/jalv.log" 2>&1 &
jalv_pid=$!

for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -q '^brimlet:audio_out_2$' && break
    sleep 0.1
done
jack_lsp | grep -q '^brimlet:audio_in_1$' || { echo "jalv did not start the plug-in"; cat "$work/jalv.log"; exit 1; }

sox -q -n -r 48000 -c 2 "$work/tone.wav" synth 1.5 sine 440 vol 0.5
rm -f "$work/out.wav"
jack-record -p 'brimlet:audio_out_%d' -n 2 -t 3 "$work/out.wav" >"$work/record.log" 2>&1 &
rec=$!
sleep 0.3
JACK_PLAY_CONNECT_TO='brimlet:audio_in_%d' jack-play "$work/tone.wav" >"$work/play.log" 2>&1
wait "$rec" || true

if grep -q "failed" "$work/record.log" "$work/play.log"; then
    echo "port connections failed"; cat "$work/record.log" "$work/play.log"; exit 1
fi

rms=$(sox "$work/out.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
echo "output RMS: $rms (tone RMS 0.354)"
awk -v r="$rms" 'BEGIN { exit !(r > 0.05 && r < 2.0) }' || { echo "no sound came through"; exit 1; }
