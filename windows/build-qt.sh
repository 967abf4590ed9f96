#!/usr/bin/env bash
# Cross-builds Qt 6 Core, Gui, Widgets, Test and the `windows` platform plugin
# for 64-bit Windows from Debian's own qt6-base source, against the host Qt
# tools of the same version. The result is kept in a cache folder outside any
# build tree, so this runs once per machine (about 45 minutes on two cores);
# later calls return at once.
#
#   windows/build-qt.sh            builds into $MD5_WINDOWS_CACHE (default ~/.cache/md5hashwerte-windows)
#
# Prints the folder of the installed Qt on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${MD5_WINDOWS_CACHE:-$HOME/.cache/md5hashwerte-windows}
jobs=${JOBS:-$(nproc)}
version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/-[^-]*$//; s/^[0-9]*://')
prefix=$cache/qt-$version
stamp=$prefix/.complete

if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo

# Source packages come from the same suites as the machine's binary packages.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        case "$f" in *-src.sources) continue;; esac
        grep -q '^Types:.*deb-src' "$f" && continue
        sed 's/^Types:.*/Types: deb-src/' "$f" | $sudo tee "${f%.sources}-src.sources" >/dev/null
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | $sudo tee /etc/apt/sources.list.d/md5hashwerte-src.list >/dev/null
    fi
    $sudo apt-get update -qq
fi

src=$cache/src
if [ ! -d "$src/qtbase" ]; then
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && apt-get source --download-only "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)" >/dev/null \
        && dpkg-source --no-check -x qt6-base_*.dsc qtbase >/dev/null)
fi

build=$cache/build-qt
mkdir -p "$build"
# Only what the program and its window tests use is built. OpenGL is off
# completely (the window draws with the raster engine); the tablet support
# needs the wintab headers that Debian's source leaves out.
cmake -S "$src/qtbase" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON \
    >"$build/configure.log" 2>&1 || { tail -40 "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --parallel "$jobs" >"$build/build.log" 2>&1 || { tail -40 "$build/build.log" >&2; exit 1; }
cmake --install "$build" >"$build/install.log" 2>&1
touch "$stamp"
echo "$prefix"
