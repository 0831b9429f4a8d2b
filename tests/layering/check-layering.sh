#!/usr/bin/env bash
# Fails when a layer includes what lies above it or a platform it must not know:
#  - src/data and src/search: nothing of src/window, of a platform folder, of
#    Qt, X11 or Wayland;
#  - src/window: nothing of a platform folder, of Qt, X11, Wayland or Win32;
#  - Xlib itself, and the X11 helpers that expose it, only inside src/x11.
#   check-layering.sh SOURCE_DIR
set -euo pipefail
src=${1:?usage: check-layering.sh SOURCE_DIR}/src
[[ -d $src ]] || { echo "check-layering: no folder $src" >&2; exit 2; }

platform_folders='"(qt|x11|wayland|win32|main)/'
toolkits='<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*|X11/[^>]*|xdo\.h|wayland-[^>]*|xkbcommon/[^>]*)>'
failed=0

# forbid FOLDER PATTERN WHAT: every include in FOLDER that matches PATTERN is a fault.
forbid() {
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$2" "$src/$1" || true)
  if [[ -n $hits ]]; then
    echo "check-layering: src/$1 must not include $3:"
    echo "$hits" | sed "s|^$src/|  src/|"
    failed=1
  fi
}

for layer in data search; do
  forbid "$layer" '"window/' "the window layer"
  forbid "$layer" "$platform_folders" "a platform folder"
  forbid "$layer" "$toolkits" "Qt, X11 or Wayland headers"
done
forbid window "$platform_folders" "a platform folder"
forbid window "$toolkits" "Qt, X11 or Wayland headers"
forbid window '<windows\.h>' "Win32 headers"

# Xlib's macros clash with Qt's: outside src/x11 nobody sees them.
hits=$(grep -rnE --include='*.h' --include='*.cpp' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*(<X11/[^>]*>|<xdo\.h>|"x11/XHandles\.h")' "$src" |
  grep -v "^$src/x11/" || true)
if [[ -n $hits ]]; then
  echo "check-layering: Xlib headers outside src/x11:"
  echo "$hits" | sed "s|^$src/|  src/|"
  failed=1
fi

((failed == 0)) && echo "check-layering: every layer includes only what lies below it"
exit "$failed"
