#!/usr/bin/env bash
# jalv.gtk3 shows the plug-in's window under a private Xvfb and JACK server and
# dumps every message between the plug-in and the window. At the start the
# host hears every value as it is (and once more in answer to jalv's request);
# after that nothing is sent while nothing changes, a tone playing through.
# With the host's "enabled" port off (jalv shows it with -s), the bypass
# parameter hears of it once and the tone comes out without the effects' tail.
# The fade and the plug-in's own bypass are measured by the lilv host tests.
# Usage: jalv_ui_messages.sh <LV2 folder holding Brimlet.lv2> <plug-in URI> <work dir>
set -euo pipefail
lv2dir="$1"; uri="$2"; work="$3"
mkdir -p "$work/home"

source "$(dirname "$0")/../support/private_xvfb.sh"
source "$(dirname "$0")/../support/private_jackd.sh"
start_window_test "$work"

# A server of this run's own: another test may be running one.
start_private_jackd "$work/jackd.log" brimlet_ui
pids+=("$jackd_pid")

sox -q -n -r 48000 -c 2 "$work/tone.wav" synth 1.5 sine 440 vol 0.5

messages() { grep -c '^## Plugin => UI' "$1" || true; }

# Plays the tone into jalv client $1 and records 3 s of its output into $2.
play_tone() {
    local name="$1" out="$2"
    rm -f "$out"
    jack-record -p "$name:audio_out_%d" -n 2 -t 3 "$out" >"$out.record.log" 2>&1 &
    local rec=$!
    sleep 0.3
    JACK_PLAY_CONNECT_TO="$name:audio_in_%d" jack-play "$work/tone.wav" >"$out.play.log" 2>&1
    wait "$rec" || true
}

# Runs jalv.gtk3 with the given extra options; its dump goes to $1.log and
# what came out of it while the tone played to $1.wav. Sets `settled`
# (messages two seconds after the first) and `later` (after the tone). Not in
# a subshell: that would run the EXIT trap.
run_jalv() {
    local base="$1"; shift
    local name; name="brimlet_ui_$$_$(basename "$base")"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LV2_PATH="$lv2dir" \
        stdbuf -oL jalv.gtk3 -d --jack-name "$name" "$@" "$uri" >"$base.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    for _ in $(seq 100); do
        grep -q 'Plugin => UI' "$base.log" 2>/dev/null && break
        sleep 0.1
    done
    sleep 2
    settled=$(messages "$base.log")
    play_tone "$name" "$base.wav"
    later=$(messages "$base.log")
    # The window reaches JUCE's instance through instance access: jalv is still there.
    kill -0 "$pid" 2>/dev/null || { echo "jalv quit with the window open"; tail -20 "$base.log"; exit 1; }
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The server lets the client go before the next one comes.
    for _ in $(seq 50); do
        jack_lsp 2>/dev/null | grep -q "^$name:" || break
        sleep 0.1
    done
}

# The RMS of $1 from second $2 to its end.
rms_from() { sox "$1" -n trim "$2" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
# The first value of parameter $2 heard in dump $1.
value_of() { grep -A1 "patch:property <$uri:$2>" "$1" | sed -n 's/.*patch:value "\([^"]*\)".*/\1/p' | head -1; }

run_jalv "$work/enabled"
echo "enabled: $settled messages after start, $later after the tone"
[ "$settled" -ge 41 ] || { echo "the values were not all sent"; head -40 "$work/enabled.log"; exit 1; }
[ "$later" -eq "$settled" ] || { echo "messages while nothing changes"; tail -20 "$work/enabled.log"; exit 1; }
grep -q "^UI: *$uri:UI" "$work/enabled.log" || { echo "the plug-in's window was not shown"; head "$work/enabled.log"; exit 1; }
# The host hears real values, not zeros: the reverb time's default of 1.8 s, the echo's quarter note (3).
awk -v v="$(value_of "$work/enabled.log" rev_time)" 'BEGIN { exit !(v > 1.79 && v < 1.81) }' \
    || { echo "rev_time announced as '$(value_of "$work/enabled.log" rev_time)'"; exit 1; }
awk -v v="$(value_of "$work/enabled.log" dly_time)" 'BEGIN { exit !(v == 3) }' \
    || { echo "dly_time announced as '$(value_of "$work/enabled.log" dly_time)'"; exit 1; }

run_jalv "$work/disabled" -s -c enabled=0
echo "disabled: $settled messages after start, $later after the tone"
[ "$later" -eq "$settled" ] || { echo "messages while nothing changes"; tail -20 "$work/disabled.log"; exit 1; }
bypass_sets=$(grep -A1 "patch:property <$uri:bypass>" "$work/disabled.log" | grep -c 'patch:value "1' || true)
bypass_clears=$(grep -A1 "patch:property <$uri:bypass>" "$work/disabled.log" | grep -c 'patch:value "0' || true)
[ "$bypass_sets" -ge 1 ] && [ "$bypass_clears" -eq 0 ] \
    || { echo "bypass heard as set $bypass_sets, cleared $bypass_clears times"; exit 1; }

# The tone ends after 1.5 s of the 3 s recorded: what follows is the effects'
# tail, or silence when bypassed.
tail_on=$(rms_from "$work/enabled.wav" 2.2)
tail_off=$(rms_from "$work/disabled.wav" 2.2)
tone_off=$(rms_from "$work/disabled.wav" 0)
echo "tail after the tone: $tail_on enabled, $tail_off bypassed (bypassed overall $tone_off)"
awk -v on="$tail_on" -v off="$tail_off" -v all="$tone_off" \
    'BEGIN { exit !(on > 1e-3 && off < 1e-5 && all > 0.1) }' || { echo "the host's bypass did not bypass"; exit 1; }
echo "ok"
