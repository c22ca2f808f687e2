#!/bin/sh
# The set-up's step that puts the reader in the desktop's menu and registers its links: it
# writes the entry and its icon, runs twice without harm, and never fails where no desktop
# answers. The entry starts the clone's scripts/run (by a path needing no quotes, or by the
# launcher's name on the PATH when the home's path holds a space).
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
exit 0
