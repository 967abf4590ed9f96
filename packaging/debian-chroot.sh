# Sourced by packaging/check-package.sh and tests/check_fresh_debian.sh: a
# bare Debian 12 made once with debootstrap and kept as a tarball, and a
# throwaway root made from it for one check, removed again on exit.

# bare_debian TARBALL PACKAGES LOG: makes TARBALL (minbase plus the
# comma-separated PACKAGES) unless it is there.
bare_debian() {
    local tarball=$1 packages=$2 log=$3 fresh
    [ -f "$tarball" ] && return 0
    echo "== debootstrap: a bare Debian 12 with $packages (once; kept in $(dirname "$tarball"))"
    fresh=$(mktemp -d /var/tmp/md5hashwerte-debootstrap.XXXXXX)
    debootstrap --variant=minbase --include="$packages" bookworm "$fresh" "$mirror" >"$log" 2>&1 \
        || { tail -20 "$log" >&2; rm -rf "$fresh"; return 1; }
    tar -C "$fresh" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf "$fresh"
}

# fresh_root TARBALL: unpacks TARBALL into a new folder $root with /proc and
# /dev mounted, the kept downloads ($cache/archives) as apt's, and the
# machine's name servers; everything goes again on exit. More mounts can be
# added to $mounts.
mounts=()
fresh_root() {
    root=$(mktemp -d /var/tmp/md5hashwerte-check.XXXXXX)
    trap cleanup_root EXIT
    tar -C "$root" -xf "$1"
    chmod 755 "$root" # the system's root, which every user must reach
    # The root a mount point of its own, as on a machine: a test that makes
    # its mounts private starts from "/".
    mount --bind "$root" "$root" && mounts+=("$root")
    mount -t proc proc "$root/proc" && mounts+=("$root/proc")
    # /dev with its /dev/pts, where dpkg keeps its terminal log; as a slave,
    # so nothing done under the chroot reaches the machine's own /dev.
    mount --rbind /dev "$root/dev" && mounts+=("$root/dev") && mount --make-rslave "$root/dev"
    mount --bind "$cache/archives" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

cleanup_root() {
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -R -l "${mounts[i]}" 2>/dev/null || true; done
    rm -rf "$root"
}
