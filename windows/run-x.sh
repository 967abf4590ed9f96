# Sourced by the Windows checks: run_x COMMAND... runs COMMAND on a private X
# display (Xvfb) of its own, as each Wine run needs. Wine's desktop belongs to
# the display its server started on: a server still lingering from an
# earlier command (another display, or none, as for `wine reg`) would take the
# run's windows where nobody sees them, so each run waits for it to quit first.
run_x() {
    wineserver -w
    local status=0
    xvfb-run -a -s '-screen 0 1280x1024x24 -dpi 96' "$@" || status=$?
    wineserver -w
    return "$status"
}
