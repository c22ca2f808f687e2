#!/bin/sh
# Every command of the project (each file under scripts/, bench/run, .ci/run) answers --help and -h
# with its usage, and an unknown option with the usage and status 2, starting nothing. Each runs in
# a copy of the clone without a build folder, with a home of its own, on stand-ins of the programs
# that install, build or test, which write down being called; nothing may be called, and the
# clone and the home must stay as they were.
# Usage: help.sh SOURCE_DIR WORK_FOLDER
set -u
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work/stand-ins" "$work/home" || exit 1
clone=$work/clone
mkdir -p "$clone/bench" "$clone/.ci" "$clone/tests" "$clone/resources" "$clone/tools/contentdb" || exit 1
cp -R "$source_dir/scripts" "$clone/" && cp "$source_dir/bench/run" "$clone/bench/" &&
    cp "$source_dir/.ci/run" "$clone/.ci/" && cp "$source_dir/CMakePresets.json" "$clone/" &&
    cp -R "$source_dir/tests/fuzz" "$clone/tests/" && cp -R "$source_dir/resources/desktop" "$clone/resources/" &&
    cp "$source_dir/tools/contentdb/package.json" "$clone/tools/contentdb/" || exit 1
for program in cmake ctest ninja make ccache clang apt-get apt sudo dpkg-query npm node useradd usermod runuser chown \
    update-desktop-database xdg-mime Xvfb; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$program" "$work" >"$work/stand-ins/$program" &&
        chmod +x "$work/stand-ins/$program" || exit 1
done
export HOME="$work/home" PATH="$work/stand-ins:$PATH"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
failed=0
fail() { echo "$1"; failed=1; }
listing() { (cd "$work" && find clone home | sort); }
before=$(listing)

# The commands. scripts/start and scripts/run take the reader's options, which they check
# themselves, the reader not being built.
table="scripts/build
scripts/docs-pictures
scripts/fuzz
scripts/run
scripts/setup
scripts/setup.d/link-scheme.sh
scripts/start
scripts/test
scripts/test-programs
bench/run
.ci/run"

# Every file under scripts/ is a command of the table, but for what scripts/lib holds for them.
for file in $(cd "$source_dir" && find scripts -type f -not -path 'scripts/lib/*' | sort); do
    echo "$table" | grep -qxF "$file" || fail "$file is not in the table"
done

# Runs the command with the arguments, from the caller's folder; $status, $work/out and $work/err.
run() { (cd "$work/home" && "$clone/$@") </dev/null >"$work/out" 2>"$work/err"; status=$?; }
# Whether anything was started or written since the last look.
nothing_started() {
    if [ -s "$work/called" ]; then
        fail "$1 started: $(head -n 3 "$work/called")"
        : >"$work/called"
    fi
    now=$(listing)
    if [ "$now" != "$before" ]; then
        fail "$1 wrote: $(echo "$now" | grep -vxF "$before" | head -n 5)"
        before=$now
    fi
}

while read -r command; do
    for ask in --help -h; do
        run "$command" "$ask"
        test $status -eq 0 || fail "$command $ask ended with $status: $(cat "$work/err")"
        head -n 1 "$work/out" | grep -q "^usage: $command\\( \\|\$\\)" || fail "$command $ask printed no usage: $(head -n 3 "$work/out")"
        test -s "$work/err" && fail "$command $ask wrote to the error output: $(cat "$work/err")"
        nothing_started "$command $ask"
    done
    # Asked after other arguments too.
    run "$command" --documents x --help
    test $status -eq 0 && grep -q "^usage: $command" "$work/out" || fail "$command --documents x --help: no usage"
    nothing_started "$command --documents x --help"
    # Unknown after known ones too.
    for unknown in --no-such-option "--documents x --no-such-option"; do
        run "$command" $unknown
        test $status -eq 2 || fail "$command $unknown ended with $status"
        grep -q "^usage: $command" "$work/err" || fail "$command $unknown printed no usage: $(cat "$work/err")"
        test -s "$work/out" && fail "$command $unknown wrote to the output"
        nothing_started "$command $unknown"
    done
done <<TABLE
$table
TABLE
exit $failed
