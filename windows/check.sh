#!/usr/bin/env bash
# The Windows build proven under Wine, on a private X display (Xvfb):
#  1. the window's GoogleTest programs, on Qt's offscreen platform, and the
#     layout's tests again on the Windows platform, in the fonts it draws;
#  2. the packed program itself, as a user runs it: the window appears, two
#     files (one with a Greek name) are chosen through the open dialog, the
#     report is saved, the window is closed; then the report's digests are
#     compared with md5sum's and the registry values the program wrote are
#     read back with `wine reg query`; two files given on its command line,
#     and a .sha256 file given there, which is checked;
#  3. the installer, in a fresh Wine prefix of its own (windows/installer-check.sh).
# Everything runs in a Wine prefix of its own inside the build folder.
#
#   windows/check.sh [BUILD]     BUILD defaults to build-windows-app (made by windows/build-app.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build-windows-app}" && pwd)
package=$build/md5hashwerte
# The Windows Qt that the build used.
qt=$(sed -n 's|^Qt6_DIR:PATH=\(.*\)/lib/cmake/Qt6$|\1|p' "$build/CMakeCache.txt")
[ -d "$qt/bin" ] || { echo "no Windows Qt found in $build/CMakeCache.txt; run make windows first" >&2; exit 1; }

export WINEPREFIX=$build/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no offer to install Mono or Gecko
export LANG=C.UTF-8 LC_ALL= LANGUAGE=
unset QT_QPA_PLATFORM

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== new Wine prefix $WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver -w
fi
# Wine's own fonts, which a new prefix lacks: without them every text is drawn
# in a serif stand-in. Qt's dialog font is Tahoma under Wine, Marlett draws the
# check marks and arrows, and the registry names sserife.fon for the window's
# "MS Sans Serif", as every Windows has it.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
cp /usr/share/wine/fonts/* "$fonts/"

. "$here/run-x.sh"
wineserver -k 2>/dev/null || true # one left by an interrupted run

status=0

# 1. The tests find the Windows Qt and the compiler's runtime through WINEPATH.
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_runtime=$(dirname "$(readlink -f "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
export WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$gcc_runtime");$(winepath -w "$pthread_runtime")"
# Qt's offscreen platform on Windows lists no fonts under Wine: the font
# cases that choose a face in the font dialog are left out (it offers none),
# and the cases that measure texts run below, on the Windows platform.
measured=WindowTest.EveryCaptionIsShownWhole:CheckTest.EachRowSaysItsResultAndTheSummaryCountsThem:WorkTest.ProgressShowsBesideTheButtonsWhileWorkRuns
# The big-folder case writes 100,000 files into one folder; Wine looks every
# new name up through the whole folder (its names are case-blind), so writing
# them alone takes most of an hour. The listing it tests is the same code on
# every system and runs in the Linux pass.
slow=RoutesTest.ABigFolderIsListedInPartsAndAStopMarksTheRowsListed
for t in test_zelc002 test_md50; do
    echo "== $t under Wine"
    start=$(date +%s)
    if run_x wine "$build/tests/$t.exe" --gtest_brief=1 --gtest_filter="-FontTest.WithoutAStoredFontTheLaidOutFontsStay:FontTest.ChosenFontIsStoredAndComesBackAfterARestart:FontTest.DialogOpensOnTheStoredFontAndOkWithoutAChangeKeepsIt:FontTest.DialogShowsTheSampleButNoEffects:$measured:$slow"; then
        echo "== $t passed in $(($(date +%s) - start)) s"
    else
        echo "== $t FAILED"
        status=1
    fi
done
# The layout measured in the faces Windows really draws: the window on the
# Windows platform itself, whose fonts come from the system.
echo "== the layout in Windows' own fonts"
start=$(date +%s)
if run_x wine "$build/tests/test_md50.exe" -platform windows --gtest_brief=1 \
    --gtest_filter="WindowTest.LayoutMatchesTheStoredTable:$measured"; then
    echo "== the layout passed in $(($(date +%s) - start)) s"
else
    echo "== the layout FAILED"
    status=1
fi
unset WINEPATH

# 2. The packed program, with nothing but its own folder.
echo "== the program under Wine"
start=$(date +%s)
files=$WINEPREFIX/drive_c/md5check
rm -rf "$files" && mkdir -p "$files"
printf 'abc' >"$files/probe.txt"
printf 'Grüße aus Ωμέγα\r\n' >"$files/Ωμέγα-Prüfung.txt"
wine reg delete 'HKCU\Software\Morvelan' /f >/dev/null 2>&1 || true
# A folder remembered as the original program stored it: the open dialog starts there.
wine reg add 'HKCU\Software\Morvelan' /v MD5LoadPath /t REG_SZ /d 'C:\md5check' /f >/dev/null
shot=$build/check-windows.png
run_x "$here/drive-program.sh" 'C:\md5check\bericht.txt' "$shot" \
    -- wine "$package/md5hashwerte.exe" || status=1

echo "== the report C:\\md5check\\bericht.txt"
report=$files/bericht.txt
if [ -f "$report" ]; then
    sed 's/\r$//' "$report"
    for name in probe.txt Ωμέγα-Prüfung.txt; do
        digest=$(md5sum <"$files/$name" | cut -c1-32 | tr a-f A-F)
        if grep -q "^$digest  *$name"$'\r'"\$" "$report"; then
            echo "ok: $name has md5sum's digest $digest"
        else
            echo "FAILED: no row \"$digest ... $name\" in the report"
            status=1
        fi
    done
else
    echo "FAILED: no report was saved"
    status=1
fi

echo "== wine reg query 'HKCU\\Software\\Morvelan'"
values=$(wine reg query 'HKCU\Software\Morvelan' | tr -d '\r')
echo "$values"
for expected in 'MD5LoadPath REG_SZ C:\md5check' 'MD5SavePath REG_SZ C:\md5check' \
                'MD5Klein REG_SZ 0' 'MD5Gruppe REG_SZ 0'; do
    if echo "$values" | sed 's/^ *//; s/  */ /g' | grep -qxF "$expected"; then
        echo "ok: $expected"
    else
        echo "FAILED: expected $expected"
        status=1
    fi
done
echo "== the program's run took $(($(date +%s) - start)) s; screenshot $shot"

# 2b. Files on the command line, as Explorer's "Senden an" and "Öffnen mit"
# pass them (the Greek name in UTF-16); then a checksum file on the command
# line, which is checked. Each run saves its report, which must hold the
# digests, and after the check "stimmt" on every row.
given_run() {
    local report=$1 shot=$2
    shift 2
    rm -f "$files/$report"
    run_x "$here/drive-program.sh" --given "C:\\md5check\\$report" "$shot" \
        -- wine "$package/md5hashwerte.exe" "$@" || status=1
    [ -f "$files/$report" ] || { echo "FAILED: no report $report was saved"; status=1; return; }
    sed 's/\r$//' "$files/$report"
}
echo "== two files on the program's command line"
given_run zwei.txt "$build/check-windows-args.png" 'C:\md5check\probe.txt' 'C:\md5check\Ωμέγα-Prüfung.txt'
for name in probe.txt Ωμέγα-Prüfung.txt; do
    digest=$(md5sum <"$files/$name" | cut -c1-32 | tr a-f A-F)
    if grep -q "^$digest  *$name"$'\r'"\$" "$files/zwei.txt" 2>/dev/null; then
        echo "ok: $name given on the command line has md5sum's digest"
    else
        echo "FAILED: no row \"$digest ... $name\" in zwei.txt"
        status=1
    fi
done
echo "== a .sha256 file on the program's command line"
(cd "$files" && sha256sum probe.txt Ωμέγα-Prüfung.txt >pruefsummen.sha256)
given_run geprueft.txt "$build/check-windows-sha256.png" 'C:\md5check\pruefsummen.sha256'
rows=$(grep -c ' stimmt  *.*\.txt'$'\r''$' "$files/geprueft.txt" 2>/dev/null || true)
if [ "$rows" = 2 ]; then
    echo "ok: both files of pruefsummen.sha256 say stimmt"
else
    echo "FAILED: $rows of 2 rows say stimmt"
    status=1
fi

# 3. The installer of make windows-installer.
echo "== the installer under Wine"
"$here/installer-check.sh" "$build" || status=1

[ "$status" -eq 0 ] && echo "== check-windows passed" || echo "== check-windows FAILED"
exit "$status"
