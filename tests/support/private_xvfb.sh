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
