#!/usr/bin/env bash
# Installs, upgrades and purges the package with dpkg in a root of its own and
# checks that a data file the user put in place survives the upgrade (the
# maintainer scripts), while an untouched sample gets the new sample.
#   tests/packaging/check-upgrade.sh PACKAGE.deb
# dpkg must run as root; elsewhere the test is skipped (exit 77).
set -euo pipefail
deb=${1:?usage: check-upgrade.sh PACKAGE.deb}
fail() { echo "check-upgrade: $*" >&2; exit 1; }
if [[ $(id -u) -ne 0 ]]; then
  echo "check-upgrade: SKIPPED: dpkg installs only as root"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The next version: the same package whose sample has changed.
dpkg-deb -R "$deb" "$work/next"
sed -i 's/^Version: .*/Version: 1.0.1/' "$work/next/DEBIAN/control"
echo "# sample of the next version" >>"$work/next/usr/lib/vexo/Vexo.lst"
(cd "$work/next" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/next" "$work/next.deb" >/dev/null
sample_now="$work/sample-1.0.0"
sample_next="$work/next/usr/lib/vexo/Vexo.lst"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/vexo/Vexo.lst >"$sample_now"

# dpkg acting on ROOT, the maintainer scripts outside a chroot (with DPKG_ROOT).
in_root() {
  local root=$1
  shift
  dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-depends \
    --force-unsafe-io "$@" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg $* failed"; }
}
new_root() {
  local root=$1
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/srv"
  touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
}

# Each case: what the user does to the installed list, and what the list must
# be after the upgrade (kept: the user's, byte for byte and as a link if a link).
while read -r name change expect; do
  root="$work/root-$name"
  new_root "$root"
  list="$root/usr/lib/vexo/Vexo.lst"
  in_root "$root" -i "$deb"
  cmp -s "$list" "$sample_now" || fail "$name: the first install did not put the sample in place"
  case $change in
    none) ;;
    replace) printf 'complete list of %s\n' "$name" >"$list" ;;
    link) printf 'complete list of %s\n' "$name" >"$root/srv/Vexo.lst"
          ln -sf ../../../srv/Vexo.lst "$list" ;;
  esac
  before=$(md5sum <"$list")
  before_link=$(readlink "$list" || true)

  # The upgrade, then the same package again (whose sums are then those of
  # the new sample): the list must come out the same both times.
  for step in upgrade reinstall; do
    in_root "$root" -i "$work/next.deb"
    case $expect in
      new-sample) cmp -s "$list" "$sample_next" || fail "$name: the $step did not bring the new sample" ;;
      kept) [[ "$(md5sum <"$list")" == "$before" && "$(readlink "$list" || true)" == "$before_link" ]] ||
              fail "$name: the $step replaced the user's list" ;;
    esac
    [[ ! -e "$root/var/lib/vexo/Vexo.lst" ]] || fail "$name: a kept list was left in var/lib/vexo"
  done

  # A list kept aside by an upgrade that never finished goes with the purge.
  mkdir -p "$root/var/lib/vexo"
  echo "kept aside" >"$root/var/lib/vexo/Vexo.lst"
  in_root "$root" --purge vexo
  [[ ! -e "$root/var/lib/vexo" && ! -e "$root/usr/lib/vexo/Vexo" ]] || fail "$name: purge left files behind"
  echo "check-upgrade: $name ok"
done <<'CASES'
untouched none new-sample
replaced replace kept
linked link kept
CASES
echo "check-upgrade: ok"
