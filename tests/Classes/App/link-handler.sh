#!/bin/sh
# lumeno:// links through the desktop's own openers, as a browser hands them over: the set-up
# registers the reader in a private home, then xdg-open (in its generic mode: a bare X server,
# no desktop variables) and gio open the link, with the reader not running and running. Once
# from a clone whose path needs no quoting and once from one whose path holds a space. With no
# mirror running, the reader a link starts has one: the entry starts the services beside it.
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
fail() {
    echo "$1"
    for f in "$work"/*.log "$work"/*/build/release/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }; done
    exit 1
}

# A display of the test's own; no desktop, no session bus, private folders.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 800x600x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
for v in XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION \
    KDE_SESSION_VERSION MATE_DESKTOP_SESSION_ID WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME \
    XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS BROWSER \
    LUMENO_DOCUMENTS_DIR LUMENO_CONFIG_DIR LUMENO_CACHES_DIR; do
    unset "$v"
done
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy
# The services on ports of their own, never a mirror the user runs; the launcher that a home
# whose path holds a space is reached by, found on the PATH.
export LUMENO_MIRROR_PORT=0 LUMENO_SOCIAL_PORT=0 PATH="$HOME/.local/bin:$PATH"
unset LUMENO_MIRROR_HOST LUMENO_SOCIAL_ORIGIN
# Mesa's shader cache looks past HOME to the password file's home folder when no cache folder
# is named; no desktop reads this one.
export MESA_SHADER_CACHE_DIR="$work/home/.cache/mesa_shader_cache"

# Waits up to a minute for the reader's log to say it opened the verse $1, or until the
# process $2 (when given) has ended.
opened() {
    for _ in $(seq 600); do
        grep -q "The link \"$1\" opens" "$log" 2>/dev/null && return 0
        if [ -n "${2:-}" ]; then
            case $(ps -o stat= -p "$2" 2>/dev/null) in "" | Z*) return 1 ;; esac
        fi
        sleep 0.1
    done
    return 1
}

# A clone at $1: the set-up's script, the desktop entry and its icon, the launcher, and the
# built reader and services.
clone() {
    mkdir -p "$1/scripts/setup.d" "$1/resources/desktop" "$1/build/release/bin" || exit 1
    cp "$source_dir/scripts/setup.d/link-scheme.sh" "$1/scripts/setup.d/" &&
        cp -R "$source_dir/scripts/run" "$source_dir/scripts/lib" "$1/scripts/" &&
        cp "$source_dir/resources/desktop/lumeno.desktop.in" "$source_dir/resources/desktop/lumeno.svg" \
            "$1/resources/desktop/" || exit 1
    for program in lumeno lumeno-mirror lumeno-fakesocial; do
        ln -s "$(dirname "$lumeno")/$program" "$1/build/release/bin/$program" || exit 1
    done
}

# The answer of 127.0.0.1:$1 to a GET of $2: its status line and its body's first line.
ask() {
    timeout 60 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$0" || exit 1
        printf "GET %s HTTP/1.0\r\n\r\n" "$1" >&3
        sed -n "1p;/^\r\$/{n;p;q}" <&3 | tr -d "\r"' "$1" "$2" 2>/dev/null
}

# The reader $1 was started with a mirror (the demo mirror, serving chapter 112) and the social
# stand-in, both answering.
has_services() {
    mirror=$(tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^LUMENO_MIRROR_HOST=127.0.0.1://p')
    social=$(tr '\0' '\n' <"/proc/$1/environ" | sed -n 's|^LUMENO_SOCIAL_ORIGIN=http://127.0.0.1:||p')
    [ -n "$mirror" ] && [ -n "$social" ] || return 1
    ask "$mirror" /downloads/iphone/audiov2.2/0/112.tar.gz | grep -q '^HTTP/1.1 200 ' &&
        [ "$(ask "$mirror" /lumeno-service | tail -n 1)" = lumeno-mirror ] &&
        [ "$(ask "$social" /lumeno-service | tail -n 1)" = lumeno-fakesocial ]
}

check_clone() {
    tree=$1 second=$2
    clone "$tree"
    log="$tree/build/release/lumeno.log"
    bash "$tree/scripts/setup.d/link-scheme.sh" >"$work/setup.log" 2>&1 || fail "$tree: the set-up failed"
    entry="$HOME/.local/share/applications/lumeno.desktop"
    exec_line=$(grep '^Exec=' "$entry")
    case $exec_line in *\"*) fail "$tree: the Exec line is quoted: $exec_line" ;; esac
    desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "$tree: the entry does not validate"
    test "$(xdg-mime query default x-scheme-handler/lumeno)" = lumeno.desktop || fail "$tree: not the handler"

    grep -qx 'Icon=lumeno' "$entry" || fail "$tree: the entry has no icon"

    # Not running: the opener starts the reader with the link (xdg-open's generic mode stays
    # while it runs); the reader's log goes to the clone's build folder.
    $first_opener lumeno://36:1 >"$work/opener.log" 2>&1 &
    opener=$!
    stays=; [ "$first_opener" = xdg-open ] && stays=$opener
    opened lumeno://36:1 $stays || fail "$tree: $first_opener did not start the reader on 36:1"
    reader=$(pgrep -n -f "$tree/build/release/bin/lumeno lumeno:")
    [ -n "$reader" ] || fail "$tree: no reader from $first_opener"
    has_services "$reader" || fail "$tree: the reader started by the link has no working mirror and social stand-in"

    # Running: the opener hands the link over and is done.
    timeout 60 $second lumeno://18:10 >"$work/second.log" 2>&1 || fail "$tree: $second failed with the reader running"
    opened lumeno://18:10 || fail "$tree: the running reader did not open 18:10 from $second"

    # Ended as a desktop's logout ends it; xdg-open then reports how the reader ended, and the
    # services started for it end with it.
    services=$(pgrep -P "$(ps -o ppid= -p "$reader" | tr -d " ")" | grep -vx "$reader")
    kill "$reader"
    wait "$opener"
    reader= opener=
    for pid in $services; do
        for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null && fail "$tree: a service outlived the reader"
    done
}

# xdg-open's generic mode splits the list of data folders at spaces, so it finds no entry under
# a home whose path holds one (a build tree in such a folder): there xdg-open is asked in its
# GNOME mode (gio open), which starts the reader and is done.
first_opener=xdg-open
case $HOME in *" "*) first_opener="env XDG_CURRENT_DESKTOP=GNOME xdg-open" ;; esac
check_clone "$work/plain" "$first_opener"
check_clone "$work/a clone with spaces" "gio open"
test -x "$HOME/.local/bin/lumeno-open-link" || fail "no launcher for the clone with spaces"

# Removing the registration takes the entry, the launcher and the default away.
bash "$work/a clone with spaces/scripts/setup.d/link-scheme.sh" --remove >"$work/setup.log" 2>&1 || fail "removal failed"
test ! -e "$HOME/.local/share/applications/lumeno.desktop" || fail "the entry is still there"
test ! -e "$HOME/.local/bin/lumeno-open-link" || fail "the launcher is still there"
test ! -e "$HOME/.local/share/icons/hicolor/scalable/apps/lumeno.svg" || fail "the icon is still there"
test -z "$(xdg-mime query default x-scheme-handler/lumeno)" || fail "still the default handler"
exit 0
