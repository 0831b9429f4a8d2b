#!/usr/bin/env bash
# Vexo's latency under i3, which never minimises a window: scripts/latency/x11.sh
# with i3 in openbox's place.
#   scripts/latency/i3.sh BUILD_DIR RUNS [--fresh]
# Prints one sample per line: "i3 typed-10 MS" and "i3 typed-48 MS".
exec "$(dirname "$0")/x11.sh" "$@" --i3
