#!/bin/sh
# scripts/start in a clone of its own (its set-up and build stand-ins that do nothing):
#   callers-paths  the reader's relative paths are the caller's folder's, not the clone's
#   taken-ports    another program on the mirror's and the social stand-in's ports: each is
#                  started on a free port, the reader is told, and the taken port is named
#   own-services   the services already running are known by their answer and used
# Usage: start-script.sh SOURCE_DIR BIN_DIR WORK_FOLDER CASE
set -u
source_dir=$1 bin=$2 work=$3 case=$4
rm -rf "$work" && mkdir -p "$work/clone/scripts" "$work/clone/build/release/bin" "$work/caller" || exit 1
export LUMENO_CONFIG_DIR="$work/config" LUMENO_CACHES_DIR="$work/caches"
unset LUMENO_MIRROR_HOST LUMENO_SOCIAL_ORIGIN LUMENO_MIRROR_PORT LUMENO_SOCIAL_PORT
clone=$work/clone
cp "$source_dir/scripts/start" "$source_dir/scripts/run" "$clone/scripts/" || exit 1
for step in setup build; do printf '#!/bin/sh\nexit 0\n' >"$clone/scripts/$step" && chmod +x "$clone/scripts/$step"; done
for program in lumeno-mirror lumeno-fakesocial; do ln -s "$bin/$program" "$clone/build/release/bin/" || exit 1; done

others=
cleanup() { for pid in $others; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP PIPE
fail() {
    echo "$case: $1"
    for f in "$work"/*.txt "$clone"/build/release/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# Starts one of the services on a free port, as another start (or another program) would; its
# port in $port.
other() {
    "$bin/$1" --port 0 >"$work/$1-other.txt" 2>&1 &
    others="$others $!"
    for _ in $(seq 100); do
        port=$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$work/$1-other.txt")
        [ -n "$port" ] && return
        sleep 0.1
    done
    fail "$1 did not start"
}

# A stand-in reader that writes down where it runs, what it was given and what answers on the
# hosts it was told, while the services run.
stand_in_reader() {
    cat >"$clone/build/release/bin/lumeno" <<'EOF'
#!/bin/bash
ask() {
    timeout 20 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$0" && printf "GET /lumeno-service HTTP/1.0\r\n\r\n" >&3 &&
        tail -n 1 <&3' "$1" 2>/dev/null
}
mirror=${LUMENO_MIRROR_HOST#127.0.0.1:} social=${LUMENO_SOCIAL_ORIGIN#http://127.0.0.1:}
{
    echo "folder=$PWD"
    echo "arguments=$*"
    echo "mirror=$mirror $(ask "$mirror")"
    echo "social=$social $(ask "$social")"
} >"$READER_NOTES"
EOF
    chmod +x "$clone/build/release/bin/lumeno"
}
notes="$work/reader-notes.txt"
export READER_NOTES="$notes"
note() { sed -n "s/^$1=//p" "$notes"; }

case $case in
callers-paths)
    ln -s "$bin/lumeno" "$clone/build/release/bin/lumeno" || exit 1
    printf 'wait 1\nshot first.png\nquit\n' >"$work/caller/walk.script"
    (cd "$work/caller" && LUMENO_MIRROR_PORT=0 LUMENO_SOCIAL_PORT=0 \
        "$clone/scripts/start" --headless --script walk.script --shots shots --documents docs) >"$work/start.txt" 2>&1 ||
        fail "the start failed"
    test -s "$work/caller/shots/first.png" || fail "the shot is not in the caller's folder"
    test -f "$work/caller/docs/lumenodyn.db" || fail "the documents are not in the caller's folder"
    test -e "$clone/shots" || test -e "$clone/docs" && fail "the clone got the caller's folders"
    ;;
taken-ports)
    stand_in_reader
    other lumeno-fakesocial && mirror_port=$port
    other lumeno-mirror && social_port=$port
    (cd "$work/caller" && LUMENO_MIRROR_PORT=$mirror_port LUMENO_SOCIAL_PORT=$social_port \
        "$clone/scripts/start" --documents docs) >"$work/start.txt" 2>&1 || fail "the start failed"
    test "$(note folder)" = "$work/caller" || fail "the reader ran in $(note folder)"
    test "$(note arguments)" = "--documents docs" || fail "the reader was given $(note arguments)"
    for taken in $mirror_port $social_port; do
        grep -q "127.0.0.1:$taken is taken by another program" "$work/start.txt" || fail "the taken port $taken is not named"
    done
    set -- $(note mirror)
    [ "$1" != "$mirror_port" ] && [ "${2:-}" = lumeno-mirror ] || fail "the reader's mirror: $*"
    set -- $(note social)
    [ "$1" != "$social_port" ] && [ "${2:-}" = lumeno-fakesocial ] || fail "the reader's social stand-in: $*"
    ;;
own-services)
    stand_in_reader
    other lumeno-mirror && mirror_port=$port
    other lumeno-fakesocial && social_port=$port
    (cd "$work/caller" && LUMENO_MIRROR_PORT=$mirror_port LUMENO_SOCIAL_PORT=$social_port \
        "$clone/scripts/start") >"$work/start.txt" 2>&1 || fail "the start failed"
    test "$(note mirror)" = "$mirror_port lumeno-mirror" || fail "the reader's mirror: $(note mirror)"
    test "$(note social)" = "$social_port lumeno-fakesocial" || fail "the reader's social stand-in: $(note social)"
    grep -q "the mirror already runs on 127.0.0.1:$mirror_port" "$work/start.txt" || fail "no word of the running mirror"
    test -e "$clone/build/release/mirror.log" && fail "a second mirror was started"
    test -e "$clone/build/release/fakesocial.log" && fail "a second social stand-in was started"
    ;;
*) fail "no such case" ;;
esac
exit 0
