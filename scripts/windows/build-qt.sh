#!/usr/bin/env bash
# Builds Qt's base module for Windows from Debian's own source package (the
# version the Linux build uses) with MinGW-w64, once: the result is kept outside
# the clone, in a folder named by the source version and a digest of the patch,
# options and toolchain, and reused by every later run. Prints that folder.
# Needs root for its set-up the first time (a deb-src entry and the packages).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

toolchain=$top/cmake/windows/mingw-w64-x86_64.cmake
options=$top/cmake/windows/qt-base-options.cmake
patch=$here/qt-direct2d-off.patch

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
digest=$(cat "$patch" "$options" "$toolchain" | sha256sum | cut -c1-12)
cache=${ORVANE_WINDOWS_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane}
prefix=$cache/qt6-base-$version-mingw-$digest

if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "$prefix"
    exit 0
fi

# apt-get source needs a deb-src entry: the same archives, suites and keys as the
# machine's own binary entries, so nothing here names an archive host.
ensure_deb_src() {
    if apt-get source --print-uris "qt6-base=$version" >/dev/null 2>&1; then
        return
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "No deb-src entry for qt6-base $version; run this script as root once to add one." >&2
        exit 1
    fi
    local list=/etc/apt/sources.list.d/orvane-deb-src
    if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
        awk 'FNR == 1 && NR > 1 { print "" } { sub(/^Types:.*/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/*.sources >"$list.sources"
    fi
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$list.list"
    fi
    apt-get update -qq
}

echo "Building Qt $version for Windows in $prefix (once; about 25 minutes on 2 cores)" >&2
ensure_deb_src
work=$cache/build-$version-$digest
rm -rf "$work" "$prefix.partial"
mkdir -p "$work"
(cd "$work" && apt-get source --download-only "qt6-base=$version" >&2 &&
    dpkg-source --no-check -x ./*.dsc source >&2)
patch -d "$work/source" -p1 --forward <"$patch" >&2

cmake -S "$work/source" -B "$work/build" -G Ninja -C "$options" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix.partial" \
    >"$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" >&2
cmake --install "$work/build" >/dev/null
# The installer ships Qt's licence texts beside Qt's libraries.
cp -r "$work/source/LICENSES" "$prefix.partial/licenses"
# Only a whole build is ever reused.
mv "$prefix.partial" "$prefix"
rm -rf "$work"
echo "$prefix"
