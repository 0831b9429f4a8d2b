#!/usr/bin/env bash
# Checks the Debian package as Debian and a desktop would see it: lintian, the
# control fields, every file with its owner and mode, the menu entry and the
# AppStream metadata inside it, the manual pages and the copyright.
#   tests/packaging/check-deb.sh PACKAGE.deb SOURCE_DIR BUILD_DIR
set -euo pipefail
usage="usage: check-deb.sh PACKAGE.deb SOURCE_DIR BUILD_DIR"
deb=${1:?$usage}
src=${2:?$usage}
build=${3:?$usage}
fail() { echo "check-deb: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

[[ "$(basename "$deb")" == vexo_1.0.0_amd64.deb ]] || fail "package named $(basename "$deb")"

# lintian: no errors; warnings are printed for the reader.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
else
  echo "check-deb: SKIPPED lintian: not installed (scripts/setup.sh installs it)"
fi

# Control fields: name and version from the project, dependencies computed
# from the binaries (libqt6gui6 carries the X11 platform plugin) plus the Qt
# plugins that only run time loads.
field() { dpkg-deb -f "$deb" "$1"; }
while IFS='|' read -r name pattern; do
  value=$(field "$name")
  [[ "$value" =~ $pattern ]] || fail "control field $name is '$value', wanted /$pattern/"
done <<'FIELDS'
Package|^vexo$
Version|^1\.0\.0$
Architecture|^amd64$
Section|^utils$
Priority|^optional$
Maintainer|^[^<>]+ <[^@<>]+@[^@<>]+>$
Depends|(^|, )libqt6widgets6 \(>= [^)]+\)(,|$)
Depends|(^|, )libc6 \(>= [^)]+\)(,|$)
Depends|(^|, )libqt6gui6 \(>= [^)]+\)(,|$)
Recommends|(^|, )qt6-wayland(,|$)
Recommends|(^|, )libqt6svg6(,|$)
Description|^look up Belgian postcodes .+
FIELDS
[[ "$(field Description | wc -l)" -gt 5 ]] || fail "no extended description"

# Contents: type, mode and owner of every file the package must carry.
listing=$(dpkg-deb -c "$deb")
entry() { awk -v p="./$1" '$6 == p { print $1, $2 }' <<<"$listing"; }
while read -r path want; do
  got=$(entry "$path")
  [[ "$got" == "$want root/root" ]] || fail "$path is '${got:-missing}', wanted '$want root/root'"
done <<'FILES'
usr/lib/vexo/Vexo -rwxr-xr-x
usr/lib/vexo/Vexo.lst -rw-r--r--
usr/bin/vexo lrwxrwxrwx
usr/bin/vexo-query -rwxr-xr-x
usr/bin/vexo-mklst -rwxr-xr-x
usr/share/applications/be.vexo.Vexo.desktop -rw-r--r--
usr/share/metainfo/be.vexo.Vexo.metainfo.xml -rw-r--r--
usr/share/icons/hicolor/scalable/apps/vexo.svg -rw-r--r--
usr/share/man/man1/vexo.1.gz -rw-r--r--
usr/share/doc/vexo/copyright -rw-r--r--
usr/share/doc/vexo/changelog.gz -rw-r--r--
FILES
awk '$6 == "./usr/bin/vexo" && $7 == "->" { print $8 }' <<<"$listing" | grep -qx '\.\./lib/vexo/Vexo' ||
  fail "usr/bin/vexo is not a link to ../lib/vexo/Vexo"
strangers=$(awk '$2 != "root/root" || $1 ~ /^d/ && $1 != "drwxr-xr-x" || $1 ~ /^-.......w/ { print }' <<<"$listing")
[[ -z "$strangers" ]] || fail "entries not owned by root, or with odd modes:"$'\n'"$strangers"
outside=$(awk '$6 !~ /^\.\/(usr\/|$)/ { print $6 }' <<<"$listing")
[[ -z "$outside" ]] || fail "files outside /usr: $outside"

dpkg-deb -x "$deb" "$root"
for exe in usr/lib/vexo/Vexo usr/bin/vexo-query usr/bin/vexo-mklst; do
  file -b "$root/$exe" | grep -q ', stripped' || fail "$exe is not stripped: $(file -b "$root/$exe")"
done

desktop-file-validate "$root/usr/share/applications/be.vexo.Vexo.desktop" || fail "desktop entry invalid"
for lang in nl fr de; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$root/usr/share/applications/be.vexo.Vexo.desktop" ||
      fail "desktop entry has no ${key}[$lang]"
  done
done
appstreamcli validate --no-net "$root/usr/share/metainfo/be.vexo.Vexo.metainfo.xml" >&2 ||
  fail "AppStream metadata invalid"
grep -q '<launchable type="desktop-id">be.vexo.Vexo.desktop</launchable>' \
  "$root/usr/share/metainfo/be.vexo.Vexo.metainfo.xml" || fail "metadata does not launch be.vexo.Vexo.desktop"

# Manual pages: one per man/*.1.scd in the sources, gzipped, each readable.
for scd in "$src"/packaging/man/*.1.scd; do
  page="$root/usr/share/man/man1/$(basename "$scd" .scd).gz"
  [[ -f "$page" ]] || fail "no manual page for $(basename "$scd")"
  gzip -t "$page" || fail "$page is not gzip"
  zcat "$page" | grep -q '^\.SH' || fail "$page has no sections"
done
zcat "$root/usr/share/man/man1/vexo.1.gz" | grep -qF '/usr/lib/vexo/Vexo.\&lst' || fail "vexo(1) does not name /usr/lib/vexo/Vexo.lst"

# The copyright carries the licence of LICENSE word for word.
copyright="$root/usr/share/doc/vexo/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$copyright" ||
  fail "copyright is not machine-readable"
diff <(sed -n '/^Permission/,$p' "$src/LICENSE" | sed '/^$/d') \
     <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; /^\.$/d') >&2 ||
  fail "the licence text in copyright differs from LICENSE"

cmp -s "$root/usr/lib/vexo/Vexo.lst" "$build/bin/Vexo.lst" || fail "usr/lib/vexo/Vexo.lst is not the built sample"
echo "check-deb: ok ($(basename "$deb"), $(wc -l <<<"$listing") entries)"
