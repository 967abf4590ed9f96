#!/usr/bin/env bash
# Installs the build into an empty folder as a package would (prefix /usr)
# and checks the tree: exactly the expected files, icons really of the size
# their folder names, and the menu entry and metadata pointing at files that
# are there, with the project's version.
#
#   check_install_tree.sh BUILD_DIR VERSION DESKTOP_ID
set -euo pipefail
build=$1 version=$2 id=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; status=1; }
status=0

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
cd "$dest"

sizes="16 24 32 48 64 128 256"
expected=$( {
    echo usr/bin/hashwerte
    echo usr/bin/md5hashwerte
    echo "usr/share/applications/$id.desktop"
    echo usr/share/doc/md5hashwerte/changelog.gz
    echo usr/share/doc/md5hashwerte/copyright
    for s in $sizes; do echo "usr/share/icons/hicolor/${s}x$s/apps/md5hashwerte.png"; done
    echo usr/share/icons/hicolor/scalable/apps/md5hashwerte.svg
    echo usr/share/man/man1/hashwerte.1.gz
    echo usr/share/man/man1/md5hashwerte.1.gz
    echo "usr/share/metainfo/$id.metainfo.xml"
} | sort)
actual=$(find . ! -type d | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"

[ -x usr/bin/md5hashwerte ] || fail "the program is not executable"
[ -x usr/bin/hashwerte ] || fail "the command line program is not executable"

# A PNG's width and height are the two big-endian words after its IHDR tag.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for s in $sizes; do
    icon=usr/share/icons/hicolor/${s}x$s/apps/md5hashwerte.png
    [ -f "$icon" ] || continue
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
    [ "$(png_size "$icon")" = "${s}x$s" ] || fail "$icon is $(png_size "$icon"), not ${s}x$s"
done
grep -q '<svg' usr/share/icons/hicolor/scalable/apps/md5hashwerte.svg || fail "the scalable icon is no SVG"

# The menu entry starts the installed program and shows the installed icon.
entry=usr/share/applications/$id.desktop
key() { sed -n "s/^$1=//p" "$entry"; }
exec_program=$(key Exec | cut -d' ' -f1)
[ -x "usr/bin/$exec_program" ] || fail "Exec=$(key Exec) names no installed program"
# The files a file manager opens with it come as a list of paths.
[ "$(key Exec)" = "$exec_program %F" ] || fail "Exec=$(key Exec) does not take the chosen files as %F"
icon_name=$(key Icon)
for s in $sizes; do
    [ -f "usr/share/icons/hicolor/${s}x$s/apps/$icon_name.png" ] || fail "Icon=$icon_name has no ${s}x$s picture"
done
[ -f "usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "Icon=$icon_name has no scalable picture"

# The metadata launches this entry and its newest release is this version,
# as is the changelog's.
metainfo=usr/share/metainfo/$id.metainfo.xml
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
launched=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "usr/share/applications/$launched" ] || fail "the metadata launches $launched, which is not installed"
release=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -n1)
[ "$release" = "$version" ] || fail "the metadata's newest release is $release, the project's version $version"
changed=$(gzip -dc usr/share/doc/md5hashwerte/changelog.gz | sed -n '1s/^md5hashwerte (\([^)]*\)).*/\1/p')
[ "$changed" = "$version" ] || fail "the changelog's newest entry is $changed, the project's version $version"
gzip -dc usr/share/man/man1/md5hashwerte.1.gz | grep -q '^\.TH MD5HASHWERTE 1 .*md5hashwerte '"$version" \
    || fail "the manual page does not name version $version"

# The page is German: at 80 columns no word may be split (the formatter knows
# only English rules), so no line ends in a hyphen that a word in lower case
# continues on the next.
split=$(gzip -dc usr/share/man/man1/md5hashwerte.1.gz | groff -k -man -Tutf8 -rLL=78n -P-cbou 2>/dev/null \
    | awk '{ if (prev ~ /[[:lower:]]‐$/ && $0 ~ /^[[:space:]]*[[:lower:]]/) print prev; prev = $0 }')
[ -z "$split" ] || fail "the manual page splits words: $split"

exit $status
