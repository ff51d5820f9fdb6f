#!/usr/bin/env bash
# The Windows build's start-up and idle memory under Wine, against the smallest
# Qt window built by the same toolchain, both as installed (stripped, beside the
# same Qt libraries) and started through the build's run-under-wine on an Xvfb
# of the benchmark's own. Builds nothing; needs the Linux build's
# bench_startup_expose and a finished Windows build (scripts/build-windows.sh).
#   bench/run-windows.sh [--runs N]
# from the top of the clone, for build/release and build/windows.
set -euo pipefail
linux=$(realpath build/release)
windows=$(realpath build/windows)
wine=$windows/windows/run-under-wine
for file in "$linux/bench/bench_startup_expose" "$wine" "$windows/bench/bench_minimal_window.exe"; do
    if [ ! -e "$file" ]; then
        echo "run-windows.sh: $file is missing: build both first" >&2
        exit 1
    fi
done

installed=$(mktemp -d)
trap '"$wine" --stop >/dev/null 2>&1 || true; rm -rf "$installed"' EXIT
cmake --install "$windows" --prefix "$installed" --strip >/dev/null
x86_64-w64-mingw32-strip -o "$installed/bench_minimal_window.exe" \
    "$windows/bench/bench_minimal_window.exe"
"$wine" --prepare
"$linux/bench/bench_startup_expose" --through "$wine" --program "$installed/Orvane.exe" \
    --floor "$installed/bench_minimal_window.exe" "$@"
