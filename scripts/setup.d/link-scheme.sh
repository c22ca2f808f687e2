#!/usr/bin/env bash
# Puts the reader in the desktop's menu and registers it as the user's handler of "lumeno://"
# links (and of "fblumeno://", the social network login's way back): a desktop entry in the
# user's applications folder, with its icon, that starts the reader of this clone through
# scripts/run (the demo mirror and the social stand-in beside it, as scripts/start gives them),
# made the default for x-scheme-handler/lumeno. Idempotent; on a machine without a desktop it
# only writes the entry. Undone by scripts/setup.d/link-scheme.sh --remove.
set -uo pipefail
cd "$(dirname "$0")/../.."
usage() {
  echo "usage: scripts/setup.d/link-scheme.sh [--remove]"
  echo "Puts the reader in the desktop's menu and makes it the handler of lumeno:// links (scripts/setup"
  echo "runs it); --remove takes both away again."
}
for arg; do case $arg in -h | --help) usage; exit 0 ;; esac; done
case "${1:-}" in
"" | --remove) ;;
*) printf 'link-scheme: unknown option "%s"\n' "$1" >&2; usage >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "link-scheme: one option at most" >&2; usage >&2; exit 2; }

template=resources/desktop/lumeno.desktop.in
[ -f "$template" ] || exit 0
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
entry="$apps/lumeno.desktop"
icon="$data/icons/hicolor/scalable/apps/lumeno.svg"
bindir="$HOME/.local/bin"
launcher_name=lumeno-open-link
launcher="$bindir/$launcher_name"
run="$(pwd)/scripts/run"

# Characters after which a path in Exec needs quotes; xdg-open's generic mode (any desktop but
# GNOME, KDE and XFCE) splits Exec at spaces and takes quotes literally, so a path is written bare.
plain_path() { [[ "$1" =~ ^/[A-Za-z0-9_./+,:@=-]+$ ]]; }

# The desktop's questions about the default handler (xdg-mime asks the session bus which desktop
# runs) start no session bus where none runs: with a display, libdbus would launch one that
# outlives everything.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"

if [ "${1:-}" = --remove ]; then
  rm -f "$entry" "$launcher" "$icon"
  mimeapps="${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
  # Rewritten only where it names the reader, and through a link (a dotfiles folder's), which stays.
  ours='^x-scheme-handler/(fb)?lumeno=lumeno\.desktop;?$'
  if [ -f "$mimeapps" ] && grep -qE "$ours" "$mimeapps"; then
    sed -i --follow-symlinks -E "\#$ours#d" "$mimeapps"
    grep -q '=' "$mimeapps" || rm -f "$mimeapps"
  fi
  # The folder's list of handlers (update-desktop-database's mimeinfo.cache) names the entry no
  # more, whether or not that tool is still installed; one left naming nothing goes.
  cache="$apps/mimeinfo.cache"
  if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$apps" ]; then
    update-desktop-database -q "$apps" >/dev/null 2>&1
  elif [ -f "$cache" ]; then
    sed -i --follow-symlinks -E -e 's/(=|;)lumeno\.desktop;/\1/' -e '/^[^=[]+=$/d' "$cache"
  fi
  [ -f "$cache" ] && ! grep -q '=' "$cache" && rm -f "$cache"
  # The folders made for them, where they hold nothing else.
  for folder in "$(dirname "$icon")" "$data/icons/hicolor/scalable" "$data/icons/hicolor" "$data/icons" "$apps" "$bindir"; do
    rmdir "$folder" 2>/dev/null
  done
  echo "setup: the Lumeno menu entry and lumeno:// link handler are removed"
  exit 0
fi

# A clone whose path needs quoting is reached through a small launcher in the user's bin
# folder; where that path needs quoting too, the entry names the launcher alone, found on the
# PATH.
if plain_path "$run"; then
  exec_line="$run --desktop"
  rm -f "$launcher"
else
  mkdir -p "$bindir" || { echo "setup: cannot create $bindir; link handler not registered"; exit 0; }
  quoted=${run//\'/\'\\\'\'}
  printf '#!/bin/sh\n# Starts the Lumeno reader built at this path, as its desktop entry does.\nexec '\''%s'\'' --desktop "$@"\n' \
    "$quoted" >"$launcher.tmp" && chmod 755 "$launcher.tmp" && mv -f "$launcher.tmp" "$launcher" ||
    { echo "setup: cannot write $launcher; link handler not registered"; exit 0; }
  if plain_path "$launcher"; then
    exec_line="$launcher"
  else
    exec_line="$launcher_name"
    case ":$PATH:" in
    *":$bindir:"*) ;;
    *) echo "setup: the menu entry starts $launcher_name, which $bindir (not on the PATH now) holds" ;;
    esac
  fi
fi

mkdir -p "$apps" "$(dirname "$icon")" || { echo "setup: cannot create $apps; link handler not registered"; exit 0; }
cmp -s resources/desktop/lumeno.svg "$icon" || cp resources/desktop/lumeno.svg "$icon" ||
  echo "setup: cannot write $icon; the menu entry has no icon"
tmp="$(mktemp "$apps/.lumeno.desktop.XXXXXX")" || exit 0
sed "s|@LUMENO_EXEC@|$exec_line|" "$template" >"$tmp"
if [ -f "$entry" ] && cmp -s "$tmp" "$entry"; then
  rm -f "$tmp"
else
  mv -f "$tmp" "$entry"
fi

if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" >/dev/null 2>&1 || echo "setup: $entry does not validate"
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$apps" >/dev/null 2>&1 || true
fi
if command -v xdg-mime >/dev/null 2>&1; then
  # lumeno:// links, and fblumeno:// that brings a social network login back to the reader.
  for scheme in lumeno fblumeno; do
    current="$(xdg-mime query default "x-scheme-handler/$scheme" 2>/dev/null || true)"
    if [ "$current" != "lumeno.desktop" ]; then
      xdg-mime default lumeno.desktop "x-scheme-handler/$scheme" >/dev/null 2>&1 ||
        echo "setup: no desktop to register $scheme:// links with (the entry is in $apps)"
    fi
  done
fi
exit 0
