#!/usr/bin/env bash
# Proves that the README's two commands work on a fresh Debian 12: builds a
# minimal Debian 12 root with debootstrap, copies a clean clone of this
# repository (and the shared real-data folder, when it lies beside it) into
# it, and runs there, as the README says a user does:
#   1. as root: scripts/run.sh without a display (sets up, builds, and answers
#      a lookup in the terminal);
#   2. as an ordinary user: scripts/test.sh (everything it needs is installed
#      by step 1, so it needs no sudo).
# Needs root (chroot, mounts) and the network to the package mirror. Takes
# long: every package, three builds and every test. Not part of CI.
#   scripts/check-fresh-debian.sh [--keep] [--run-only|--test-only] [ROOT]
#   (default ROOT: build/fresh-debian)
# --keep keeps the root (a later run then only clones, builds and tests);
# --run-only stops after step 1; --test-only, on a kept root where step 1 has
# passed, goes straight to step 2.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/need-tools.sh
need_tools "check-fresh-debian" debootstrap:debootstrap git:git chroot:coreutils

keep=0
run_only=0
test_only=0
while [[ ${1:-} == --* ]]; do
  case $1 in
    --keep) keep=1 ;;
    --run-only) run_only=1 ;;
    --test-only) test_only=1 ;;
    *) echo "check-fresh-debian: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
root=$(realpath -m "${1:-build/fresh-debian}")
mirror=${VEXO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[[ $(id -u) -eq 0 ]] || { echo "check-fresh-debian: needs root (chroot and mounts)" >&2; exit 2; }

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  if ((keep == 0)); then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

if [[ ! -x $root/usr/bin/apt-get ]]; then
  rm -rf --one-file-system "$root"
  echo "== debootstrap bookworm into $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -20 "$root.debootstrap.log" >&2; exit 1; }
fi
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
mount -t tmpfs tmpfs "$root/tmp"
mounted+=("$root/tmp")
mkdir -p "$root/dev/shm" && mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")

# A clean clone, as a user would have it, and the real-data folder beside it.
chroot "$root" sh -c 'id tester >/dev/null 2>&1 || useradd -m -s /bin/bash tester'
home=$root/home/tester
# Root and the user each have a clone of their own: a build root made would be
# root's, and the user could not build there.
rm -rf "$home/vexo" "$home/shared" "$root/root/vexo" "$root/root/shared"
git clone -q --no-local . "$home/vexo"
git clone -q --no-local . "$root/root/vexo"
if [[ -d ../shared/data ]]; then
  for dir in "$home" "$root/root"; do mkdir -p "$dir/shared" && cp -r ../shared/data "$dir/shared/"; done
fi
chroot "$root" chown -R tester:tester /home/tester

in_root() { chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 "$@"; }

if ((test_only == 0)); then
  echo "== as root: scripts/run.sh (no display: the terminal lookup)"
  start=$(date +%s)
  answer=$(echo 1000 | in_root env HOME=/root bash -c 'cd /root/vexo && scripts/run.sh' 2>&1 | tail -5)
  echo "$answer"
  grep -q '^1000 ' <<<"$answer" || { echo "check-fresh-debian: run.sh did not answer the lookup" >&2; exit 1; }
  echo "== run.sh took $(($(date +%s) - start)) s"
fi
((run_only == 0)) || exit 0

echo "== as the ordinary user tester: scripts/test.sh"
start=$(date +%s)
set +e
in_root setpriv --reuid=tester --regid=tester --init-groups \
  env HOME=/home/tester USER=tester bash -c 'cd ~/vexo && scripts/test.sh' >"$root.test.log" 2>&1
status=$?
set -e
grep -E '^==|tests passed|tests failed|Total Test time|FAILED|ontbreekt' "$root.test.log" || true
echo "== test.sh exited $status after $(($(date +%s) - start)) s (full log: $root.test.log)"
exit "$status"
