#!/bin/sh
# scripts/start in a clone of its own (its set-up and build stand-ins that do nothing):
#   callers-paths  the reader's relative paths are the caller's folder's, not the clone's
#   taken-ports    another program on the mirror's and the social stand-in's ports: each is
#                  started on a free port, the reader is told, and the taken port is named
#   own-services   the services already running are known by their answer and used
#   hand-started   of services already running, only a log that one of them writes is named: not
#                  an earlier run's log in the clone for one writing to a terminal
#   streaming-port a program on the mirror's port that answers the check without end: the check
#                  reads a few KB of it and the mirror runs on a free port
#   run-help       scripts/run --help shows the usage and the reader's options, starting nothing
#   unwritable-log scripts/run --desktop where this user cannot write the clone's logs: they go
#                  to the state folder, and the reader starts
#   dangling-log   scripts/run --desktop where the clone's log is a link to a missing folder's
#                  file: the log goes to the state folder, and the reader starts
#   hand-over      a link started while the reader runs (its mirror on a free port, the usual one
#                  taken) is handed over, starting no service and leaving their logs alone
# Usage: start-script.sh SOURCE_DIR BIN_DIR WORK_FOLDER CASE
set -u
source_dir=$1 bin=$2 work=$3 case=$4
rm -rf "$work" && mkdir -p "$work/clone/scripts" "$work/clone/build/release/bin" "$work/caller" || exit 1
export LUMENO_CONFIG_DIR="$work/config" LUMENO_CACHES_DIR="$work/caches" XDG_RUNTIME_DIR="$work/runtime"
unset LUMENO_MIRROR_HOST LUMENO_SOCIAL_ORIGIN LUMENO_MIRROR_PORT LUMENO_SOCIAL_PORT
clone=$work/clone
cp -R "$source_dir/scripts/start" "$source_dir/scripts/run" "$source_dir/scripts/lib" "$clone/scripts/" || exit 1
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

# Starts one of the services on a free port, as another start (or another program) would, or with
# "terminal" as one started by hand in a terminal would write (to no file); its port in $port.
other() {
    if [ "${2:-}" = terminal ]; then
        mkfifo "$work/$1-terminal" || exit 1
        cat "$work/$1-terminal" >"$work/$1-other.txt" &
        others="$others $!"
        "$bin/$1" --port 0 >"$work/$1-terminal" 2>&1 &
    else
        "$bin/$1" --port 0 >"$work/$1-other.txt" 2>&1 &
    fi
    others="$others $!"
    for _ in $(seq 600); do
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
# No reader runs to hand a link to.
[ "${1:-}" = --hand-over ] && exit 4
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
    set -- $(note mirror)
    grep -q "127.0.0.1:$mirror_port is taken by another program; the mirror runs on 127.0.0.1:$1 instead" \
        "$work/start.txt" || fail "the taken port $mirror_port and the free one are not named"
    set -- $(note social)
    grep -q "127.0.0.1:$social_port is taken by another program; the fakesocial runs on 127.0.0.1:$1 instead" \
        "$work/start.txt" || fail "the taken port $social_port and the free one are not named"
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
hand-started)
    stand_in_reader
    # The logs an earlier start left in the clone.
    echo "lumeno-mirror: listening on 127.0.0.1:1" >"$clone/build/release/mirror.log"
    echo "lumeno-fakesocial: listening on http://127.0.0.1:1" >"$clone/build/release/fakesocial.log"
    other lumeno-mirror terminal && mirror_port=$port
    other lumeno-fakesocial && social_port=$port
    (cd "$work/caller" && LUMENO_MIRROR_PORT=$mirror_port LUMENO_SOCIAL_PORT=$social_port \
        "$clone/scripts/start") >"$work/start.txt" 2>&1 || fail "the start failed"
    test "$(note mirror)" = "$mirror_port lumeno-mirror" || fail "the reader's mirror: $(note mirror)"
    grep -qx "start: the mirror already runs on 127.0.0.1:$mirror_port" "$work/start.txt" ||
        fail "the running mirror is not named alone"
    grep -qx "start: the fakesocial already runs on 127.0.0.1:$social_port (its log: $work/lumeno-fakesocial-other.txt)" \
        "$work/start.txt" || fail "the running social stand-in's log is not named"
    ;;
streaming-port)
    stand_in_reader
    # Answers every connection with an endless stream; writes down how much each took.
    perl -MIO::Socket::INET -e '
        my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 5, ReuseAddr => 1) or die;
        $SIG{PIPE} = "IGNORE";
        open(my $p, ">", $ARGV[0]) or die; print $p $s->sockport, "\n"; close $p;
        my $chunk = "x" x 65536;
        while (my $c = $s->accept) {
            my $sent = 0;
            while (1) { my $n = syswrite($c, $chunk); last unless $n; $sent += $n; }
            close $c;
            open(my $l, ">>", $ARGV[1]) or die; print $l "$sent\n"; close $l;
        }' "$work/stream-port.txt" "$work/streamed.txt" &
    others="$others $!"
    for _ in $(seq 600); do [ -s "$work/stream-port.txt" ] && break; sleep 0.1; done
    stream_port=$(cat "$work/stream-port.txt") || fail "the streaming program did not start"
    (cd "$work/caller" && LUMENO_MIRROR_PORT=$stream_port LUMENO_SOCIAL_PORT=0 "$clone/scripts/start") \
        >"$work/start.txt" 2>&1 || fail "the start failed"
    for _ in $(seq 600); do [ -s "$work/streamed.txt" ] && break; sleep 0.1; done
    sent=$(head -n 1 "$work/streamed.txt")
    [ -n "$sent" ] && [ "$sent" -lt 67108864 ] || fail "the check read on: ${sent:-no end} bytes sent"
    grep -q "127.0.0.1:$stream_port is taken by another program" "$work/start.txt" || fail "the taken port is not named"
    set -- $(note mirror)
    [ "$1" != "$stream_port" ] && [ "${2:-}" = lumeno-mirror ] || fail "the reader's mirror: $*"
    ;;
run-help)
    stand_in_reader
    (cd "$work/caller" && LUMENO_MIRROR_PORT=0 LUMENO_SOCIAL_PORT=0 "$clone/scripts/run" --help) >"$work/help.txt" 2>&1 ||
        fail "run --help failed"
    grep -q '^usage: scripts/run' "$work/help.txt" || fail "no usage"
    test "$(note arguments)" = "--help" || fail "the reader's options were not shown"
    test -n "$(note mirror | tr -d ' ')$(note social | tr -d ' ')" && fail "a service was started: $(note mirror) $(note social)"
    test -e "$clone/build/release/mirror.log" || test -e "$clone/build/release/fakesocial.log" && fail "a service log was written"
    ;;
unwritable-log)
    stand_in_reader
    # A folder where the log would be: this user (root too) cannot write it.
    mkdir -p "$clone/build/release/lumeno.log/x" "$clone/build/release/mirror.log/x"
    (cd "$work/caller" && XDG_STATE_HOME="$work/state" LUMENO_MIRROR_PORT=0 LUMENO_SOCIAL_PORT=0 \
        "$clone/scripts/run" --desktop lumeno://2:255) >"$work/desktop.txt" 2>&1 || fail "run --desktop failed"
    test "$(note arguments)" = "lumeno://2:255" || fail "the reader did not start"
    grep -q 'started by the desktop: lumeno://2:255' "$work/state/lumeno/lumeno.log" || fail "no log in the state folder"
    grep -q 'listening on' "$work/state/lumeno/mirror.log" || fail "the mirror's log is not in the state folder"
    set -- $(note mirror)
    [ "${2:-}" = lumeno-mirror ] || fail "the reader's mirror: $*"
    ;;
dangling-log)
    stand_in_reader
    ln -s "$work/no-such-folder/lumeno.log" "$clone/build/release/lumeno.log" || exit 1
    (cd "$work/caller" && XDG_STATE_HOME="$work/state" LUMENO_MIRROR_PORT=0 LUMENO_SOCIAL_PORT=0 \
        "$clone/scripts/run" --desktop lumeno://2:255) >"$work/desktop.txt" 2>&1 || fail "run --desktop failed"
    test "$(note arguments)" = "lumeno://2:255" || fail "the reader did not start"
    grep -q 'started by the desktop: lumeno://2:255' "$work/state/lumeno/lumeno.log" || fail "no log in the state folder"
    ;;
hand-over)
    ln -s "$bin/lumeno" "$clone/build/release/bin/lumeno" || exit 1
    other lumeno-fakesocial && taken=$port
    printf 'wait 10\nquit\n' >"$work/caller/wait.script"
    # The first start, in a window of its own display, until its script ends. No leak check for
    # it: the X and GL modules it loads are unloaded before the checker could name them.
    (cd "$work/caller" && SDL_AUDIODRIVER=dummy LUMENO_MIRROR_PORT=$taken LUMENO_SOCIAL_PORT=0 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        sh "$source_dir/tests/support/private-display.sh" 320x480 "$clone/scripts/run" --documents docs --window \
        --script wait.script) >"$work/first.txt" 2>&1 &
    first=$!
    others="$others $first"
    for _ in $(seq 600); do
        ls "$work/runtime"/lumeno-*.sock >/dev/null 2>&1 && grep -qs 'listening on' "$clone/build/release/mirror.log" && break
        sleep 0.1
    done
    ls "$work/runtime"/lumeno-*.sock >/dev/null 2>&1 || fail "the first reader did not start"
    cp "$clone/build/release/mirror.log" "$work/mirror-before.txt"
    (cd "$work/caller" && LUMENO_MIRROR_PORT=$taken "$clone/scripts/run" lumeno://2:255 --documents docs) \
        >"$work/second.txt" 2>&1 || fail "the link's start failed"
    grep -q "handed over to the running Lumeno" "$work/second.txt" || fail "the link was not handed over"
    grep -q "runs on 127.0.0.1" "$work/second.txt" && fail "the link's start started a service"
    cmp -s "$clone/build/release/mirror.log" "$work/mirror-before.txt" || fail "the mirror's log was written"
    wait $first || fail "the first start did not end well"
    ;;
*) fail "no such case" ;;
esac
exit 0
