#!/bin/sh
# The set-up's step that puts the reader in the desktop's menu and registers its links: it
# writes the entry and its icon, runs twice without harm, and never fails where no desktop
# answers. The entry starts the clone's scripts/run (by a path needing no quotes, or by the
# launcher's name on the PATH when the home's path holds a space). On a display with no session
# bus it starts none (xdg-mime would, through dbus-launch). Its removal leaves no handler named,
# even once the package of update-desktop-database has gone (as the README's removal takes it),
# and rewrites a defaults' list that is a link through it, only where it names the reader.
# Usage: link-scheme-setup.sh LINK_SCHEME_SCRIPT WORK_FOLDER
set -u
script=$1 home=$2
fail() { echo "$1"; exit 1; }
rm -rf "$home" && mkdir -p "$home" || exit 1
for i in 1 2; do
    HOME="$home" XDG_DATA_HOME= DISPLAY= bash "$script" || fail "run $i failed"
done
entry="$home/.local/share/applications/lumeno.desktop"
grep -qx 'MimeType=x-scheme-handler/lumeno;x-scheme-handler/fblumeno;' "$entry" || fail "no link types"
grep -qx 'Categories=Education;' "$entry" || fail "not in the menu's Education"
grep -qx 'Icon=lumeno' "$entry" || fail "no icon named"
test -s "$home/.local/share/icons/hicolor/scalable/apps/lumeno.svg" || fail "the icon is not installed"
test "$(ls -A "$home/.local/share/applications" | grep -c lumeno)" -eq 1 || fail "more than one entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
case $exec_line in *\"* | *\'*) fail "a quoted Exec line: $exec_line" ;; esac
program=${exec_line%% *}
case $exec_line in "$program --desktop %u" | "$program %u") ;; *) fail "Exec line: $exec_line" ;; esac
# What the entry starts is scripts/run of this clone, through the launcher or not.
found=$(PATH="$home/.local/bin:$PATH" command -v "$program") || fail "$program is not found"
case $found in
*/scripts/run) test "$found" -ef "$(dirname "$script")/../run" || fail "$found is another clone's" ;;
*) grep -q "/scripts/run' --desktop \"\$@\"" "$found" || fail "$found does not start scripts/run" ;;
esac

# Removal, without update-desktop-database: the handlers' list names the reader no more, and the
# lines of other programs stay.
apps="$home/.local/share/applications"
grep -q 'lumeno\.desktop' "$apps/mimeinfo.cache" || fail "the handlers' list does not name the reader"
printf 'text/x-other=other.desktop;lumeno.desktop;\n' >>"$apps/mimeinfo.cache"
tools="$home/tools"
mkdir -p "$tools" && for t in dirname rm rmdir sed grep; do ln -s "$(command -v "$t")" "$tools/$t"; done
HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= PATH="$tools" "$(command -v bash)" "$script" --remove >/dev/null ||
    fail "the removal failed"
grep -q 'lumeno' "$apps/mimeinfo.cache" && fail "the handlers' list still names the reader: $(cat "$apps/mimeinfo.cache")"
grep -qx 'text/x-other=other.desktop;' "$apps/mimeinfo.cache" || fail "another program's line went"
test -e "$apps/lumeno.desktop" || test -e "$home/.local/share/icons" && fail "the entry or its icon (or folder) is left"
test -e "$home/.config/mimeapps.list" && fail "the default's list is left, naming nothing: $(cat "$home/.config/mimeapps.list")"

# The defaults' list a link into a dotfiles folder: left alone where it names nothing of the
# reader's, and rewritten through the link where it does; the link stays either way.
dotfiles="$home/dotfiles"
mkdir -p "$dotfiles" "$home/.config" && ln -s "$dotfiles/mimeapps.list" "$home/.config/mimeapps.list" || exit 1
for names in "" "x-scheme-handler/lumeno=lumeno.desktop;"; do
    printf '[Default Applications]\ntext/html=browser.desktop;\n%s\n' "$names" >"$dotfiles/mimeapps.list"
    touch -d '2001-01-01' "$dotfiles/mimeapps.list"
    HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= bash "$script" --remove >/dev/null || fail "the removal failed"
    test -L "$home/.config/mimeapps.list" || fail "the defaults' list is no link any more (${names:-naming nothing of ours})"
    grep -q lumeno "$dotfiles/mimeapps.list" && fail "the reader is still the default"
    grep -qx 'text/html=browser.desktop;' "$dotfiles/mimeapps.list" || fail "another program's default went"
    test -z "$names" && test -n "$(find "$dotfiles/mimeapps.list" -newermt 2002-01-01)" && fail "a list naming nothing of ours was rewritten"
done
rm -rf "$dotfiles" "$home/.config"

# On a display of its own with no session bus: none is started, and nothing of one written.
if command -v Xvfb >/dev/null && command -v dbus-launch >/dev/null; then
    rm -rf "$home" && mkdir -p "$home" || exit 1
    mark="LUMENO_LINK_SCHEME_TEST=$$"
    env -u DBUS_SESSION_BUS_ADDRESS -u XDG_CURRENT_DESKTOP HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= "$mark" \
        sh "$(dirname "$0")/../../support/private-display.sh" 320x240 bash "$script" || fail "the run on a display failed"
    left=$(grep -l -s "$mark" /proc/[0-9]*/environ)
    for file in $left; do kill "$(basename "$(dirname "$file")")" 2>/dev/null; done
    test -z "$left" || fail "a process was left running: $left"
    test -e "$home/.dbus" && fail "a session bus was launched (~/.dbus)"
    grep -q 'lumeno' "$home/.local/share/applications/mimeinfo.cache" || fail "the reader is not the handler"
fi
exit 0
