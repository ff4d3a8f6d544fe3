# Sourced by the test scripts that need a display. start_private_xvfb starts
# an Xvfb of its own, which picks a free display number and tells it through
# -displayfd, exports DISPLAY and adds the server to the caller's pids array,
# whose EXIT trap ends it.
# Usage: start_private_xvfb <log file>
start_private_xvfb() {
    local log="$1" display
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$log" 2>&1 &
    pids+=($!)
    read -r -t 10 display <&3 || { echo "Xvfb did not start"; cat "$log"; exit 1; }
    export DISPLAY=":$display"
}

# Ends every process in the caller's pids array and waits for them: the EXIT
# trap of the real-window tests.
end_pids() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
}

# The start of a real-window test: an empty pids array, ended on exit by
# end_pids or by the caller's own cleanup function, and a private Xvfb
# logging into <work dir>/xvfb.log.
# Usage: start_window_test <work dir> [cleanup function]
start_window_test() {
    pids=()
    trap "${2:-end_pids}" EXIT
    start_private_xvfb "$1/xvfb.log"
}

# Starts a program in the background with a private home (HOME, and
# XDG_CONFIG_HOME in it), so its own settings stay away from the user's;
# its output goes to the log, its pid is $! and the last of pids.
# Usage: start_at_home <home dir> <log> <command...>
start_at_home() {
    local home="$1" log="$2"; shift 2
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@" >"$log" 2>&1 &
    pids+=($!)
}
