# Sourced by the build and test scripts: each stage names the commands it runs
# and the Debian package of each, and stops at once, in one line, when one is
# missing (scripts/setup.sh installs them all).
#   need_tools STAGE COMMAND:PACKAGE...
need_tools() {
  local stage=$1 pair command package
  shift
  for pair in "$@"; do
    command=${pair%%:*}
    package=${pair#*:}
    if ! command -v "$command" >/dev/null 2>&1 && [[ ! -x $command ]]; then
      echo "$stage: '$command' ontbreekt: installeer het pakket $package (scripts/setup.sh doet dat)" >&2
      exit 2
    fi
  done
}
