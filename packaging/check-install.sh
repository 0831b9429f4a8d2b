#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and checks what a desktop needs:
# the program and its data file side by side, the link on the PATH that leads
# to them, the menu entry, its AppStream metadata and the icon.
#   packaging/check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --component desktop >/dev/null

link="$prefix/bin/vexo"
[[ -L "$link" ]] || fail "bin/vexo is not a symbolic link"
[[ "$(readlink "$link")" != /* ]] || fail "bin/vexo points to an absolute path: $(readlink "$link")"
exe=$(readlink -f "$link")
[[ "$(basename "$exe")" == Vexo && -x "$exe" ]] || fail "bin/vexo leads to $exe, not an executable Vexo"
dir=$(dirname "$exe")
[[ "$(basename "$dir")" == vexo && "$dir" == "$prefix"/lib* ]] ||
  fail "Vexo is in $dir, not in a directory of its own under lib"
[[ "$(ls "$dir" | sort | tr '\n' ' ')" == "Vexo Vexo.lst " ]] ||
  fail "$dir holds $(ls "$dir" | tr '\n' ' ') instead of Vexo and Vexo.lst"
cmp -s "$dir/Vexo.lst" "$build/bin/Vexo.lst" || fail "the installed Vexo.lst differs from the built one"

# The link still works after the whole tree moves (a staged DESTDIR install).
moved=$(mktemp -d)
trap 'rm -rf "$prefix" "$moved"' EXIT
cp -a "$prefix/." "$moved/"
[[ "$(readlink -f "$moved/bin/vexo")" == "$moved"/lib*/vexo/Vexo ]] || fail "the link breaks when the tree moves"

desktop="$prefix/share/applications/be.vexo.Vexo.desktop"
[[ -f "$desktop" ]] || fail "no share/applications/be.vexo.Vexo.desktop"
for line in "Type=Application" "Exec=vexo" "Icon=vexo" "Terminal=false"; do
  grep -qx "$line" "$desktop" || fail "be.vexo.Vexo.desktop lacks $line"
done
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
metainfo="$prefix/share/metainfo/be.vexo.Vexo.metainfo.xml"
grep -q '<id>be.vexo.Vexo</id>' "$metainfo" || fail "no AppStream metadata with id be.vexo.Vexo"

icon="$prefix/share/icons/hicolor/scalable/apps/vexo.svg"
[[ -f "$icon" ]] && grep -q '<svg' "$icon" || fail "no SVG icon at share/icons/hicolor/scalable/apps/vexo.svg"
echo "check-install: ok ($prefix)"
