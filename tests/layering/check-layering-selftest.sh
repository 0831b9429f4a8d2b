#!/usr/bin/env bash
# The layering check must catch what it is there for: each planted include
# below makes it fail, and the clean tree passes.
#   check-layering-selftest.sh PATH/TO/check-layering.sh
set -euo pipefail
check=${1:?usage: check-layering-selftest.sh CHECK_SCRIPT}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() {  # plant FILE LINE: a minimal tree with one include, checked
  rm -rf "$tree/src"
  mkdir -p "$tree/src"/{data,search,keystrokes,builder,window,qt,x11,wayland,portal,win32,main}
  echo '#include "data/File.h"' >"$tree/src/search/Ok.cpp"
  echo '#include "data/File.h"' >"$tree/src/keystrokes/Ok.cpp"
  printf '#include "data/File.h"\n#include "workbook/WorkbookFile.h"\n#include <vector>\n' >"$tree/src/builder/Ok.cpp"
  printf '#include "data/File.h"\n#include <unistd.h>\n' >"$tree/src/data/Ok.cpp"
  printf '#include "keystrokes/Keystrokes.h"\n#include "search/Lookup.h"\n#include "builder/ListFileBuild.h"\n' >"$tree/src/window/Ok.cpp"
  printf '#include "window/WindowOps.h"\n#include <QWidget>\n' >"$tree/src/qt/Ok.cpp"
  printf '#include "keystrokes/Keysyms.h"\n#include <X11/Xlib.h>\n' >"$tree/src/x11/Ok.cpp"
  printf '#include "qt/QtDelivery.h"\n#include "x11/X11Backend.h"\n#include "wayland/VirtualKeyboardBackend.h"\n#include "portal/PortalBackend.h"\n' >"$tree/src/main/Ok.cpp"
  [[ -n $1 ]] && echo "$2" >>"$tree/src/$1"
  "$check" "$tree" >/dev/null
}

plant "" "" || { echo "selftest: a clean tree failed the check" >&2; exit 1; }
while IFS='|' read -r file line; do
  if plant "$file" "$line"; then
    echo "selftest: not caught: $line in src/$file" >&2
    exit 1
  fi
done <<'CASES'
data/Bad.cpp|#include "window/Form1.h"
search/Bad.h|#include "qt/Notice.h"
search/Bad.cpp|#include <QString>
search/Bad.cpp|#include "keystrokes/Keystrokes.h"
keystrokes/Bad.h|#include "window/WindowOps.h"
keystrokes/Bad.cpp|#include "search/Lookup.h"
keystrokes/Bad.cpp|#include "builder/ListFileBuild.h"
builder/Bad.cpp|#include "search/Lookup.h"
builder/Bad.cpp|#include "keystrokes/Keystrokes.h"
builder/Bad.cpp|#include "window/UserList.h"
keystrokes/Bad.cpp|#include "qt/QtDelivery.h"
keystrokes/Bad.cpp|#include <QTimer>
keystrokes/Bad.cpp|#include <windows.h>
keystrokes/Bad.cpp|#include "main/DesktopKeystrokes.h"
builder/Bad.cpp|#include <windows.h>
builder/Bad.cpp|#include <unistd.h>
builder/Bad.cpp|#include <sys/stat.h>
builder/Bad.cpp|#include "qt/Notice.h"
qt/Bad.cpp|#include "wayland/VirtualKeyboard.h"
qt/Bad.cpp|#include "main/DesktopKeystrokes.h"
x11/Bad.cpp|#include "qt/Notice.h"
wayland/Bad.h|#include "x11/X11Session.h"
portal/Bad.cpp|#include "qt/QtWindowOps.h"
win32/Bad.cpp|#include "portal/PortalBackend.h"
data/Bad.cpp|#include <X11/Xlib.h>
window/Bad.cpp|#include "x11/X11Session.h"
window/Bad.cpp|#include <QtWidgets/QWidget>
window/Bad.cpp|  #  include <windows.h>
window/Bad.cpp|#include <wayland-client.h>
qt/Bad.cpp|#include "x11/XHandles.h"
qt/Bad.cpp|#include <X11/Xatom.h>
CASES
echo "selftest: every planted include was caught"
