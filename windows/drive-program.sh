#!/usr/bin/env bash
# Drives the real program on the X display it is given, as a user would: waits
# for the window, chooses every file of the folder the open dialog starts in,
# saves the report through the save dialog, takes a screenshot, and closes the
# window. Every step waits for its window and fails after a timeout instead of
# hanging.
#
#   windows/drive-program.sh [--given] REPORT SHOT -- COMMAND...
#
# With --given the files come on COMMAND's command line: the open dialog is
# left out, and the report is saved once the list holds their digests.
#
# REPORT is typed into the save dialog's name field (ASCII: xdotool cannot
# type other characters reliably). SHOT is the screenshot taken with the
# digests in the list. COMMAND starts the program. Uses xdotool and
# ImageMagick's import.
set -euo pipefail
given=""
if [ "$1" = "--given" ]; then
    given=1
    shift
fi
report=$1
shot=$2
shift 3

# The ids of visible windows named exactly `name`, waiting up to 60 seconds.
wait_for_window() {
    local name=$1 ids
    for _ in $(seq 600); do
        ids=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null || true)
        if [ -n "$ids" ]; then
            echo "$ids" | tail -1
            return
        fi
        sleep 0.1
    done
    echo "no window \"$name\" appeared" >&2
    return 1
}

wait_gone() {
    local id=$1
    for _ in $(seq 300); do
        xdotool getwindowname "$id" >/dev/null 2>&1 || return 0
        xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    echo "window $id did not close" >&2
    return 1
}

# There is no window manager: a new window gets the keyboard from us.
focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.5
}

open_dialog() {
    local title=$1 dialog
    dialog=$(wait_for_window "$title")
    echo "dialog \"$title\" appeared (window $dialog)" >&2
    focus "$dialog"
    echo "$dialog"
}

# Confirms the file dialog `dialog` once its name field holds the choice.
confirm_dialog() {
    sleep 0.3
    xdotool key Return
    wait_gone "$1"
}

# Chooses every file in the open dialog: a click into its file list (the
# middle of the dialog), all selected, back to the name field ("Dateiname",
# Alt+N), which now names them all.
choose_all_files() {
    local dialog WIDTH HEIGHT X Y SCREEN
    dialog=$(open_dialog "$1")
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    xdotool mousemove --window "$dialog" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    sleep 0.3
    xdotool key ctrl+a
    sleep 0.3
    xdotool key alt+n
    confirm_dialog "$dialog"
}

# Types `text` into the file dialog's name field and confirms it.
type_file_name() {
    local dialog
    dialog=$(open_dialog "$1")
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 -- "$2"
    confirm_dialog "$dialog"
}

"$@" &
program=$!

window=$(wait_for_window "MD5 Hashwerte berechnen")
echo "window \"MD5 Hashwerte berechnen\" appeared (window $window)"
focus "$window"
sleep 1 # past the timer tick that restores the options

# "Berechnen" and "Speichern" by their places in the window's fixed layout.
if [ -z "$given" ]; then
    xdotool mousemove --window "$window" 270 485 click 1
    choose_all_files "Dateien auswählen"
    sleep 1
else
    sleep 3 # "Speichern" waits for the work on the given files to end
fi
xdotool mousemove --window "$window" 362 485 click 1
type_file_name "Textdatei für die .* Hashwerte" "$report" # the algorithm is in the title
sleep 1
import -window root "$shot"
echo "screenshot: $shot"

focus "$window"
xdotool key Escape
for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
    echo "the program did not end after Escape" >&2
    kill "$program"
    exit 1
fi
wait "$program"
echo "program closed, exit status $?"
