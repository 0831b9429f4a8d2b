#!/usr/bin/env bash
# Fails when a layer includes what lies above it or a platform it must not know.
# Arrows point down only: platforms -> window -> the siblings keystrokes,
# search and builder (-> workbook), none of which includes another -> data;
# src/text (the texts in each language) lies below them all.
#  - src/data and src/search: nothing of src/keystrokes, src/window,
#    src/builder or src/workbook, of a platform folder, of Qt, X11 or Wayland
#    (their few system calls have a POSIX and a Win32 file each);
#  - src/workbook (the spreadsheet readers): nothing above src/data, no
#    platform folder, toolkit or Win32; src/builder: no platform folder,
#    toolkit or system header (a file replaced in one step is src/data's);
#  - src/keystrokes (the delivery of rows, the same on every desktop): nothing
#    of src/window or a sibling, of a platform folder, of Qt, X11, Wayland or
#    Win32; src/builder: nothing of src/window or a sibling;
#  - src/window: nothing of a platform folder, of Qt, X11, Wayland or Win32;
#  - a platform folder (qt, x11, wayland, portal, win32) includes no other:
#    only src/main, which picks the backend for the session, sees several;
#  - Xlib itself, and the X11 helpers that expose it, only inside src/x11.
#   check-layering.sh SOURCE_DIR
set -euo pipefail
src=${1:?usage: check-layering.sh SOURCE_DIR}/src
[[ -d $src ]] || { echo "check-layering: no folder $src" >&2; exit 2; }

platforms=(qt x11 wayland portal win32)
platform_folders='"(qt|x11|wayland|portal|win32|main)/'
toolkits='<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*|X11/[^>]*|xdo\.h|wayland-[^>]*|xkbcommon/[^>]*)>'
failed=0

# forbid FOLDER PATTERN WHAT: every include in FOLDER that matches PATTERN is a fault.
forbid() {
  [[ -d $src/$1 ]] || return 0
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$2" "$src/$1" || true)
  if [[ -n $hits ]]; then
    echo "check-layering: src/$1 must not include $3:"
    echo "$hits" | sed "s|^$src/|  src/|"
    failed=1
  fi
}

# The texts in each language are the bottom layer: they know nothing else.
forbid text '"(data|search|keystrokes|window|builder|workbook)/' "another layer"
for layer in data search; do
  forbid "$layer" '"(keystrokes|window|builder|workbook)/' "the keystrokes, window, builder or workbook layer"
done
# The workbook readers read bytes into cells: they know text and nothing above.
forbid workbook '"(search|keystrokes|window|builder)/' "a layer above the data"
forbid workbook '<windows\.h>' "Win32 headers"
forbid keystrokes '"(window|search|builder|workbook)/' "the window layer or a sibling"
forbid builder '"(window|keystrokes|search)/' "the window layer or a sibling"
forbid builder '<(windows\.h|unistd\.h|fcntl\.h|dirent\.h|pwd\.h|sys/[^>]*)>' "system headers"
for layer in text data search keystrokes window workbook builder; do
  forbid "$layer" "$platform_folders" "a platform folder"
  forbid "$layer" "$toolkits" "Qt, X11 or Wayland headers"
done
forbid keystrokes '<windows\.h>' "Win32 headers"
forbid text '<windows\.h>' "Win32 headers"
forbid window '<windows\.h>' "Win32 headers"

for platform in "${platforms[@]}"; do
  others=$(printf '%s\n' "${platforms[@]}" main | grep -vx "$platform" | paste -sd'|')
  forbid "$platform" "\"($others)/" "another platform folder (only src/main sees several)"
done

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
