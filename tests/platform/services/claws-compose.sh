#!/bin/sh
# Hands a mailto: link to a real claws-mail in an X display of its own, as the desktop's opener
# does (claws-mail --compose LINK), with claws-mail already running or not, and saves what its
# composer received as a draft (Ctrl+S), copied to WORK/draft.
# Usage: claws-compose.sh running|fresh LINK_FILE WORK
set -u
mode=$1 link=$(cat "$2") work=$3
for tool in claws-mail Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done
rm -rf "$work" && mkdir -p "$work/home/.claws-mail" || exit 1
for box in inbox sent queue trash draft; do mkdir -p "$work/home/Mail/$box"; done
# claws-mail's socket lives in the runtime folder under a long name: the folder's own path
# must be short, or the name is cut at the 108 bytes a socket's path may have.
runtime=$(mktemp -d /tmp/lumeno-claws.XXXXXX) || exit 1
mkdir -p "$runtime/tmp"
xvfb= main= composer=
cleanup() {
    for p in $composer $main; do kill "$p" 2>/dev/null; done
    for p in $composer $main; do wait "$p" 2>/dev/null; done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
# A private home with one account and a mailbox, so neither the set-up wizard nor the spelling
# checker's complaint comes up.
cat >"$work/home/.claws-mail/accountrc" <<'RC'
[Account: 1]
account_name=Test
is_default=1
name=Test
address=test@localhost
protocol=0
receive_server=127.0.0.1
smtp_server=127.0.0.1
user_id=test
RC
cat >"$work/home/.claws-mail/folderlist.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<folderlist>
    <folder type="mh" name="Mailbox" path="Mail" sort="0" collapsed="0">
        <folderitem type="inbox" name="inbox" path="inbox"/>
        <folderitem type="outbox" name="sent" path="sent"/>
        <folderitem type="queue" name="queue" path="queue"/>
        <folderitem type="trash" name="trash" path="trash"/>
        <folderitem type="draft" name="draft" path="draft"/>
    </folder>
</folderlist>
RC
printf '[Common]\nenable_aspell=0\ncheck_while_typing=0\n' >"$work/home/.claws-mail/clawsrc"
export HOME="$work/home" TMPDIR="$runtime/tmp" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS=disabled:
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME WAYLAND_DISPLAY

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# Waits up to a minute for a shown window whose name holds $1; prints its id.
window() {
    for _ in $(seq 600); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
if [ "$mode" = running ]; then
    claws-mail >"$work/main.log" 2>&1 &
    main=$!
    window "Claws Mail" >/dev/null || { echo "claws-mail did not show its window"; exit 1; }
fi
claws-mail --compose "$link" >"$work/compose.log" 2>&1 &
composer=$!
w=$(window "Compose message") || { echo "no composer came up"; cat "$work"/*.log; exit 1; }
# The draft saved last (a save replaces the one before under a new number).
draft() { ls "$work/home/Mail/draft" | grep -E '^[0-9]+$' | sort -n | tail -n 1; }
# Asked again while nothing is saved: the first keys can come before the window takes them.
for _ in $(seq 30); do
    xdotool windowfocus --sync "$w" 2>/dev/null && xdotool key --clearmodifiers ctrl+s
    for _ in $(seq 10); do
        [ -n "$(draft)" ] && break 2
        sleep 0.1
    done
done
[ -n "$(draft)" ] || { echo "the composer saved no draft"; exit 1; }
# Copied once it is whole: the same in two looks half a second apart (a minute at most).
last=
for _ in $(seq 120); do
    now=$(cksum <"$work/home/Mail/draft/$(draft)")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.5
done
cp "$work/home/Mail/draft/$(draft)" "$work/draft"
