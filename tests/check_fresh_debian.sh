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
if [ ! -f "$base" ]; then
    echo "== debootstrap: a bare Debian 12 with make (once; kept in $cache)"
    fresh=$(mktemp -d /var/tmp/md5hashwerte-debootstrap.XXXXXX)
    debootstrap --variant=minbase --include=make bookworm "$fresh" "$mirror" >"$cache/debootstrap-make.log" 2>&1 \
        || { tail -20 "$cache/debootstrap-make.log" >&2; rm -rf "$fresh"; exit 1; }
    tar -C "$fresh" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$fresh"
fi

root=$(mktemp -d /var/tmp/md5hashwerte-fresh.XXXXXX)
mounts=()
cleanup() {
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -R -l "${mounts[i]}" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
chmod 755 "$root"
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
mount --rbind /dev "$root/dev" && mounts+=("$root/dev") && mount --make-rslave "$root/dev"
mount -t tmpfs tmpfs "$root/tmp" && mounts+=("$root/tmp")
mount --bind "$cache/archives" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo 'APT::Sandbox::User "root";' >"$root/etc/apt/apt.conf.d/99check-fresh"
mkdir -p "$root/root/project"
git -C "$project" archive "$revision" | tar -x -C "$root/root/project"

echo "== make test in a fresh Debian 12 ($(git -C "$project" rev-parse --short "$revision"))"
start=$(date +%s)
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb \
    /bin/bash -c 'cd /root/project && make test'
echo "== make test passed in a fresh Debian 12 in $(($(date +%s) - start)) s"
