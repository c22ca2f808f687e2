#!/bin/sh
# Runs a command on an X display of its own (Xvfb, one screen of the given size), ended after
# the command; the command's status. As xvfb-run, but with no auth file: xvfb-run hands Xvfb
# the one it makes in the temp folder unquoted, so a temp folder whose path holds a space fails.
# The server never resets: one that does so each time its last client leaves (a test's short
# xwininfo or xdotool) drops a program that connects meanwhile, whose window then never shows.
# Usage: private-display.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
set -u
size=$1
shift
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# The display's number comes once it takes connections.
tries=0
while [ ! -s "$dir/display" ] && [ $tries -lt 300 ] && kill -0 $xvfb 2>/dev/null; do
    sleep 0.1
    tries=$((tries + 1))
done
if [ ! -s "$dir/display" ]; then
    echo "private-display: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    kill $xvfb 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
DISPLAY=":$(cat "$dir/display")" "$@"
status=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
rm -rf "$dir"
exit $status
