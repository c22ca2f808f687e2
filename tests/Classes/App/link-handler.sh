#!/bin/sh
# lumeno:// links through the desktop's own openers, as a browser hands them over: the set-up
# registers the reader in a private home, then xdg-open (in its generic mode: a bare X server,
# no desktop variables) and gio open the link, with the reader not running and running. Once
# from a clone whose path needs no quoting and once from one whose path holds a space.
# Usage: link-handler.sh SOURCE_DIR LUMENO WORK_FOLDER
set -u
source_dir=$1 lumeno=$2 work=$3
rm -rf "$work" && mkdir -p "$work/home" "$work/runtime" || exit 1
chmod 700 "$work/runtime"
for tool in xdg-open gio Xvfb; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done

xvfb= reader= opener=
cleanup() {
    [ -n "$reader" ] && kill "$reader" 2>/dev/null
    [ -n "$opener" ] && wait "$opener" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
fail() { echo "$1"; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }; done; exit 1; }

# A display of the test's own; no desktop, no session bus, private folders.
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
for v in XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION \
    KDE_SESSION_VERSION MATE_DESKTOP_SESSION_ID WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME \
    XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS BROWSER \
    LUMENO_DOCUMENTS_DIR LUMENO_CONFIG_DIR LUMENO_CACHES_DIR; do
    unset "$v"
done
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
# Mesa's shader cache looks past HOME to the password file's home folder when no cache folder
# is named; no desktop reads this one.
export MESA_SHADER_CACHE_DIR="$work/home/.cache/mesa_shader_cache"

# Waits up to a minute for the reader's log to say it opened the verse $1, or until the
# process $2 (when given) has ended.
opened() {
    for _ in $(seq 600); do
        grep -q "The link \"$1\" opens" "$work/reader.log" 2>/dev/null && return 0
        if [ -n "${2:-}" ]; then
            case $(ps -o stat= -p "$2" 2>/dev/null) in "" | Z*) return 1 ;; esac
        fi
        sleep 0.1
    done
    return 1
}

# A clone at $1: the set-up's script and desktop entry, and the built reader.
clone() {
    mkdir -p "$1/scripts/setup.d" "$1/resources/desktop" "$1/build/release/bin" || exit 1
    cp "$source_dir/scripts/setup.d/link-scheme.sh" "$1/scripts/setup.d/" &&
        cp "$source_dir/resources/desktop/lumeno.desktop.in" "$1/resources/desktop/" &&
        ln -s "$lumeno" "$1/build/release/bin/lumeno" || exit 1
}

check_clone() {
    tree=$1 second=$2
    clone "$tree"
    bash "$tree/scripts/setup.d/link-scheme.sh" >"$work/setup.log" 2>&1 || fail "$tree: the set-up failed"
    entry="$HOME/.local/share/applications/lumeno.desktop"
    exec_line=$(grep '^Exec=' "$entry")
    case $exec_line in *\"*) fail "$tree: the Exec line is quoted: $exec_line" ;; esac
    desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "$tree: the entry does not validate"
    test "$(xdg-mime query default x-scheme-handler/lumeno)" = lumeno.desktop || fail "$tree: not the handler"

    # Not running: the opener starts the reader with the link and stays while it runs.
    : >"$work/reader.log"
    xdg-open lumeno://36:1 >"$work/reader.log" 2>&1 &
    opener=$!
    opened lumeno://36:1 "$opener" || fail "$tree: xdg-open did not start the reader on 36:1"
    reader=$(pgrep -n -P "$opener")
    [ -n "$reader" ] || fail "$tree: no reader under xdg-open"
    while [ "$(cat "/proc/$reader/comm" 2>/dev/null)" != lumeno ]; do
        next=$(pgrep -n -P "$reader") || fail "$tree: no reader under xdg-open"
        reader=$next
    done

    # Running: the opener hands the link over and is done.
    : >"$work/second.log"
    timeout 60 $second lumeno://18:10 >"$work/second.log" 2>&1 || fail "$tree: $second failed with the reader running"
    opened lumeno://18:10 || fail "$tree: the running reader did not open 18:10 from $second"

    # Ended as a desktop's logout ends it; xdg-open then reports how the reader ended.
    kill "$reader"
    wait "$opener"
    reader= opener=
}

check_clone "$work/plain" xdg-open
check_clone "$work/a clone with spaces" "gio open"
test -x "$HOME/.local/bin/lumeno-open-link" || fail "no launcher for the clone with spaces"

# Removing the registration takes the entry, the launcher and the default away.
bash "$work/a clone with spaces/scripts/setup.d/link-scheme.sh" --remove >"$work/setup.log" 2>&1 || fail "removal failed"
test ! -e "$HOME/.local/share/applications/lumeno.desktop" || fail "the entry is still there"
test ! -e "$HOME/.local/bin/lumeno-open-link" || fail "the launcher is still there"
test -z "$(xdg-mime query default x-scheme-handler/lumeno)" || fail "still the default handler"
exit 0
