#!/usr/bin/env bash
# Proves the Debian package on a Debian 12 that has none of the build tools:
# a fresh chroot made with debootstrap gets the package through apt, starts
# /usr/bin/md5hashwerte as an ordinary user on a virtual screen, waits for its
# window, closes it with Escape as a user would, removes the package and
# checks that nothing is left of it but that user's settings file.
#
#   packaging/check-package.sh build/md5hashwerte_1.0_amd64.deb
#
# The bare chroot is made once and kept as a tarball in
# $MD5_CHECK_CACHE (default ~/.cache/md5hashwerte-debootstrap), beside the
# downloaded .deb files, so later runs take seconds, not minutes.
set -euo pipefail

[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-package: debootstrap and chroot need root" >&2; exit 2; }

deb=$(realpath "$1")
cache=${MD5_CHECK_CACHE:-$HOME/.cache/md5hashwerte-debootstrap}
mirror=${MD5_CHECK_MIRROR:-http://deb.debian.org/debian}
# Only what the check itself needs: a virtual screen and the tools that find
# and drive a window on it. No compiler, no Qt, no CMake.
tools=xvfb,xauth,x11-xkb-utils,xkb-data,xdotool,x11-utils
base=$cache/bookworm-minbase.tar

mkdir -p "$cache/archives/partial"
. "$(dirname "$0")/debian-chroot.sh"
bare_debian "$base" "$tools" "$cache/debootstrap.log"
fresh_root "$base"
cp "$deb" "$root/tmp/"

chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    DEB="$(basename "$deb")" TOOLS="$tools" /bin/bash -euo pipefail -s <<'INSIDE'
fail() { echo "check-package: FAILED: $*" >&2; exit 1; }
# apt's and dpkg's output without their progress lines.
quiet() { tr '\r' '\n' | grep -v -e '^$' -e '^(Reading' -e '^Reading' -e '^Building' -e '^debconf' || true; }
# The downloads go to the kept folder, which belongs to root, not to apt's
# own download user.
echo 'APT::Sandbox::User "root";' >/etc/apt/apt.conf.d/99check-package
mkdir -p /tmp/check   # the check's own files, outside what it compares
apt-get -qq update
# A chroot kept from before may lack a tool added since.
apt-get -y -qq --no-install-recommends install ${TOOLS//,/ } >/dev/null

echo "== the chroot has no build tools"
for tool in cc gcc g++ c++ cmake make qmake6 moc; do
    ! command -v "$tool" >/dev/null || fail "$tool is installed in the clean system"
done
echo "none of cc gcc g++ c++ cmake make qmake6 moc"

# What the package asks for goes in first, so that the files seen
# before and after belong to the same system apart from the package itself.
depends=$(dpkg-deb -f "/tmp/$DEB" Depends)
recommends=$(dpkg-deb -f "/tmp/$DEB" Recommends)
echo "== dependencies: $depends; recommended: $recommends"
apt-get -y -qq --no-install-recommends satisfy "$depends${recommends:+, $recommends}" >/dev/null
useradd --create-home nutzer

# Every path on the system, but for the kernel's, apt's caches and lists,
# the logs and the temporary folders.
snapshot() {
    find / \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
              -o -path /var/cache/apt -o -path /var/lib/apt/lists -o -path /var/log \) -prune \
           -o -print | sort
}
snapshot >/tmp/check/before

echo "== apt-get install ./$DEB"
(cd /tmp && apt-get -y -q install "./$DEB") | quiet
dpkg-query -W -f='${Status}\n' md5hashwerte | grep -q 'install ok installed' || fail "the package is not installed"
dpkg -L md5hashwerte >/tmp/check/packaged

echo "== /usr/bin/md5hashwerte on a virtual screen, as the user nutzer"
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/check/xvfb.log 2>&1 &
xvfb=$!
export DISPLAY=:7
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { cat /tmp/check/xvfb.log >&2; fail "Xvfb did not start"; }
runuser -u nutzer -- env HOME=/home/nutzer DISPLAY=:7 LANG=C.UTF-8 /usr/bin/md5hashwerte >/tmp/check/app.log 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^MD5 Hashwerte berechnen$' | head -n1) || true
[ -n "$window" ] || { cat /tmp/check/app.log >&2; fail "no window appeared"; }
xwininfo -id "$window" | grep -E 'xwininfo|Width|Height|Map State'
# The desktop groups the window under the menu entry whose StartupWMClass
# is the window's class, the second word of WM_CLASS.
wm_class=$(xprop -id "$window" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/*.desktop)
echo "$wm_class; the menu entry's StartupWMClass=$startup_class"
[[ "$wm_class" == *", \"$startup_class\"" ]] || fail "the window's class is not the entry's StartupWMClass"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window is not shown"

echo "== Escape closes the window; the settings are written"
xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$app" 2>/dev/null || fail "the program did not end on Escape"
wait "$app" || fail "the program ended with an error: $(cat /tmp/check/app.log)"
kill "$xvfb"
settings=/home/nutzer/.config/Morvelan/md5hashwerte.ini
[ -f "$settings" ] || fail "no settings file at $settings"
echo "$settings:"; sed 's/^/    /' "$settings"

echo "== apt-get remove md5hashwerte"
apt-get -y -q remove md5hashwerte | quiet
# Without conffiles, removing is purging: dpkg forgets the package.
state=$(dpkg-query -W -f='${db:Status-Status}' md5hashwerte 2>/dev/null || true)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "the package is left in the state $state"

echo "== what is left"
snapshot >/tmp/check/after
left=$(comm -13 /tmp/check/before /tmp/check/after)
gone=$(comm -23 /tmp/check/before /tmp/check/after)
echo "${left:-nothing new}" | sed 's/^/    /'
[ -z "$gone" ] || fail "removing the package took along: $gone"
# The user's settings: the program's own file, and the one in which Qt's
# file dialogs keep their state per user.
expected=$(printf '%s\n' /home/nutzer/.config /home/nutzer/.config/Morvelan "$settings" \
                          /home/nutzer/.config/QtProject.conf)
[ "$left" = "$expected" ] || fail "more is left than the user's settings"
while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left behind"
done </tmp/check/packaged
echo "check-package: passed"
INSIDE
