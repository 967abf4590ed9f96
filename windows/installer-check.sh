#!/usr/bin/env bash
# The installer proven under Wine, in a fresh Wine prefix, as an administrator
# and a user meet it:
#  1. its first page appears (photographed);
#  2. an older version is installed silently, with settings of the user's;
#     the setup then replaces it silently in place: every file of the package,
#     none of the older version's, the Start menu and "Senden an" shortcuts on
#     the installed program, one entry in the list of installed programs;
#  3. the program started through the Start menu shortcut shows its window
#     (photographed) and runs from the installed folder;
#  4. the silent uninstall leaves no file, shortcut or entry of ours, but the
#     user's settings under HKCU\Software\Morvelan.
#
#   windows/installer-check.sh [BUILD [SETUP]]
#
# BUILD defaults to build-windows-app, SETUP to the newest setup in it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build-windows-app}" && pwd)
setup=${2:-$(ls -t "$build"/md5hashwerte-*-setup.exe 2>/dev/null | head -n1)}
[ -f "$setup" ] || { echo "no setup in $build; run make windows-installer first" >&2; exit 1; }
setup=$(cd "$(dirname "$setup")" && pwd)/$(basename "$setup")
version=$(basename "$setup" | sed 's/^md5hashwerte-\(.*\)-setup\.exe$/\1/')
package=$build/md5hashwerte

export WINEPREFIX=$build/wine-installer WINEARCH=win64 WINEDEBUG=-all
# No offer to install Mono or Gecko, and no menu entries on this machine's
# desktop for the shortcuts the setup makes in Wine's Start menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_ALL= LANGUAGE=
unset QT_QPA_PLATFORM

. "$here/run-x.sh"
wineserver -k 2>/dev/null || true

status=0
ok() { echo "ok: $*"; }
failed() { echo "FAILED: $*"; status=1; }

echo "== new Wine prefix $WINEPREFIX"
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"

# The user's folders, as Windows paths and as paths on this machine.
win_env() { wine cmd /c echo "%$1%" | tr -d '\r'; }
local_appdata=$(win_env LOCALAPPDATA)
appdata=$(win_env APPDATA)
instdir_win="$local_appdata\\Programs\\MD5 Hashwerte"
instdir=$(winepath -u "$instdir_win")
startmenu_link="$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\MD5 Hashwerte berechnen.lnk"
sendto_link="$appdata\\Microsoft\\Windows\\SendTo\\MD5 Hashwerte berechnen.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\md5hashwerte'

# A registry value as "TYPE DATA", or nothing.
reg_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2  *\(REG_[A-Z_]*\)  *\(.*\)$/\1 \2/p"
}

# The local path a shortcut points to, as lnkinfo reads it from the file.
link_target() {
    lnkinfo "$1" | tr -d '\r' | sed -n 's/^\s*Local path\s*:\s*//p' | head -n1
}

echo "== 1. the setup's first page"
shot=$build/installer-page.png
if run_x "$here/installer-window.sh" "Installation von MD5 Hashwerte berechnen" "$shot" "Escape Return" \
    -- wine "$setup"; then
    ok "the setup opened on its first page; screenshot $shot"
else
    failed "the setup's first page did not appear or did not close"
fi
[ ! -e "$instdir" ] || failed "cancelling the setup left $instdir"

echo "== 2. an older version, replaced in place by the setup"
# The older version: this package with a file and a folder more, both gone
# from the newer one, built by the same script.
old=$build/installer-old
rm -rf "$old" && mkdir -p "$old"
cp -r "$package" "$old/md5hashwerte"
echo 'nur in der alten Version' >"$old/md5hashwerte/veraltet.txt"
mkdir -p "$old/md5hashwerte/imageformats" && echo 'alt' >"$old/md5hashwerte/imageformats/qalt.dll"
old_setup=$("$here/installer.sh" "$old" "$old/md5hashwerte" 0.9 | tail -n1)
wine "$old_setup" /S
wineserver -w
[ -f "$instdir/veraltet.txt" ] && ok "version 0.9 installed in $instdir_win" || failed "version 0.9 was not installed in $instdir_win"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "REG_SZ 0.9" ] || failed "version 0.9 has no uninstall entry"
# Settings of the user's, which neither the upgrade nor the removal touch.
wine reg add 'HKCU\Software\Morvelan' /v MD5Klein /t REG_SZ /d 1 /f >/dev/null

wine "$setup" /S
wineserver -w
missing=0
while IFS= read -r file; do
    cmp -s "$package/$file" "$instdir/$file" || { failed "$file is not installed as packed"; missing=1; }
done < <(cd "$package" && find . -type f | sed 's|^\./||')
[ "$missing" -eq 0 ] && ok "every file of the package is in $instdir_win ($(cd "$package" && find . -type f | wc -l) files)"
[ -f "$instdir/uninstall.exe" ] && ok "uninstall.exe" || failed "no uninstall.exe"
for stale in veraltet.txt imageformats; do
    [ ! -e "$instdir/$stale" ] && ok "the older version's $stale is gone" || failed "the older version's $stale is left"
done
# Nothing else: the package, the uninstaller, and no more.
extra=$(cd "$instdir" 2>/dev/null && find . -type f ! -name uninstall.exe | sed 's|^\./||' | sort |
    comm -23 - <(cd "$package" && find . -type f | sed 's|^\./||' | sort))
[ -z "$extra" ] && ok "no other files" || failed "files that are not the package's: $extra"

exe_win="$instdir_win\\md5hashwerte.exe"
for link in "$startmenu_link" "$sendto_link"; do
    if [ ! -f "$(winepath -u "$link")" ]; then
        failed "no shortcut $link"
        continue
    fi
    target=$(link_target "$(winepath -u "$link")")
    [ "$target" = "$exe_win" ] && ok "$link points to $target" || failed "$link points to \"$target\", not $exe_win"
done

echo "== wine reg query '$uninstall_key'"
wine reg query "$uninstall_key" | tr -d '\r'
for expected in "DisplayName|REG_SZ MD5 Hashwerte berechnen" "DisplayVersion|REG_SZ $version" \
                "Publisher|REG_SZ Morvelan" "DisplayIcon|REG_SZ $exe_win,0" \
                "InstallLocation|REG_SZ $instdir_win" \
                "UninstallString|REG_SZ \"$instdir_win\\uninstall.exe\"" \
                "QuietUninstallString|REG_SZ \"$instdir_win\\uninstall.exe\" /S"; do
    name=${expected%%|*}
    value=$(reg_value "$uninstall_key" "$name")
    [ "$value" = "${expected#*|}" ] && ok "$name $value" || failed "$name is \"$value\", not \"${expected#*|}\""
done
size=$(reg_value "$uninstall_key" EstimatedSize | sed -n 's/^REG_DWORD 0x\([0-9a-f]*\)$/\1/p')
package_kib=$(du -sk --apparent-size "$package" | cut -f1)
if [ -n "$size" ] && [ $((16#$size)) -ge "$package_kib" ]; then
    ok "EstimatedSize $((16#$size)) KiB (the package: $package_kib KiB)"
else
    failed "EstimatedSize \"$size\" is not the installed size (the package: $package_kib KiB)"
fi
entries=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s | tr -d '\r' |
    grep -c 'DisplayName  *REG_SZ  *MD5 Hashwerte berechnen$' || true)
[ "$entries" -eq 1 ] && ok "one entry in the list of installed programs" || failed "$entries entries in the list of installed programs"

echo "== 3. the program, started through its Start menu shortcut"
shot=$build/installer-program.png
if output=$(run_x "$here/installer-window.sh" "MD5 Hashwerte berechnen" "$shot" Escape \
    -- wine start "$startmenu_link"); then
    echo "$output"
    owner=$(echo "$output" | sed -n 's/^owner: //p')
    [ "$owner" = "$exe_win" ] && ok "the window belongs to $owner" || failed "the window belongs to \"$owner\", not $exe_win"
else
    echo "$output"
    failed "the installed program showed no window or did not close"
fi

echo "== 4. the silent uninstall"
wine "$instdir/uninstall.exe" /S
wineserver -w
ours=$(find "$WINEPREFIX/drive_c" -ipath '*md5*hashwerte*' ! -path "$WINEPREFIX/drive_c/windows/*" 2>/dev/null || true)
[ -z "$ours" ] && ok "no file or folder of ours is left" || failed "left behind: $ours"
wine reg query "$uninstall_key" >/dev/null 2>&1 && failed "the uninstall entry is left" || ok "no uninstall entry"
[ "$(reg_value 'HKCU\Software\Morvelan' MD5Klein)" = "REG_SZ 1" ] &&
    ok "the user's settings HKCU\\Software\\Morvelan stay" || failed "the user's settings HKCU\\Software\\Morvelan are gone"

[ "$status" -eq 0 ] && echo "== the installer check passed" || echo "== the installer check FAILED"
exit "$status"
