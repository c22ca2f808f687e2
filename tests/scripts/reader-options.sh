#!/bin/bash
# scripts/start and scripts/run refuse what the reader would refuse before it is built, from their
# own list of its options: that list must be the reader's. Each option the reader's usage names is
# on it; each on it the reader takes, with a value where the list asks one and not without it;
# a second link is refused by both.
# Usage: reader-options.sh SOURCE_DIR LUMENO WORK_FOLDER
set -u
source_dir=$1 lumeno=$2 work=$3
rm -rf "$work" && mkdir -p "$work/runtime" && chmod 700 "$work/runtime" || exit 1
# No reader runs on these settings, so each start the reader takes ends at its hand-over (status 4).
export LUMENO_CONFIG_DIR="$work/config" LUMENO_CACHES_DIR="$work/caches" XDG_RUNTIME_DIR="$work/runtime"
unset DBUS_SESSION_BUS_ADDRESS
cd "$work" || exit 1
. "$source_dir/scripts/lib/reader-options.sh"
failed=0
fail() { echo "$1"; failed=1; }

known=$(printf '%s\n' "${READER_WINDOW_FLAGS[@]}" "${READER_WINDOW_VALUED[@]}" "${READER_FLAGS[@]}" \
    "${READER_VALUED[@]}" | sort)
usage=$("$lumeno" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$usage" ] || fail "the reader's usage names no option"
for option in $usage; do
    echo "$known" | grep -qxF -- "$option" || fail "the scripts do not know the reader's $option"
done

# Whether the reader refuses the arguments' names: an unknown or incomplete argument, or an option
# of its own missing its value (status 2). A value it judges wrong is no matter here.
refused() {
    "$lumeno" --hand-over "$@" >/dev/null 2>"$work/err"
    status=$?
    [ $status -eq 2 ] && head -n 1 "$work/err" | grep -qE -- "unknown or incomplete argument|$1 (needs|must)"
}
for option in "${READER_WINDOW_FLAGS[@]}" "${READER_FLAGS[@]}"; do
    refused "$option" && fail "the reader refuses $option alone: $(head -n 1 "$work/err")"
    [ -z "$(reader_arguments_problem "$option")" ] || fail "the scripts refuse $option"
done
for option in "${READER_WINDOW_VALUED[@]}" "${READER_VALUED[@]}"; do
    "$lumeno" --hand-over "$option" x >/dev/null 2>"$work/err"
    head -n 1 "$work/err" | grep -q 'unknown or incomplete argument' &&
        fail "the reader refuses $option x: $(head -n 1 "$work/err")"
    [ -z "$(reader_arguments_problem "$option" x)" ] || fail "the scripts refuse $option x"
    refused "$option" || fail "the reader takes $option without a value (status $status)"
    [ -n "$(reader_arguments_problem "$option")" ] || fail "the scripts take $option without a value"
done
for links in "lumeno://2:255" "LUMENO://2:255 --headless" "fblumeno://authorize#access_token=x"; do
    refused $links && fail "the reader refuses $links: $(head -n 1 "$work/err")"
    [ -z "$(reader_arguments_problem $links)" ] || fail "the scripts refuse $links"
done
for wrong in "lumeno://2:255 lumeno://1:1" "--no-such-option" "2:255"; do
    refused $wrong || fail "the reader takes $wrong (status $status)"
    [ -n "$(reader_arguments_problem $wrong)" ] || fail "the scripts take $wrong"
done
exit $failed
