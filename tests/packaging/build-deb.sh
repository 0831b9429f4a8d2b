#!/usr/bin/env bash
# Builds the Debian package of a built tree into OUT_DIR (the packaging
# tests' fixture), from scratch so no package of an older build lingers.
#   tests/packaging/build-deb.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=${1:?usage: build-deb.sh BUILD_DIR OUT_DIR}
out=${2:?usage: build-deb.sh BUILD_DIR OUT_DIR}
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
