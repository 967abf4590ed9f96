#!/usr/bin/env bash
# Cross-builds GoogleTest for 64-bit Windows from the sources Debian's
# googletest package ships, into the same cache folder as the Windows Qt.
# Takes about a minute once; later calls return at once.
#
#   windows/build-googletest.sh    prints the install folder on its last line
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${MD5_WINDOWS_CACHE:-$HOME/.cache/md5hashwerte-windows}
version=$(dpkg-query -W -f='${Version}' googletest | sed 's/-[^-]*$//')
prefix=$cache/googletest-$version
stamp=$prefix/.complete

if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

build=$cache/build-googletest
cmake -S /usr/src/googletest -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF \
    >"$cache/googletest-configure.log" 2>&1 || { tail -40 "$cache/googletest-configure.log" >&2; exit 1; }
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" >"$cache/googletest-build.log" 2>&1 \
    || { tail -40 "$cache/googletest-build.log" >&2; exit 1; }
cmake --install "$build" >/dev/null
touch "$stamp"
echo "$prefix"
