#!/bin/sh
# The built program's start, run with a script that quits at once: an unusable runtime folder,
# links that cannot be handed over or whose scheme is in capitals, a settings file that is a
# FIFO, outside text quoted in its messages, --help, --version, a bad --mirrors and --set (each
# refused in one line and a pointer to --help; --set also while a reader runs, several at once,
# and while another program holds the settings' lock), links handed to a running reader
# however its folders are spelled (and those that cannot be handed over, refused), and the
# window's size with and without --zoom.
# Usage: program-start.sh LUMENO WORK_FOLDER CASE
set -u
lumeno=$1 work=$2 case=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
printf 'quit\n' > "$work/quit.script"
export LUMENO_CONFIG_DIR="$work/config" LUMENO_CACHES_DIR="$work/caches" XDG_RUNTIME_DIR="$work/runtime"
esc=$(printf '\033')
csi=$(printf '\302\233')

# Starts the program with the arguments; its messages go to $work/stderr.
run() { "$lumeno" --documents "$work/docs" "$@" 2>"$work/stderr"; }
fail() { echo "$case: $1"; cat "$work/stderr"; exit 1; }
# Whether the command succeeds within a minute, tried a tenth of a second apart.
within_a_minute() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        test $tries -lt 600 || return 1
        sleep 0.1
    done
}
socket_made() { ls "$work/runtime"/lumeno-*.sock >/dev/null 2>&1; }
# A refused value says what is wrong in one line and points to --help, without the usage after it.
one_line_and_pointer() {
    test "$(wc -l < "$work/stderr")" -eq 2 && tail -n 1 "$work/stderr" | grep -qx "Try 'lumeno --help' for the options\."
}
# A reader in a window of its own display, on $work/docs, which waits $1 s before it quits; $reader
# is the display's process, once the reader takes links. No leak check for it: the X and GL modules
# it loads are unloaded before the checker could name them.
start_window_reader() {
    printf 'wait %s\nquit\n' "$1" > "$work/wait.script"
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" sh "$(dirname "$0")/../../support/private-display.sh" 320x480 "$lumeno" \
        --documents "$work/docs" --window --script "$work/wait.script" >/dev/null 2>"$work/reader-stderr" &
    reader=$!
    within_a_minute socket_made || fail "the reader did not start: $(cat "$work/reader-stderr")"
}

case $case in
runtime-folder)
    : > "$work/file"
    XDG_RUNTIME_DIR="$work/file/runtime" run --script "$work/quit.script" || fail "did not start without a runtime folder"
    grep -q "only reader" "$work/stderr" || fail "no warning"
    # Without XDG_RUNTIME_DIR the cache folder holds the lock.
    (unset XDG_RUNTIME_DIR; LUMENO_CACHES_DIR="$work/file/caches" run --script "$work/quit.script") ||
        fail "did not start with a cache folder it cannot write"
    grep -q "only reader" "$work/stderr" || fail "no warning"
    ;;
bad-links)
    long=$(head -c 5000 /dev/zero | tr '\0' 1)
    for link in "lumeno://1:1
quit" "lumeno://2:$long" "lumeno:2:255"; do
        run --script "$work/quit.script" "$link" || fail "a bad link stopped the start"
        grep -q "was ignored" "$work/stderr" || fail "no log line for the ignored link"
    done
    ;;
quoted-input)
    # An unknown argument holding an escape sequence, and one of 100 KB.
    run "--x${esc}[2J${esc}]0;title$(printf '\007')"
    test $? -eq 2 || fail "not a usage error"
    grep -q "$esc" "$work/stderr" && fail "an escape sequence reached the terminal"
    grep -q 'unknown or incomplete argument "--x\\x1B\[2J' "$work/stderr" || fail "the argument is not shown"
    run "--$(head -c 100000 /dev/zero | tr '\0' a)"
    test $? -eq 2 || fail "not a usage error"
    test "$(head -n 1 "$work/stderr" | wc -c)" -lt 200 || fail "a long argument is echoed whole"
    # A script path and a script line holding controls.
    run --script "$work/no-such${esc}[31m.script"
    test $? -eq 2 || fail "not a usage error"
    grep -q "$esc" "$work/stderr" && fail "the script path reached the terminal raw"
    printf 'tap 1 2\nta%sp 1 2\n' "$csi" > "$work/c1.script"
    run --script "$work/c1.script"
    test $? -eq 2 || fail "not a usage error"
    grep -q "$csi" "$work/stderr" && fail "a C1 control reached the terminal"
    grep -q 'line 2: unknown command "ta\\u009Bp"' "$work/stderr" || fail "the line is not shown"
    ;;
settings-fifo)
    # A FIFO in the settings file's place is set aside unopened; the start goes on on the defaults.
    mkdir -p "$work/config" && mkfifo "$work/config/defaults.bin" || exit 1
    timeout 120 "$lumeno" --documents "$work/docs" --script "$work/quit.script" 2>"$work/stderr" ||
        fail "the start did not end by itself"
    grep -q "it is a FIFO, not a regular file" "$work/stderr" || fail "no log line for the FIFO"
    test -p "$work/config/defaults.bin.corrupt-1" || fail "the FIFO was not set aside"
    ;;
help)
    # --help prints the usage where it was asked for and is no error.
    for ask in --help -h; do
        "$lumeno" $ask >"$work/stdout" 2>"$work/stderr" || fail "$ask ended with $?"
        grep -q '^usage: lumeno \[' "$work/stdout" || fail "$ask printed no usage, or named the program by its path"
        grep -q 'shrunk to fit' "$work/stdout" || fail "$ask left out that a large screen is shrunk"
        grep -q 'key NAME' "$work/stdout" || fail "$ask left out the script commands"
        for word in tap hold drag type key down move up wheel pinch drag2 rotate wait shot quit pageup selectall paste; do
            grep -qw -- "$word" "$work/stdout" || fail "$ask left out $word"
        done
        test -s "$work/stderr" && fail "$ask wrote to the error output"
    done
    ;;
version)
    # --version prints the version line About shows, and is no error.
    "$lumeno" --version >"$work/stdout" 2>"$work/stderr" || fail "--version ended with $?"
    grep -qx 'Lumeno III v0\.1 (Build [0-9][0-9]*)' "$work/stdout" || fail "printed: $(cat "$work/stdout")"
    test -s "$work/stderr" && fail "--version wrote to the error output"
    ;;
mirrors)
    # A mirror host given with a scheme, a path or a bad port is refused with what is wrong, and
    # nothing is stored; a host and port, or demo, are taken.
    for bad in "http://127.0.0.1:8642|names a scheme" "127.0.0.1:8642/downloads|holds a path" \
        "127.0.0.1:|no port from 1 to 65535" "127.0.0.1:99999|no port from 1 to 65535" ":8642|names no host" \
        "mirror host:80|not a host name" "-|starts or ends with a hyphen" "..|empty part between its dots" \
        "256.256.256.256|not an IPv4 address"; do
        run --script "$work/quit.script" --mirrors "${bad%|*}"
        test $? -eq 2 || fail "${bad%|*} was taken"
        grep -q "${bad#*|}" "$work/stderr" || fail "${bad%|*}: no word of what is wrong"
        one_line_and_pointer || fail "${bad%|*}: not one line and a pointer to --help"
        test -e "$work/config/defaults.bin" && grep -q MirrorHost "$work/config/defaults.bin" && fail "${bad%|*} was stored"
    done
    for good in mirror.example.org 127.0.0.1:8642 demo; do
        run --script "$work/quit.script" --mirrors "$good" || fail "$good was refused"
    done
    ;;
settings)
    # --set stores a text setting no screen sets and ends; an empty value removes it; a key it
    # does not set and a bad mirror host are refused, storing nothing.
    run --set SocialAppID=424242 --set MailClientCommand="mail-program --compose %f" >"$work/stdout" || fail "--set failed"
    grep -q 'stored "SocialAppID=424242"' "$work/stdout" || fail "no word of what was stored"
    grep -q 424242 "$work/config/defaults.bin" && grep -q "mail-program --compose %f" "$work/config/defaults.bin" ||
        fail "the settings were not stored"
    run --set SocialAppID= >/dev/null || fail "an empty value was refused"
    grep -q SocialAppID "$work/config/defaults.bin" && fail "the setting was not removed"
    # Every setting the README names can be set.
    for key in $(awk '/^## Settings no screen sets/ { on = 1; next } /^## / { on = 0 } on && /^\| `/' \
        "$(dirname "$0")/../../../README.md" | cut -d '|' -f 2 | grep -o '`[A-Za-z0-9]*`' | tr -d '`'); do
        case $key in *URL | *Site) value=https://example.org/page ;; MirrorHost*) value=mirror.example.org ;; *) value=x ;; esac
        run --set "$key=$value" >/dev/null || fail "the README's $key cannot be set"
    done
    for bad in "LastSurah=2|cannot set" "MirrorHost3=http://127.0.0.1:1|names a scheme" "SocialAppID|takes KEY=VALUE" \
        "AyahWebSiteURL=javascript:alert(1)|takes a web page's address" \
        "AboutMakerSite=not a url|takes a web site's address" "AboutMakerSite=file:///no/such/folder|takes a web site's" \
        "SocialDialogBaseURL=not a url|takes a web page's address" "SocialRESTBaseURL=ftp://host/|takes a web page's" \
        "SocialGraphBaseURL=http://|takes a web page's" "SocialLoginCookieURL=file:///etc/|takes a web page's" \
        "SocialAppID=42 42|takes an application id" "SocialAppID=42://evil/|takes an application id"; do
        run --set "${bad%|*}" >/dev/null
        test $? -eq 2 || fail "${bad%|*} was taken"
        grep -q "${bad#*|}" "$work/stderr" || fail "${bad%|*}: no word of what is wrong"
        one_line_and_pointer || fail "${bad%|*}: not one line and a pointer to --help"
    done
    grep -q "MirrorHost3" "$work/config/defaults.bin" && fail "a bad mirror host was stored"
    grep -q "not a url" "$work/config/defaults.bin" && fail "an address that is none was stored"
    grep -q "evil" "$work/config/defaults.bin" && fail "an application id that is none was stored"
    # The maker's site may be a folder of pages on this machine, as the bundled one is.
    mkdir -p "$work/site"
    run --set "AboutMakerSite=file://$work/site" >/dev/null || fail "a folder of pages was refused"
    ;;
settings-while-running)
    # A reader runs on these settings, with a Documents folder of its own: --set (with no
    # --documents) stores, and says the reader takes it at its next start; the reader, saving
    # its own settings meanwhile and at its quit, does not write over it.
    start_window_reader 8
    "$lumeno" --set SocialAppID=515151 >"$work/stdout" 2>"$work/stderr"
    status=$?
    wait $reader || fail "the reader did not end well: $(cat "$work/reader-stderr")"
    test $status -eq 0 || fail "--set ended with $status while a reader ran"
    grep -q 'stored "SocialAppID=515151"' "$work/stdout" || fail "no word of what was stored"
    grep -q "the running Lumeno keeps its settings until it quits" "$work/stdout" || fail "no word of the running reader"
    grep -q 515151 "$work/config/defaults.bin" || fail "the reader wrote over what --set stored"
    # Once the reader ended there is no word of one.
    run --set SocialAppID=525252 >"$work/stdout" || fail "--set refused once the reader ended"
    grep -q "running Lumeno" "$work/stdout" && fail "a reader said to run once it ended"
    grep -q 525252 "$work/config/defaults.bin" || fail "not stored once the reader ended"
    ;;
settings-lock)
    # Another program holds the settings folder's lock: --set says it waits, and stores once the
    # lock is free; held past its wait, it says it gives up, having stored nothing.
    waited='lumeno: another program holds the lock of the settings folder ".*"; waiting up to 10 s'
    # Its messages are these lines (patterns of whole lines), in this order, and no others.
    only_lines() {
        test "$(wc -l < "$work/stderr")" -eq $# || fail "not just the $# expected lines"
        line=0
        for expected in "$@"; do
            line=$((line + 1))
            sed -n "${line}p" "$work/stderr" | grep -qx "$expected" || fail "line $line is not: $expected"
        done
    }
    run --set MirrorHost1=first.example >/dev/null || fail "--set failed"
    mkfifo "$work/release"
    flock "$work/config" sh -c "echo held > \"$work/held\"; read line < \"$work/release\"" &
    holder=$!
    within_a_minute test -s "$work/held" || fail "the lock was not taken"
    run --set MirrorHost2=second.example >"$work/stdout" &
    setter=$!
    within_a_minute grep -q "another program holds the lock of the settings folder .*; waiting up to 10 s" "$work/stderr" ||
        fail "no word of the wait"
    echo go > "$work/release"
    wait $holder
    wait $setter || fail "--set failed once the lock was free"
    only_lines "$waited"
    grep -q 'stored "MirrorHost2=second.example"' "$work/stdout" || fail "no word of what was stored"
    grep -q second.example "$work/config/defaults.bin" || fail "not stored once the lock was free"
    rm -f "$work/held"
    flock "$work/config" sh -c "echo held > \"$work/held\"; read line < \"$work/release\"" &
    holder=$!
    within_a_minute test -s "$work/held" || fail "the lock was not taken"
    run --set MirrorHost3=third.example >"$work/stdout"
    status=$?
    echo go > "$work/release"
    wait $holder
    test $status -eq 1 || fail "--set ended with $status when it gave up"
    # Only what is true: it waited, and stored nothing; never that the change is kept for later.
    only_lines "$waited" \
        'lumeno: another program held the lock of the settings folder ".*" for 10 s; nothing was stored: try again once it ends'
    test -s "$work/stdout" && fail "said more than that when it gave up: $(cat "$work/stdout")"
    grep -q third.example "$work/config/defaults.bin" && fail "stored when it gave up"
    ;;
hand-over)
    # A reader runs; a second start hands it its link whatever the spelling of the same Documents
    # and settings folders (a trailing slash, relative, "/./", a link), and says whether it opened.
    start_window_reader 120
    ln -s "$work/docs" "$work/docs-link"
    ln -s "$work/config" "$work/config-link"
    cd "$work" || exit 1
    for spelling in "$work/docs/" docs "./docs" "$work/./docs" "$work/runtime/../docs" docs-link "$work/docs-link/" \
        "config-link:docs" "$work/config/:docs/"; do
        docs=${spelling#*:} config=$work/config
        test "$docs" = "$spelling" || config=${spelling%%:*}
        LUMENO_CONFIG_DIR=$config "$lumeno" --hand-over --documents "$docs" lumeno://2:255 2>"$work/stderr"
        status=$?
        test $status -eq 0 || fail "$spelling: ended with $status"
        grep -q "handed over to the running Lumeno" "$work/stderr" || fail "$spelling: not handed over"
    done
    # A link the reader does not open is said, with a status that is no success (once its window
    # runs: before, a link waits for it).
    within_a_minute grep -q "opens 2:255" "$work/reader-stderr" ||
        fail "the reader did not open the links: $(cat "$work/reader-stderr")"
    "$lumeno" --hand-over --documents docs lumeno://999:1 2>"$work/stderr"
    test $? -eq 1 || fail "a link the reader ignored ended well"
    grep -q 'the running Lumeno did not open the link "lumeno://999:1": there is no chapter 999' "$work/stderr" ||
        fail "no word of the ignored link"
    "$lumeno" --hand-over --documents other lumeno://2:255 2>"$work/stderr"
    test $? -eq 4 || fail "another Documents folder found a reader"
    # A link that cannot be handed over (too long, or two lines), with --hand-over or without, is
    # refused in one line, with a status that is no success, and the reader is not asked.
    long="lumeno://2:255$(head -c 5000 /dev/zero | tr '\0' 0)"
    for flag in --hand-over ""; do
        for link in "$long" "lumeno://2:255
lumeno://1:1"; do
            "$lumeno" $flag --documents docs "$link" 2>"$work/stderr"
            status=$?
            test $status -eq 1 || fail "${flag:-a start}: a link that cannot be handed over ended with $status"
            test "$(wc -l < "$work/stderr")" -eq 1 &&
                grep -q '^lumeno: the running Lumeno was not given the link ".*: a link is one line of at most 4096 bytes$' \
                    "$work/stderr" || fail "${flag:-a start}: not the refusal alone"
        done
    done
    grep -q 'lumeno://2:2550000' "$work/reader-stderr" && fail "the reader was handed a link that cannot be handed over"
    # The reader, not the display around it, ends as a signal ends it.
    kill "$(ps -o pid=,comm= --ppid $reader | awk '$2 == "lumeno" { print $1 }')"
    wait $reader
    # With no reader running, --hand-over only says so, by its status: the reader started after it
    # ignores the link and opens (bad-links).
    "$lumeno" --hand-over --documents docs "$long" 2>"$work/stderr"
    test $? -eq 4 || fail "with no reader running, a link that cannot be handed over did not end with 4"
    test -s "$work/stderr" && fail "with no reader running, --hand-over said more than its status"
    ;;
settings-at-once)
    # Four --set at once, each its own setting, round after round: each keeps its value.
    for round in 1 2 3 4 5 6 7 8 9 10; do
        for n in 1 2 3 4; do
            run --set MirrorHost$n=mirror$n.round$round.example >/dev/null &
        done
        wait
        for n in 1 2 3 4; do
            grep -q "mirror$n.round$round.example" "$work/config/defaults.bin" ||
                fail "round $round lost MirrorHost$n"
        done
    done
    ;;
tablet-fit)
    # The tablet on a desktop smaller than it: shrunk to fit, and the log says so.
    printf 'quit\n' >"$work/quit.script"
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" sh "$(dirname "$0")/../../support/private-display.sh" 800x600 "$lumeno" \
        --documents "$work/docs" --device tablet --window --script "$work/quit.script" >/dev/null 2>"$work/stderr" ||
        fail "the tablet did not start"
    grep -q 'The 768x1024 screen is shown at [0-9]*% to fit the desktop' "$work/stderr" || fail "no word of the shrunk screen"
    ;;
window-size)
    # On a 1280x1024 desktop: a chosen --zoom is the window's size, whatever the desktop (larger
    # than it too); without one, a screen taller than the desktop is shrunk to fit.
    for row in "--device tablet --zoom 1|768x1024" "--device tablet --zoom 1.5|1152x1536" \
        "--device tablet --landscape --zoom 1|1024x768" "--device phone --scale 2 --zoom 0.5|320x480" \
        "--device tablet|730x973" "--device phone|320x480"; do
        # The reader runs until its window shows, then is ended; its window's size is read meanwhile.
        # However long a busy machine takes to show it: only the reader's end stops the wait, or,
        # hundreds of seconds on, a reader that still shows nothing, which is shown as it is.
        rm -f "$work/size"
        WORK=$work SUPPORT="$(dirname "$0")/../../support" SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            sh "$(dirname "$0")/../../support/private-display.sh" 1280x1024 sh -c '
                "$0" "$@" >/dev/null 2>"$WORK/stderr" &
                reader=$!
                tries=0
                until xwininfo -name Lumeno 2>/dev/null | grep -q "Map State: IsViewable"; do
                    kill -0 $reader 2>/dev/null || break
                    tries=$((tries + 1))
                    if [ $tries -eq 3000 ]; then
                        echo "no window after 3000 looks; what the reader and its display are doing:" >&2
                        cat "$WORK/stderr" >&2
                        xwininfo -root -tree >&2 2>&1
                        sh "$SUPPORT/what-a-program-does.sh" $reader >&2
                        break
                    fi
                    sleep 0.1
                done
                xwininfo -name Lumeno 2>/dev/null | awk "/^ *Width:/ { w = \$2 } /^ *Height:/ { h = \$2 } END { print w \"x\" h }" >"$WORK/size"
                kill $reader
                wait $reader' "$lumeno" --documents "$work/docs" ${row%|*}
        test "$(cat "$work/size" 2>/dev/null)" = "${row#*|}" || fail "${row%|*}: a window of $(cat "$work/size"), not ${row#*|}"
    done
    ;;
upper-case-links)
    # A link's scheme is case-insensitive.
    for link in "LUMENO://2:255" "Lumeno://2:255"; do
        run --script "$work/quit.script" "$link" || fail "$link was refused"
    done
    ;;
*) echo "unknown case $case"; exit 1 ;;
esac
exit 0
