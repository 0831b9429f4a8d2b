#!/usr/bin/env bash
# The signing of Vexo.exe, the tools, the installer and the uninstaller inside
# it, with a throwaway code-signing certificate made here: every signature
# verifies against that certificate (osslsigncode verify; the uninstaller once
# the installer has put it in place under Wine), the password shows on no
# command line, in no log and in no file left behind, a wrong password fails
# the build, and without a certificate the build says in one line that it did
# not sign.
#   signing-test.sh BIN_DIR ICON
set -euo pipefail
bin=$(cd "$1" && pwd)
icon=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
make_installer="$source_dir/packaging/windows/make-installer.sh"
work=$(mktemp -d)
export WINEPREFIX="$work/wine"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL (signing): $*" >&2; exit 1; }
cd "$work"

# The certificate, its key and the password, for this run only.
password="vexo-test-$$-$RANDOM$RANDOM"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Vexo test signing" -addext extendedKeyUsage=codeSigning 2>/dev/null
TEST_PASSWORD=$password openssl pkcs12 -export -inkey key.pem -in cert.pem -out cert.p12 \
  -passout env:TEST_PASSWORD

# osslsigncode as the build calls it: its arguments and the mode of the
# password file it is given are written down, then the real one runs.
mkdir recording tmp
cat >recording/osslsigncode <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/arguments"
previous=
for argument in "\$@"; do
  [ "\$previous" = -readpass ] && stat -c 'password file %a %U' "\$argument" >>"$work/arguments"
  previous=\$argument
done
exec $(command -v osslsigncode) "\$@"
EOF
chmod +x recording/osslsigncode

build() {  # output [env arguments...]
  local output=$1
  shift
  env "$@" PATH="$work/recording:$PATH" TMPDIR="$work/tmp" \
    "$make_installer" "$bin" "$icon" 1.0.0 "$output"
}

verify() {  # file
  osslsigncode verify -CAfile cert.pem -in "$1" >verify.log 2>&1 ||
    fail "$(basename "$1") does not verify: $(cat verify.log)"
  grep -q "Signature verification: ok" verify.log || fail "$(basename "$1"): $(cat verify.log)"
}

echo "-- signed with the certificate"
build signed/Vexo-1.0.0-setup.exe VEXO_SIGN_PKCS12="$work/cert.p12" \
  VEXO_SIGN_PASSWORD="$password" >signed.log 2>&1 || fail "the signed build failed: $(cat signed.log)"
for program in Vexo.exe vexo-query.exe vexo-mklst.exe; do
  verify "signed/Vexo-1.0.0-setup.exe.stage/$program"
  grep -q "sign.sh: signed $program" signed.log || fail "the log does not say $program was signed"
done
verify signed/Vexo-1.0.0-setup.exe
# Stage programs, the uninstaller and the installer: five signatures.
[[ $(grep -c -- ' -readpass ' arguments) == 5 ]] || fail "osslsigncode was called: $(cat arguments)"
[[ $(grep -c '^password file 600 ' arguments) == 5 ]] || fail "password files: $(grep '^password' arguments)"
grep -rqF -- "$password" arguments signed.log signed && fail "the password was written down"
[[ -z "$(ls tmp)" ]] || fail "left behind in TMPDIR: $(ls tmp)"

echo "-- the uninstaller, once installed"
"$source_dir/scripts/wine-run.sh" signed/Vexo-1.0.0-setup.exe /S || fail "the signed installer failed"
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Vexo"
verify "$installed/Uninstall.exe"
verify "$installed/Vexo.exe"

echo "-- a wrong password"
if build wrong/Vexo-1.0.0-setup.exe VEXO_SIGN_PKCS12="$work/cert.p12" \
     VEXO_SIGN_PASSWORD="not-$password" >wrong.log 2>&1; then
  fail "a wrong password built: $(cat wrong.log)"
fi
grep -q "could not sign Vexo.exe" wrong.log || fail "no reason given: $(cat wrong.log)"
grep -qF -- "$password" wrong.log && fail "the password is in the log"
[[ -e wrong/Vexo-1.0.0-setup.exe ]] && fail "an installer was made all the same"

echo "-- no certificate"
build unsigned/Vexo-1.0.0-setup.exe -u VEXO_SIGN_PKCS12 >unsigned.log 2>&1 ||
  fail "the unsigned build failed: $(cat unsigned.log)"
[[ $(grep -c 'not signed' unsigned.log) == 1 ]] || fail "not one line about signing: $(cat unsigned.log)"
osslsigncode verify -CAfile cert.pem -in unsigned/Vexo-1.0.0-setup.exe >/dev/null 2>&1 &&
  fail "the unsigned installer verifies"
echo "signing: ok"
