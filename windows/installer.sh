#!/usr/bin/env bash
# Builds the Windows installer <build>/md5hashwerte-<version>-setup.exe with
# NSIS from the packed program folder of windows/pack.sh:
#
#   windows/installer.sh [BUILD [PACKED [VERSION]]]
#
# BUILD defaults to build-windows-app, PACKED to BUILD/md5hashwerte, VERSION to
# the project's version in CMakeLists.txt. The setup installs exactly the files
# of PACKED, and its uninstaller deletes exactly those.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build-windows-app}" && pwd)
packed=$(cd "${2:-$build/md5hashwerte}" && pwd)
version=${3:-$(sed -n 's/^project([A-Za-z0-9_]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}
[ -n "$version" ] || { echo "no project version in $root/CMakeLists.txt" >&2; exit 1; }
[ -f "$packed/md5hashwerte.exe" ] || { echo "no packed program in $packed; run make windows first" >&2; exit 1; }

work=$build/installer
rm -rf "$work" && mkdir -p "$work"
out=$build/md5hashwerte-$version-setup.exe

# The file properties of the setup want four numbers: 1.0 becomes 1.0.0.0.
quad=$version
while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad=$quad.0; done

# NSIS takes Windows paths inside the installed folder and its own strings in
# double quotes, where $ starts a variable: a name with " $ or ` is refused
# rather than escaped, as the program's own files have none.
if find "$packed" -name '*["$`]*' | grep .; then
    echo "unusable file names in $packed" >&2
    exit 1
fi
nsis_path() { printf '%s' "${1//\//\\}"; }

# The copy: each folder of the package, then its files. The deletion: every
# file, then the folders, deepest first; RMDir leaves a folder that still
# holds something of the user's.
(
    cd "$packed"
    while IFS= read -r dir; do
        rel=${dir#.}
        rel=${rel#/}
        printf 'SetOutPath "$INSTDIR%s"\n' "${rel:+\\$(nsis_path "$rel")}"
        find "$dir" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r file; do
            printf 'File "%s"\n' "$packed/${file#./}"
        done
    done < <(find . -type d | LC_ALL=C sort)
) >"$work/files.nsh"
(
    cd "$packed"
    find . -type f | LC_ALL=C sort | while IFS= read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "$(nsis_path "${file#./}")"
    done
    find . -mindepth 1 -type d | LC_ALL=C sort -r | while IFS= read -r dir; do
        printf 'RMDir "$INSTDIR\\%s"\n' "$(nsis_path "${dir#./}")"
    done
) >"$work/unfiles.nsh"

# The program's icon, for the setup, the uninstaller and their windows.
"$here/make-icon.sh" "$work/md5hashwerte.ico" \
    "$root/app/images/md5hashwerte.png" "$root/app/images/md5hashwerte-32.png" "$root/app/images/md5hashwerte-16.png"
# The picture beside the welcome and finish pages (164 x 314, as the pages
# are laid out): the program's picture on white.
convert -size 164x314 xc:white "$root/app/images/md5hashwerte@2x.png" -geometry +18+40 -composite \
    -type TrueColor BMP3:"$work/wizard.bmp"
# The licence page shows the program's licence with Windows line ends.
sed 's/\r*$/\r/' "$root/LICENSE" >"$work/LICENSE.txt"

makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DVERSION_QUAD="$quad" \
    -DICON="$work/md5hashwerte.ico" -DWIZARD_BITMAP="$work/wizard.bmp" \
    -DLICENSE_FILE="$work/LICENSE.txt" \
    -DFILES="$work/files.nsh" -DUNFILES="$work/unfiles.nsh" \
    -DOUTFILE="$out" "$here/installer.nsi"
echo "$out"
