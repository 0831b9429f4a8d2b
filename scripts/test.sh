#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test: the optimised build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, the Windows cross build
# with its tests under Wine, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
source scripts/lib/need-tools.sh

# What every stage of the Linux builds runs, and the desktops of their
# end-to-end tests.
need_tools "linux build" cmake:cmake ninja:ninja-build g++:g++ pkg-config:pkg-config \
  wayland-scanner:libwayland-bin scdoc:scdoc
need_tools "linux tests" Xvfb:xvfb openbox:openbox i3:i3-wm sway:sway swaymsg:sway wtype:wtype \
  xdotool:xdotool setxkbmap:x11-xkb-utils xprop:x11-utils dbus-daemon:dbus python3:python3 \
  setpriv:util-linux lintian:lintian desktop-file-validate:desktop-file-utils \
  appstreamcli:appstream dpkg-shlibdeps:dpkg-dev file:file
for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "== windows build (tests under Wine)"
need_tools "windows build" x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix \
  x86_64-w64-mingw32-windres:binutils-mingw-w64-x86-64 rsvg-convert:librsvg2-bin icotool:icoutils \
  makensis:nsis convert:imagemagick
need_tools "windows tests" wine:wine wineserver:wine /usr/lib/wine/wine64:wine64 osslsigncode:osslsigncode openssl:openssl
# A fresh Wine prefix for this run; its wineserver goes with it.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vexo-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
(cd build/windows && cpack >/dev/null && ls Vexo-*-win64.zip Vexo-*-setup.exe)

if [[ -x scripts/fuzz.sh ]]; then
  echo "== fuzzing smoke run"
  need_tools "fuzzing" clang++:clang
  scripts/fuzz.sh --smoke
fi
