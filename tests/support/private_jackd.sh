# Sourced by the test scripts that need a JACK server of their own (dummy
# backend). start_private_jackd starts one, waits (bounded) until it answers,
# exports JACK_DEFAULT_SERVER and sets jackd_pid; stop_private_jackd ends it.
#
# JACK keeps one machine-wide table of eight server slots. A server killed
# before it unregisters leaves its slot taken for good, and only a later
# server of the same name takes it back; a fresh name on every run would use
# the table up. So a test's servers take their names from a small set, each
# name held by a lock for as long as its run lives (the lock goes with the
# process, however it ends): a run takes the first free name, and a slot a
# killed run left behind is taken back by the next run of that name.
# A server that quits at once (its name's old slot still reads as held, as
# while a killed server is not yet reaped) makes the run try the next name.
# Usage: start_private_jackd <log file> <name stem>
start_private_jackd() {
    local log="$1" stem="$2" n deadline
    export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
    : >"$log"
    for n in 0 1 2 3; do
        exec {jackd_lock}>>"${TMPDIR:-/tmp}/${stem}_$n.lock"
        if ! flock -n "$jackd_lock"; then
            exec {jackd_lock}>&-
            continue
        fi
        export JACK_DEFAULT_SERVER="${stem}_$n"
        echo "== jackd -n $JACK_DEFAULT_SERVER" >>"$log"
        jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >>"$log" 2>&1 &
        jackd_pid=$!
        deadline=$((SECONDS + 20))
        until timeout 5 jack_lsp >/dev/null 2>&1; do
            kill -0 "$jackd_pid" 2>/dev/null || break
            [ "$SECONDS" -lt "$deadline" ] || { echo "jackd $JACK_DEFAULT_SERVER did not answer within 20 s:"; cat "$log"; exit 1; }
            sleep 0.2
        done
        kill -0 "$jackd_pid" 2>/dev/null && return 0
        wait "$jackd_pid" 2>/dev/null || true
        jackd_pid=""
        exec {jackd_lock}>&-
    done
    echo "no JACK server could be started under the names ${stem}_0..3:"; cat "$log"; exit 1
}

# Ends a process: asked first, killed when it has not gone within the
# seconds given.
stop_within() {
    local pid="$1" seconds="$2" _
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq $((seconds * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        echo "process $pid did not end within $seconds s: killed"
        kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}

# The server gets time to unregister: killed, it would keep its slot.
stop_private_jackd() {
    stop_within "$jackd_pid" 15
    jackd_pid=""
}
