# The reader's command line as scripts/start and scripts/run check it before anything is set up,
# built or started, the reader not built yet included: the options the reader takes (lumeno
# --help), each with its value or without, and one link. What a value must be is the reader's to
# judge. Sourced by those scripts.

# Read first, wherever they stand, as the reader reads them.
READER_WINDOW_FLAGS=(--headless --landscape)
READER_WINDOW_VALUED=(--device --scale --zoom --shots)
# Read in what those leave.
READER_FLAGS=(--window --hand-over --version)
READER_VALUED=(--set --documents --script --mirrors)

# Whether $1 is one of the rest.
is_one_of() {
  local word=$1
  shift
  for candidate; do [ "$word" = "$candidate" ] && return 0; done
  return 1
}

# Nothing when the reader takes the arguments as options, values and at most one link; else what
# it would refuse.
reader_arguments_problem() {
  local rest=() link=
  while [ $# -gt 0 ]; do
    if is_one_of "$1" "${READER_WINDOW_VALUED[@]}"; then
      [ $# -ge 2 ] || { printf '"%s" needs a value' "$1"; return; }
      shift
    elif ! is_one_of "$1" "${READER_WINDOW_FLAGS[@]}"; then
      rest+=("$1")
    fi
    shift
  done
  set -- ${rest[@]+"${rest[@]}"}
  while [ $# -gt 0 ]; do
    # A link of the reader's own scheme, or the social login's answer (fb and the application's
    # id, which the settings may name), in any case.
    if [[ ${1,,} == lumeno:* || ${1,,} == fb?*://* ]]; then
      [ -z "$link" ] || { printf 'one link at most: "%s" is a second' "$1"; return; }
      link=$1
    elif is_one_of "$1" "${READER_VALUED[@]}"; then
      [ $# -ge 2 ] || { printf '"%s" needs a value' "$1"; return; }
      shift
    elif ! is_one_of "$1" "${READER_FLAGS[@]}"; then
      printf 'unknown option "%s"' "$1"
      return
    fi
    shift
  done
}

# The options as the usage lists them where the reader is not built to list them itself.
reader_options_summary() {
  echo "The reader's options (build/release/bin/lumeno --help lists them once built):"
  echo "  [lumeno://CHAPTER:VERSE] ${READER_WINDOW_FLAGS[*]} ${READER_FLAGS[*]}"
  printf '  %s VALUE' "${READER_WINDOW_VALUED[0]}"
  printf ', %s VALUE' "${READER_WINDOW_VALUED[@]:1}" "${READER_VALUED[@]}"
  echo
}

# -h or --help anywhere among the arguments: the script's usage (its function "usage") and the
# reader's options, from the reader $1 where it is built; the script ends there.
answer_help() {
  local reader=$1 arg
  shift
  for arg; do
    case $arg in
    -h | --help)
      usage
      if [ -x "$reader" ]; then
        echo "The reader's options:"
        exec "$reader" --help
      fi
      reader_options_summary
      exit 0
      ;;
    esac
  done
}

# Ends the script with its usage and status 2 where the reader would refuse the arguments.
refuse_what_the_reader_refuses() {
  local problem
  problem=$(reader_arguments_problem "$@")
  [ -n "$problem" ] || return 0
  echo "start: $problem" >&2
  usage >&2
  reader_options_summary >&2
  exit 2
}
