#!/usr/bin/env bash
# Sets up the machine, builds Vexo and starts it on the data file beside it.
# Without a graphical display it starts the terminal lookup instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default

bin=build/default/bin
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]] && [[ -x "$bin/Vexo" ]]; then
  exec "$bin/Vexo" "$@"
fi
echo "Geen grafisch scherm gevonden: Vexo start de opzoeking in de terminal (typ een postnummer of naam, Ctrl+D stopt)." >&2
exec "$bin/vexo-query"
