#!/usr/bin/env bash
# Builds the client for 64-bit Windows on this Debian machine: the program, the
# demo service, the tests and the installer, in build/windows. The first run
# also builds Qt for Windows (about 25 minutes on 2 cores), kept outside the
# clone and reused after. Extra arguments go to CMake, e.g.
#   scripts/build-windows.sh -DORVANE_SERVICE_HOST=forecasts.example.net
# Prints the installer's path as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2
scripts/install-deps.sh windows >&2

qt=$(scripts/windows/build-qt.sh)
dir=build/windows
mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "$@" >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log" >&2; exit 1; }
cmake --build "$dir" >&2
rm -f "$dir"/Orvane-*-setup.exe
(cd "$dir" && cpack >&2)
ls "$PWD/$dir"/Orvane-*-setup.exe
