#!/usr/bin/env bash
# Packs the cross-built program into a folder a Windows user can unpack
# anywhere and start, and zips it. Qt stays in shared DLLs beside the program,
# so a user may swap in another build of the same Qt version (LGPL-3).
#
#   windows/pack.sh BUILD QT_PREFIX
set -euo pipefail
build=$1
qt=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mingw=x86_64-w64-mingw32
out=$build/md5hashwerte
rm -rf "$out" "$build/md5hashwerte-windows.zip"
mkdir -p "$out/platforms" "$out/styles" "$out/translations" "$out/licenses"

cp "$build/app/md5hashwerte.exe" "$out/"
# The command line program, linked statically: it needs no DLL beside it.
cp "$build/cli/hashwerte.exe" "$out/"
cp "$qt/plugins/platforms/qwindows.dll" "$out/platforms/"
# Without the style plugin Qt falls back to its plain Windows 95 look.
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$out/styles/"

# Where a DLL the package needs comes from: the Windows Qt, or the compiler's
# runtime (libstdc++, libgcc, winpthreads). Anything else is Windows' own.
find_dll() {
    local name=$1 found
    if [ -f "$qt/bin/$name" ]; then
        echo "$qt/bin/$name"
        return
    fi
    found=$($mingw-g++-posix -print-file-name="$name")
    [ "$found" != "$name" ] && [ -f "$found" ] && readlink -f "$found"
}

# Every DLL the program and its plugins import, and what those import in turn.
queue=("$out/md5hashwerte.exe" "$out/hashwerte.exe" "$out/platforms/qwindows.dll" "$out/styles/qwindowsvistastyle.dll")
declare -A seen=()
system_dlls=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r name; do
        key=${name,,}
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        if source=$(find_dll "$name") && [ -n "$source" ]; then
            cp "$source" "$out/$name"
            queue+=("$out/$name")
        else
            system_dlls+=("$name")
        fi
    done < <($mingw-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
echo "left to Windows: ${system_dlls[*]}"

# Qt looks for its plugins and translations relative to the program's folder.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$out/qt.conf"
# The German texts of Qt's own dialogs; the .qm files are the same on every system.
cp /usr/share/qt6/translations/qtbase_de.qm "$out/translations/"

# Licences: the program's own, Qt's (LGPL-3, which builds on the GPL-3), the
# copyright notes of the Qt source it was built from (with the libraries Qt
# bundles) and of the compiler runtime.
if [ -f "$root/LICENSE" ]; then
    cp "$root/LICENSE" "$out/LICENSE.txt"
fi
cp /usr/share/common-licenses/LGPL-3 "$out/licenses/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$out/licenses/GPL-3.txt"
cp "$(dirname "$qt")/src/qtbase/debian/copyright" "$out/licenses/Qt-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$out/licenses/GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$out/licenses/mingw-w64-copyright.txt"
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
cat >"$out/licenses/Qt.txt" <<EOF
This program uses Qt $(basename "$qt" | sed 's/^qt-//') (Core, Gui, Widgets, the windows platform plugin and the
windowsvista style plugin) under the GNU Lesser General Public License version 3
(LGPL-3.txt, with GPL-3.txt). Qt is linked as the shared libraries Qt6Core.dll,
Qt6Gui.dll and Qt6Widgets.dll beside the program: replace them with your own
build of the same Qt version to run the program with it.

Qt was built unchanged from the source of Debian's package qt6-base
$qt_version (apt-get source qt6-base=$qt_version), with the
script windows/build-qt.sh of the md5hashwerte sources. Qt-copyright.txt lists
the copyright holders and licences of that source, including the libraries
built into the Qt DLLs (FreeType, HarfBuzz, libpng, libjpeg, zlib, PCRE2, ...).
EOF
for f in "$out/licenses/"*.txt; do sed -i 's/\r*$/\r/' "$f"; done
[ -f "$out/LICENSE.txt" ] && sed -i 's/\r*$/\r/' "$out/LICENSE.txt"

(cd "$build" && rm -f md5hashwerte-windows.zip && zip -qr md5hashwerte-windows.zip md5hashwerte)
echo "$out"
echo "$build/md5hashwerte-windows.zip"
