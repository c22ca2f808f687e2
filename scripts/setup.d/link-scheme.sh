#!/usr/bin/env bash
# Registers the reader as the user's handler of "lumeno://" links (and of "fblumeno://", the
# social network login's way back): a desktop entry in the user's applications folder pointing
# at the release build, made the default for x-scheme-handler/lumeno. Idempotent; on a machine
# without a desktop it only writes the entry. Undone by scripts/setup.d/link-scheme.sh --remove.
set -uo pipefail
cd "$(dirname "$0")/../.."

template=resources/desktop/lumeno.desktop.in
[ -f "$template" ] || exit 0
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
entry="$apps/lumeno.desktop"
bindir="$HOME/.local/bin"
launcher="$bindir/lumeno-open-link"
program="$(pwd)/build/release/bin/lumeno"

# Characters after which a path in Exec needs quotes; xdg-open's generic mode (any desktop but
# GNOME, KDE and XFCE) splits Exec at spaces and takes quotes literally, so a path is written bare.
plain_path() { [[ "$1" =~ ^/[A-Za-z0-9_./+,:@=-]+$ ]]; }

if [ "${1:-}" = --remove ]; then
  rm -f "$entry" "$launcher"
  mimeapps="${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
  [ -f "$mimeapps" ] && sed -i -E '/^x-scheme-handler\/(fb)?lumeno=lumeno\.desktop;?$/d' "$mimeapps"
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$apps" >/dev/null 2>&1
  echo "setup: the lumeno:// link handler is removed"
  exit 0
fi

# A clone whose path needs quoting is reached through a small launcher in the user's bin folder.
if plain_path "$program"; then
  exec_path="$program"
  rm -f "$launcher"
elif plain_path "$launcher"; then
  mkdir -p "$bindir" || { echo "setup: cannot create $bindir; link handler not registered"; exit 0; }
  quoted=${program//\'/\'\\\'\'}
  printf '#!/bin/sh\n# Opens lumeno:// links in the reader built at this path.\nexec '\''%s'\'' "$@"\n' "$quoted" >"$launcher.tmp" &&
    chmod 755 "$launcher.tmp" && mv -f "$launcher.tmp" "$launcher" ||
    { echo "setup: cannot write $launcher; link handler not registered"; exit 0; }
  exec_path="$launcher"
else
  echo "setup: neither $program nor $launcher can stand in a desktop entry; link handler not registered"
  exit 0
fi

mkdir -p "$apps" || { echo "setup: cannot create $apps; link handler not registered"; exit 0; }
tmp="$(mktemp "$apps/.lumeno.desktop.XXXXXX")" || exit 0
sed "s|@LUMENO_EXEC@|$exec_path|" "$template" >"$tmp"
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
