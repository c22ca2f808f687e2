#!/bin/sh
# scripts/setup in a clone of its own, on stand-ins for dpkg-query and apt-get (and sudo) that
# keep a list of installed packages, where an install also brings a dependency and a sound
# server's package enables its user service for every login, as Debian's do:
#   reader  the start's set-up installs what the reader needs and none of the tests' tools
#   tests   with --tests it adds the tests' tools
#   container  the reader's set-up where no folder of user services is (a container)
# In both, build/installed-packages lists every package it added (the dependency too) and none
# the machine had, the user services its install enabled are disabled again (others stay), and
# a second run installs nothing.
# Usage: setup-script.sh SOURCE_DIR WORK_FOLDER CASE
set -u
source_dir=$1 work=$2 case=$3
rm -rf "$work" && mkdir -p "$work/clone/scripts/setup.d" "$work/bin" "$work/units/sockets.target.wants" || exit 1
cp "$source_dir/scripts/setup" "$work/clone/scripts/" || exit 1
fail() {
    echo "$case: $1"
    for f in "$work"/*.txt "$work/clone/build/installed-packages"; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# What the machine has before: two of the reader's packages and one of the user's own, and a
# user service the user enabled.
printf '%s\n' git cmake users-own-package >"$work/installed.txt"
ln -s /usr/lib/systemd/user/users-own.socket "$work/units/sockets.target.wants/users-own.socket"

cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
# dpkg-query -W -f=FORMAT [PACKAGE]
if [ $# -ge 3 ]; then
    grep -qx "$3" "$STANDIN_INSTALLED" && printf 'install ok installed' && exit 0
    exit 1
fi
sed 's/^/ii  /' "$STANDIN_INSTALLED"
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$STANDIN_ASKED"
[ "$1" = install ] || exit 0
for p in "$@"; do
    case $p in -*|install) continue ;; esac
    echo "$p" >>"$STANDIN_INSTALLED"
    if [ "$p" = pulseaudio ]; then
        mkdir -p "$LUMENO_SETUP_USER_UNITS/default.target.wants"
        ln -sf /usr/lib/systemd/user/pulseaudio.service "$LUMENO_SETUP_USER_UNITS/default.target.wants/pulseaudio.service"
        ln -sf /usr/lib/systemd/user/pulseaudio.socket "$LUMENO_SETUP_USER_UNITS/sockets.target.wants/pulseaudio.socket"
    fi
done
echo libdependency-of-the-set-up >>"$STANDIN_INSTALLED"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
for tool in node npm; do printf '#!/bin/sh\nexit 0\n' >"$work/bin/$tool"; done
chmod +x "$work/bin/"*
export STANDIN_INSTALLED="$work/installed.txt" STANDIN_ASKED="$work/asked.txt" LUMENO_SETUP_USER_UNITS="$work/units"
export PATH="$work/bin:$PATH"

case $case in
reader) option= ;;
tests) option=--tests ;;
container) option= LUMENO_SETUP_USER_UNITS="$work/no-such-folder" ;;
*) fail "no such case" ;;
esac
(cd "$work/clone" && scripts/setup $option) >"$work/setup.txt" 2>&1 || fail "the set-up failed"

asked=$(grep '^apt-get install' "$work/asked.txt") || fail "nothing was installed"
asked_for() { echo "$asked" | grep -qw -- "$1"; }
for p in libsdl2-dev fonts-hosny-amiri xdg-utils; do asked_for "$p" || fail "the reader's $p was not installed"; done
for p in git cmake; do asked_for "$p" && fail "$p, installed already, was installed again"; done
for p in xvfb openbox xdotool claws-mail pulseaudio pipewire libgtest-dev; do
    if [ "$case" = tests ]; then
        asked_for "$p" || fail "the tests' $p was not installed"
    else
        asked_for "$p" && fail "the tests' $p was installed for the reader"
    fi
done
asked_for --no-install-recommends || fail "recommended packages were installed too"

list="$work/clone/build/installed-packages"
grep -qx libdependency-of-the-set-up "$list" || fail "the dependency an install brought is not listed"
grep -qx libsdl2-dev "$list" || fail "an installed package is not listed"
grep -qx -e git -e cmake -e users-own-package "$list" && fail "a package the machine had is listed"

test -L "$work/units/sockets.target.wants/users-own.socket" || fail "the user's own service was disabled"
if [ "$case" = tests ]; then
    test -n "$(find "$work/units" -name 'pulseaudio.*')" && fail "the sound server's user service stays enabled"
    grep -q 'user services stay disabled: pulseaudio.service pulseaudio.socket' "$work/setup.txt" ||
        fail "the disabled services are not named"
fi

# Once set up, a second run installs nothing.
: >"$work/asked.txt"
(cd "$work/clone" && scripts/setup $option) >"$work/again.txt" 2>&1 || fail "the second run failed"
grep -q install "$work/asked.txt" && fail "the second run installed again"
exit 0
