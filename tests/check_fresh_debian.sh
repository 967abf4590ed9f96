#!/usr/bin/env bash
# Proves the README's promise that `make test` does all the set-up on a fresh
# Debian 12: a bare Debian 12 made with debootstrap (minbase, plus `make` and
# nothing else), the project's committed files copied into /root/project,
# then `make test` run there as root, as a new user would run it.
#
#   tests/check_fresh_debian.sh [REVISION]     REVISION defaults to HEAD
#
# The bare system is made once and kept as a tarball in $MD5_CHECK_CACHE
# (default ~/.cache/md5hashwerte-debootstrap), with the downloaded .deb
# files, so later runs spend their time on the build, not on downloads.
set -euo pipefail

[ "$(id -u)" -eq 0 ] || { echo "check-fresh: debootstrap and chroot need root" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/.." && pwd)
revision=${1:-HEAD}
cache=${MD5_CHECK_CACHE:-$HOME/.cache/md5hashwerte-debootstrap}
mirror=${MD5_CHECK_MIRROR:-http://deb.debian.org/debian}
base=$cache/bookworm-make.tar

mkdir -p "$cache/archives/partial"
. "$project/packaging/debian-chroot.sh"
bare_debian "$base" make "$cache/debootstrap-make.log"
fresh_root "$base"
mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
echo 'APT::Sandbox::User "root";' >"$root/etc/apt/apt.conf.d/99check-fresh"
mkdir -p "$root/root/project"
git -C "$project" archive "$revision" | tar -x -C "$root/root/project"

echo "== make test in a fresh Debian 12 ($(git -C "$project" rev-parse --short "$revision"))"
start=$(date +%s)
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb \
    /bin/bash -c 'cd /root/project && make test'
echo "== make test passed in a fresh Debian 12 in $(($(date +%s) - start)) s"
