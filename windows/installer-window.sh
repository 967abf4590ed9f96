#!/usr/bin/env bash
# On the X display it is given: starts COMMAND, waits for a window named
# TITLE, photographs the screen into SHOT, prints the command line of the
# process that owns the window (for a Wine program, the Windows path of its
# .exe), then presses KEYS in it and waits for the window to go. Fails after
# a timeout instead of hanging.
#
#   windows/installer-window.sh TITLE SHOT KEYS -- COMMAND...
#
# KEYS is a list of xdotool key names, pressed one after the other.
set -euo pipefail
title=$1
shot=$2
keys=$3
shift 4

"$@" &

window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | tail -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window \"$title\" appeared" >&2; exit 1; }
echo "window \"$title\" appeared (window $window)"
sleep 2 # drawn completely before the photograph
import -window root "$shot"
echo "screenshot: $shot"

pid=$(xdotool getwindowpid "$window")
echo "owner: $(tr '\0' ' ' <"/proc/$pid/cmdline" | sed 's/ *$//')"

# There is no window manager: the window gets the keyboard from us. A key
# that opens a dialog hands the keyboard to it for the next.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
for key in $keys; do
    xdotool key "$key"
    sleep 1
done
for _ in $(seq 300); do
    xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || exit 0
    sleep 0.1
done
echo "window \"$title\" did not close" >&2
exit 1
