#!/usr/bin/env bash
# Signs Windows executables in place with Authenticode (osslsigncode, SHA-256),
# with the certificate and key of the PKCS#12 file $VEXO_SIGN_PKCS12 and its
# password $VEXO_SIGN_PASSWORD (empty when unset). With
# $VEXO_SIGN_TIMESTAMP_URL, an RFC 3161 time-stamp server countersigns, so the
# signature outlives the certificate.
#   sign.sh FILE...          sign each file
#   sign.sh --identity FILE  write which certificate signs ("none" without one)
#                            to FILE, touching it only when that changed
# The password reaches osslsigncode through a file only this user can read
# (-readpass), never on a command line, which `ps` and build logs show. Only
# options that osslsigncode 2.5 (Debian 12) already has are used.
set -euo pipefail

if [[ ${1-} == --identity ]]; then
  out=${2:?usage: sign.sh --identity FILE}
  identity=none
  if [[ -n ${VEXO_SIGN_PKCS12-} ]]; then
    identity="$VEXO_SIGN_PKCS12 $(sha256sum <"$VEXO_SIGN_PKCS12" | cut -d' ' -f1)"
  fi
  [[ -f $out && "$(cat "$out")" == "$identity" ]] || printf '%s\n' "$identity" >"$out"
  exit 0
fi

(($#)) || { echo "usage: sign.sh FILE..." >&2; exit 2; }
[[ -n ${VEXO_SIGN_PKCS12-} ]] || { echo "sign.sh: VEXO_SIGN_PKCS12 is not set" >&2; exit 2; }
[[ -r $VEXO_SIGN_PKCS12 ]] || { echo "sign.sh: cannot read $VEXO_SIGN_PKCS12" >&2; exit 1; }

private=$(mktemp -d "${TMPDIR:-/tmp}/vexo-sign.XXXXXX")  # mode 700
trap 'rm -rf "$private"' EXIT
# printf is a shell builtin: the password is on no process's command line.
(umask 077 && printf '%s' "${VEXO_SIGN_PASSWORD-}" >"$private/password")

timestamp=()
[[ -n ${VEXO_SIGN_TIMESTAMP_URL-} ]] && timestamp=(-ts "$VEXO_SIGN_TIMESTAMP_URL")
for file in "$@"; do
  signed="$private/$(basename "$file")"
  if ! log=$(osslsigncode sign -pkcs12 "$VEXO_SIGN_PKCS12" -readpass "$private/password" \
               -h sha256 -n Vexo "${timestamp[@]}" -in "$file" -out "$signed" 2>&1); then
    echo "sign.sh: could not sign $file: $log" >&2
    exit 1
  fi
  # In place, keeping the file's mode.
  cat "$signed" >"$file"
  echo "sign.sh: signed $(basename "$file")"
done
