#!/usr/bin/env bash
# Makes Vexo's installer for Windows (Vexo.nsi): the programs of the build are
# copied into a staging folder beside the output, stripped and, when
# VEXO_SIGN_PKCS12 names a certificate (see sign.sh), signed; makensis then
# packs them, signing the uninstaller and the installer the same way.
#   make-installer.sh BIN_DIR ICON VERSION OUTPUT
# BIN_DIR holds Vexo.exe, vexo-query.exe, vexo-mklst.exe and the sample
# Vexo.lst of the build.
set -euo pipefail
bin=${1:?usage: make-installer.sh BIN_DIR ICON VERSION OUTPUT}
icon=${2:?}
version=${3:?}
output=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
strip=${VEXO_STRIP:-x86_64-w64-mingw32-strip}

stage="$output.stage"
rm -rf "$stage"
mkdir -p "$stage"
programs=(Vexo.exe vexo-query.exe vexo-mklst.exe)
for program in "${programs[@]}"; do
  "$strip" -o "$stage/$program" "$bin/$program"
done
cp "$bin/Vexo.lst" "$source_dir/README.md" "$source_dir/LICENSE" "$stage/"
# The side picture of the first and last page, as the 24-bit BMP Modern UI reads.
rsvg-convert -w 164 -h 314 -o "$stage/wizard.png" "$here/wizard.svg"
convert "$stage/wizard.png" -background '#1d4f7a' -flatten -alpha off "BMP3:$stage/wizard.bmp"

sign=()
if [[ -n ${VEXO_SIGN_PKCS12-} ]]; then
  (cd "$stage" && "$here/sign.sh" "${programs[@]}")
  sign=(-DVEXO_SIGN="$here/sign.sh")
else
  echo "make-installer: not signed (VEXO_SIGN_PKCS12 names no certificate): Vexo.exe, the tools and $(basename "$output")"
fi

makensis -V2 -NOCD -DVEXO_VERSION="$version" -DVEXO_STAGE="$stage" -DVEXO_ICON="$icon" \
  -DVEXO_OUTFILE="$output" "${sign[@]}" "$here/Vexo.nsi"
echo "make-installer: $output ($(stat -c %s "$output") bytes)"
