#!/usr/bin/env bash
# Cross-builds md5hashwerte.exe and the window's test programs for 64-bit
# Windows against the cached Windows Qt, then packs the folder a Windows user
# unpacks and starts, and a zip of it:
#
#   <build>/md5hashwerte/        the program, the command line program
#                                 hashwerte.exe, the DLLs they need, qt.conf,
#                                 translations/, platforms/, styles/, licenses/
#   <build>/md5hashwerte-windows.zip
#
#   windows/build-app.sh [BUILD]   BUILD defaults to build-windows-app
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-windows-app}
mkdir -p "$build" && build=$(cd "$build" && pwd)

qt=$("$here/build-qt.sh" | tail -1)

# Qt's CMake packages come from the cached Windows Qt, its tools (moc, uic,
# rcc) from the build machine's Qt of the same version.
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$qt" \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DMD5_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target md5hashwerte hashwerte test_zelc002 test_md50

"$here/pack.sh" "$build" "$qt"
